#include "UFileINF.h"

#include "Cp1252.h"
#include "IniText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

bool TFileINF::Echec(const QString &message)
{
    Message = message;
    return false;
}

bool TFileINF::LitLignes(const QString &fileName, QStringList *lines)
{
    const QFileInfo info(CheminHote(fileName));
    if (!info.exists())
        return Echec(QStringLiteral("Le fichier %1 n'existe pas.").arg(fileName));
    if (info.isDir())
        return Echec(QStringLiteral("%1 est un dossier et non un fichier.").arg(fileName));
    if (info.size() > kTailleMax)
        return Echec(QStringLiteral("Le fichier %1 est trop volumineux pour un fichier de description.").arg(fileName));
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return Echec(QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return Echec(QStringLiteral("Le fichier %1 n'est pas un fichier texte.").arg(fileName));
    // Read as Windows-1252, the mark would turn the first header into data.
    if (IniText::EncodingOf(bytes) == IniText::Encoding::Utf8)
        return Echec(QStringLiteral("Le fichier %1 n'est pas dans le codage attendu : il est enregistré en UTF-8, "
                                    "un fichier de description doit l'être en Windows-1252 (ANSI).")
                         .arg(fileName));
    const QString text = Cp1252::decode(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (i - start > kLigneMax)
            return Echec(QStringLiteral("La ligne %1 du fichier %2 dépasse %3 caractères : le fichier est corrompu.")
                             .arg(lines->size() + 1)
                             .arg(fileName)
                             .arg(kLigneMax));
        if (!end || i > start)
            *lines << text.mid(start, i - start);
        if (!end && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return true;
}

bool TFileINF::LitFichier(const QString &fileName)
{
    Message.clear();
    QStringList lines;
    if (!LitLignes(fileName, &lines))
        return false;
    QStringList *current = nullptr;
    for (const QString &line : lines) {
        if (line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            const int at = FSections.AddObject(MajSansAccent(line.mid(1, line.size() - 2)), new QStringList);
            current = FSections.Objects(at);
            continue;
        }
        if (EstVide(line))
            continue;
        if (!current)
            return Echec(QStringLiteral("Fichier ") + fileName + QStringLiteral(" corrompu"));
        *current << line;
    }
    RemplaceVariables();
    return true;
}

bool TFileINF::SelectSection(const QString &name)
{
    const int at = FSections.IndexOf(MajSansAccent(name));
    FSection = at >= 0 ? FSections.Objects(at) : nullptr;
    return FSection != nullptr;
}

QString TFileINF::LitValeur(const QString &key, const QString &defaultValue) const
{
    if (!FSection)
        return defaultValue;
    const QString pattern = MajSansAccent(key) + u'=';
    for (const QString &line : *FSection) {
        if (MajSansAccent(line.left(pattern.size())) != pattern)
            continue;
        const QString value = TrimCtl(line.mid(pattern.size()));
        return value.isEmpty() ? defaultValue : value;
    }
    return defaultValue;
}

namespace {

// A field of a record line (LitChamp's rule on one line).
QString champ(const QString &written, const QString &field, const QString &defaultValue)
{
    const QString pattern = MajSansAccent(field) + u':';
    // The first occurrence anywhere counts, inside another field's name too.
    const qsizetype at = MajSansAccent(written).indexOf(pattern);
    if (at < 0)
        return defaultValue;
    const qsizetype begin = at + pattern.size();
    const qsizetype end = written.indexOf(u';', begin);
    const QString value = TrimCtl(written.mid(begin, end < 0 ? -1 : end - begin));
    return value.isEmpty() ? defaultValue : value;
}

// The variables of the section "Variables", expanded in one pass per line.
//
// Substituting definition i in every line, one definition after the other
// (each value read when its turn comes, the value inserted never searched
// again by the same definition, definition i's own line left out of its turn),
// amounts to this: a "{name}" of a line is replaced by the value of the first
// definition of that name whose turn is still to come for that text, and an
// inserted value is itself expanded by the definitions after its own. So the
// value of definition i is its line's with the definitions before i expanded,
// a reference to itself stays as written, and a later definition is expanded
// where the value is used. Names are compared folded (MajSansAccent).
class Variables
{
public:
    explicit Variables(const QStringList &lines) : FLines(lines) {}

    // The definitions read in turn; false when a name holds a brace, which a
    // "{name}" read between braces cannot find.
    bool Lit()
    {
        for (int i = 0; i < FLines.size(); ++i) {
            FLines[i] = Developpe(FLines[i], 0, i);
            const QString nom = champ(FLines[i], QStringLiteral("Nom"), QString());
            if (nom.contains(u'{') || nom.contains(u'}'))
                return false;
            FIndex[MajSansAccent(nom)].append(i);
            FValeurs << champ(FLines[i], QStringLiteral("Valeur"), QString());
        }
        // A value's expansion uses only the definitions after it: built from the last.
        FCompletes.resize(FValeurs.size());
        for (qsizetype i = FValeurs.size() - 1; i >= 0; --i)
            FCompletes[i] = Developpe(FValeurs[i], int(i) + 1, int(FValeurs.size()));
        return true;
    }

    // A line of another section: every definition.
    QString Ligne(const QString &line) const { return Developpe(line, 0, int(FValeurs.size())); }
    // Definition i's own line: every definition after its own turn.
    QString Definition(int i) const { return Developpe(FLines[i], i + 1, int(FValeurs.size())); }

private:
    // The text with the definitions from `depuis` to before `jusqua` substituted.
    QString Developpe(const QString &text, int depuis, int jusqua) const
    {
        QString result;
        qsizetype copied = 0;
        qsizetype open = text.indexOf(u'{');
        while (open >= 0) {
            // The name runs to the next "}"; a "{" before it starts the name again.
            qsizetype at = open + 1;
            while (at < text.size() && text[at] != u'}' && text[at] != u'{')
                ++at;
            if (at == text.size())
                break;
            if (text[at] == u'{') {
                open = at;
                continue;
            }
            const int i = Numero(QStringView(text).mid(open + 1, at - open - 1), depuis);
            if (i >= 0 && i < jusqua) {
                if (copied == 0)
                    result.reserve(text.size() + 2 * FValeurs[i].size());
                result.append(QStringView(text).mid(copied, open - copied));
                const bool complete = jusqua == FValeurs.size() && FCompletes.size() == FValeurs.size();
                result.append(complete ? FCompletes[i] : Developpe(FValeurs[i], i + 1, jusqua));
                copied = at + 1;
            }
            open = text.indexOf(u'{', at + 1);
        }
        if (copied == 0)
            return text;
        result.append(QStringView(text).mid(copied));
        return result;
    }

    // The first definition of the name, folded, from `depuis` on; -1 when none.
    int Numero(QStringView nom, int depuis) const
    {
        FCle.resize(nom.size());
        for (qsizetype i = 0; i < nom.size(); ++i)
            FCle[i] = CarMajSansAccent(nom[i]);
        const auto found = FIndex.constFind(FCle);
        if (found == FIndex.cend())
            return -1;
        const auto at = std::lower_bound(found->cbegin(), found->cend(), depuis);
        return at == found->cend() ? -1 : *at;
    }

    QStringList FLines;
    QHash<QString, QList<int>> FIndex;
    QStringList FValeurs, FCompletes;
    mutable QString FCle;   // the name being looked up, folded
};

} // namespace

QString TFileINF::LitChamp(int line, const QString &field, const QString &defaultValue) const
{
    if (!FSection || line < 0 || line >= FSection->size())
        return defaultValue;
    return champ(FSection->at(line), field, defaultValue);
}

void TFileINF::RemplaceVariables()
{
    QStringList *const selected = FSection;
    const bool any = SelectSection(QStringLiteral("Variables"));
    QStringList *const variables = FSection;
    FSection = selected;
    if (!any)
        return;
    Variables expansion(*variables);
    if (!expansion.Lit()) {
        RemplaceVariablesUneAUne(variables);
        return;
    }
    for (int s = 0; s < FSections.Count(); ++s) {
        QStringList &lines = *FSections.Objects(s);
        if (&lines == variables)
            continue;
        for (QString &line : lines)
            line = expansion.Ligne(line);
    }
    for (int i = 0; i < variables->size(); ++i)
        (*variables)[i] = expansion.Definition(i);
}

// Names holding braces: each definition in turn over every line.
void TFileINF::RemplaceVariablesUneAUne(QStringList *variables)
{
    for (int i = 0; i < variables->size(); ++i) {
        const QString pattern = u'{' + champ(variables->at(i), QStringLiteral("Nom"), QString()) + u'}';
        const QString value = champ(variables->at(i), QStringLiteral("Valeur"), QString());
        for (int s = 0; s < FSections.Count(); ++s) {
            QStringList &lines = *FSections.Objects(s);
            for (int l = 0; l < lines.size(); ++l) {
                if (&lines != variables || l != i)
                    lines[l] = RemplaceTout(lines[l], pattern, value, false);
            }
        }
    }
}

void TFileINF::Vide()
{
    FSection = nullptr;
    FSections.Clear();
}

#include "UFileINF.h"

#include "Cp1252.h"
#include "IniText.h"

#include <QFile>
#include <QFileInfo>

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

QString TFileINF::LitChamp(int line, const QString &field, const QString &defaultValue) const
{
    if (!FSection || line < 0 || line >= FSection->size())
        return defaultValue;
    const QString &written = FSection->at(line);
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

// Each definition is read when its turn comes, so a value may use the variables
// defined above it; the value inserted is never searched again.
void TFileINF::RemplaceVariables()
{
    QStringList *const selected = FSection;
    if (!SelectSection(QStringLiteral("Variables"))) {
        FSection = selected;
        return;
    }
    QStringList *const variables = FSection;
    for (int i = 0; i < variables->size(); ++i) {
        const QString pattern = u'{' + LitChamp(i, QStringLiteral("Nom"), QString()) + u'}';
        const QString value = LitChamp(i, QStringLiteral("Valeur"), QString());
        for (int s = 0; s < FSections.Count(); ++s) {
            QStringList &lines = *FSections.Objects(s);
            for (int l = 0; l < lines.size(); ++l) {
                if (&lines != variables || l != i)
                    lines[l] = RemplaceTout(lines[l], pattern, value, false);
            }
        }
    }
    FSection = selected;
}

void TFileINF::Vide()
{
    FSection = nullptr;
    FSections.Clear();
}

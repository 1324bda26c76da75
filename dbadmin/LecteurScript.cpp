/*
 * Cuts a script into statements and tokens while reading the file forward through a buffer.
 * Suivante repeats LitInstruction until a statement has a token or the script ends; LitInstruction
 * walks a local Lecture over the bytes, passing comments, DELIMITER lines and tokens to their own
 * readers, and Termine closes the statement. Positions are absolute offsets in the script, turned
 * into buffer indexes by subtracting FDebutTampon. Bytes are loaded on demand by Octet and dropped
 * by Consomme alone, so a statement stays wholly in memory until it is finished.
 */
#include "LecteurScript.h"

#include "VekError.h"

#include <QIODevice>

namespace Ostrel {

namespace {

// Serves both as the largest single read and as the consumed length beyond which the buffer is
// trimmed.
constexpr qint64 kMorceau = 1 << 20;
// The dump's first line: the client program's own sandbox, a comment to the server.
const QByteArray kLigneBacASable = QByteArrayLiteral("/*M!999999\\- enable the sandbox mode */");
// The only delimiters the client is given.
const QByteArray kCaracteresDelimiteur = QByteArrayLiteral(";/$|");

bool espace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool chiffre(char c) { return c >= '0' && c <= '9'; }

bool lettre(char c)
{
    // Bytes from 0x80 up count as letters, which keeps a multibyte UTF-8 character whole inside a
    // word. The cast is needed because char may be signed.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'
           || static_cast<unsigned char>(c) >= 0x80;
}

bool caractereNom(char c) { return lettre(c) || chiffre(c); }

} // namespace

LecteurScript::LecteurScript(QIODevice &script, qint64 taille, int versionServeur)
    : FScript(script), FTaille(taille), FVersionServeur(versionServeur)
{
}

bool LecteurScript::Octet(qint64 position, char *octet)
{
    // The end is FTaille, not the end of the file: bytes after it are never read. The position
    // must not be before FDebutTampon, whose earlier bytes are gone.
    if (position >= FTaille)
        return false;
    while (position >= FDebutTampon + FTampon.size()) {
        // An empty read before FTaille is an error, not an end, so a shortened file cannot pass
        // for a complete script.
        const QByteArray morceau = FScript.read(qMin(kMorceau, FTaille - FDebutTampon - FTampon.size()));
        if (morceau.isEmpty())
            throw FileError(
                QStringLiteral("Le script de la sauvegarde ne peut pas être lu : %1.").arg(FScript.errorString()), {});
        FTampon += morceau;
    }
    *octet = FTampon.at(position - FDebutTampon);
    return true;
}

bool LecteurScript::Commence(qint64 position, const QByteArray &texte)
{
    char c = 0;
    for (qsizetype i = 0; i < texte.size(); ++i)
        if (!Octet(position + i, &c) || c != texte[i])
            return false;
    return true;
}

void LecteurScript::Refuse(const QString &raison, qint64 position) const
{
    // FLigne is the line of FPosition; the newlines between there and the fault are added. The
    // loop stops at the loaded bytes since this const method cannot load more.
    qint64 ligne = FLigne;
    for (qint64 i = FPosition; i < position && i - FDebutTampon < FTampon.size(); ++i)
        if (FTampon.at(i - FDebutTampon) == '\n')
            ++ligne;
    throw VekError(QStringLiteral("La sauvegarde contient ce qu'aucune sauvegarde ne contient, ligne %1 : %2.")
                       .arg(ligne)
                       .arg(raison));
}

// The statement ends or the script goes on from `position`: the lines before
// are counted, the bytes dropped.
void LecteurScript::Consomme(qint64 position)
{
    for (qint64 i = FPosition; i < position; ++i)
        if (FTampon.at(i - FDebutTampon) == '\n')
            ++FLigne;
    // Without progress there is no previous byte to look at, and the flag keeps its value.
    if (position > FPosition)
        FDebutLigne = FTampon.at(position - 1 - FDebutTampon) == '\n';
    FPosition = position;
    // Trimming waits for more than 1 MiB of consumed bytes, so that short statements do not each
    // shift the buffer.
    if (FPosition - FDebutTampon > kMorceau) {
        FTampon.remove(0, FPosition - FDebutTampon);
        FDebutTampon = FPosition;
    }
}

// "DELIMITER xx" alone on its line, at a statement's start: the client's
// command, which the server never sees.
bool LecteurScript::LitDelimiteur(qint64 &position)
{
    static const QByteArray mot = QByteArrayLiteral("delimiter");
    char c = 0;
    // Setting bit 0x20 lowers an ASCII capital, so DELIMITER is matched in either case. Until the
    // final success `position` is left alone, and a false return lets the word be read as an
    // ordinary token.
    for (qsizetype i = 0; i < mot.size(); ++i)
        if (!Octet(position + i, &c) || (c | 0x20) != mot[i])
            return false;
    qint64 p = position + mot.size();
    if (!Octet(p, &c) || (c != ' ' && c != '\t'))
        return false;
    while (Octet(p, &c) && (c == ' ' || c == '\t'))
        ++p;
    QByteArray delimiteur;
    while (Octet(p, &c) && !espace(c)) {
        delimiteur += c;
        ++p;
    }
    while (Octet(p, &c) && espace(c) && c != '\n')
        ++p;
    // The position stops on the newline without passing it; the next reading meets it and knows
    // that a new line starts.
    const bool seul = !Octet(p, &c) || c == '\n';
    const bool admis = !delimiteur.isEmpty() && std::all_of(delimiteur.begin(), delimiteur.end(), [](char d) {
        return kCaracteresDelimiteur.contains(d);
    });
    if (!seul || !admis)
        Refuse(QStringLiteral("le délimiteur « %1 »").arg(QString::fromUtf8(delimiteur)), position);
    FDelimiteur = delimiteur;
    position = p;
    return true;
}

qint64 LecteurScript::FinLigne(qint64 position)
{
    char c = 0;
    while (Octet(position, &c) && c != '\n')
        ++position;
    return position;
}

// Past the "*/" of a comment that starts at `position`.
qint64 LecteurScript::FinCommentaire(qint64 position)
{
    char c = 0, precedent = 0;
    for (qint64 p = position + 2;; ++p) {
        if (!Octet(p, &c))
            Refuse(QStringLiteral("un commentaire non fermé"), position);
        if (precedent == '*' && c == '/' && p > position + 2)
            return p + 1;
        precedent = c;
    }
}

// Past the closing quote of a string or a name that starts at `position`.
qint64 LecteurScript::FinCitation(qint64 position, char guillemet, bool echappement)
{
    char c = 0;
    for (qint64 p = position + 1;; ++p) {
        if (!Octet(p, &c))
            Refuse(QStringLiteral("une chaîne ou un nom non fermé"), position);
        // Skips the byte after a backslash, so that an escaped quote does not end the string.
        if (echappement && c == '\\') {
            ++p;
            continue;
        }
        if (c != guillemet)
            continue;
        // A doubled quote stands for one quote inside the text: 'a''b' is a single string.
        if (Octet(p + 1, &c) && c == guillemet) {
            ++p;
            continue;
        }
        return p + 1;
    }
}

// Past the opening of a versioned comment ("/*!", "/*M!" and its version of
// five or six digits); whether the server runs its text.
qint64 LecteurScript::LitVersion(qint64 position, bool *actif)
{
    char c = 0;
    qint64 p = position + 3;
    if (Octet(position + 2, &c) && c == 'M')
        ++p;
    int chiffres = 0;
    while (chiffres < 6 && Octet(p + chiffres, &c) && chiffre(c))
        ++chiffres;
    *actif = true;
    // With fewer than five digits there is no version: the text runs, and the digits are left in
    // it to be read as code.
    if (chiffres < 5)
        return p;
    int version = 0;
    for (int i = 0; i < chiffres; ++i) {
        Octet(p + i, &c);
        // For a server at 101119, 50003 and 100616 give active text and 999999 does not.
        version = version * 10 + (c - '0');
    }
    *actif = version <= FVersionServeur;
    return p + chiffres;
}

// Bytes of the statement being read, all loaded already.
QByteArray LecteurScript::Octets(qint64 debut, qint64 fin) const
{
    // Valid after a reader has gone as far as `fin`, since nothing is loaded here.
    return FTampon.mid(debut - FDebutTampon, fin - debut);
}

// Past the last byte of `accepte` from `position` on.
template <class Accepte>
qint64 LecteurScript::Tant(qint64 position, const Accepte &accepte)
{
    char c = 0, precedent = 0;
    // The test also receives the byte before, 0 at the start, for rules that depend on two bytes.
    while (Octet(position, &c) && accepte(c, precedent)) {
        precedent = c;
        ++position;
    }
    return position;
}

// A quoted name: its quotes off, a doubled quote read once.
qint64 LecteurScript::LitNomCite(qint64 position, char guillemet, QByteArray *nom)
{
    // Escapes are off: a backslash in a quoted name is an ordinary character.
    const qint64 fin = FinCitation(position, guillemet, false);
    *nom = Octets(position + 1, fin - 1).replace(QByteArray(2, guillemet), QByteArray(1, guillemet));
    return fin;
}

// @name, @'name', @@name, @@session.name.
qint64 LecteurScript::LitVariable(qint64 position, Jeton &jeton)
{
    char suivant = 0;
    const bool systeme = Octet(position + 1, &suivant) && suivant == '@';
    jeton.genre = systeme ? Jeton::Genre::VariableSysteme : Jeton::Genre::Variable;
    const qint64 nom = position + (systeme ? 2 : 1);
    char c = 0;
    if (!systeme && Octet(nom, &c) && (c == '\'' || c == '"' || c == '`'))
        return LitNomCite(nom, c, &jeton.valeur);
    // Points belong to the name, so @@session.sql_mode gives the single value session.sql_mode.
    const qint64 fin = Tant(nom, [](char d, char) { return caractereNom(d) || d == '.'; });
    jeton.valeur = Octets(nom, fin);
    return fin;
}

qint64 LecteurScript::LitJeton(qint64 position, Jeton &jeton, const ModeLecture &mode)
{
    char c = 0, suivant = 0;
    Octet(position, &c);
    const bool aSuivant = Octet(position + 1, &suivant);
    qint64 fin = position + 1;
    // The SQL mode decides what a double quote opens: a string by default, a name under
    // ANSI_QUOTES, which then falls to the next branch.
    if (c == '\'' || (c == '"' && !mode.guillemetsIdentifiants)) {
        jeton.genre = Jeton::Genre::Chaine;
        fin = FinCitation(position, c, !mode.sansEchappement);
        jeton.valeur = Octets(position + 1, fin - 1);
    } else if (c == '`' || c == '"') {
        jeton.genre = Jeton::Genre::Identifiant;
        fin = LitNomCite(position, c, &jeton.valeur);
    } else if (c == '@') {
        fin = LitVariable(position, jeton);
    } else if (chiffre(c) || (c == '.' && aSuivant && chiffre(suivant))) {
        jeton.genre = Jeton::Genre::Nombre;
        // A sign continues a number just after an e: 1e-5 is one token, while 1-2 gives three.
        fin = Tant(position, [](char d, char precedent) {
            return caractereNom(d) || d == '.' || ((d == '+' || d == '-') && (precedent == 'e' || precedent == 'E'));
        });
        jeton.valeur = Octets(position, fin);
    } else if (lettre(c)) {
        jeton.genre = Jeton::Genre::Mot;
        fin = Tant(position, [](char d, char) { return caractereNom(d); });
        jeton.valeur = Octets(position, fin).toUpper();
    } else {
        jeton.genre = Jeton::Genre::Symbole;
        // One byte per symbol: ">=" comes out as two tokens, the second marked as stuck to the
        // first.
        jeton.valeur = QByteArray(1, c);
    }
    return fin;
}

bool LecteurScript::Suivante(Instruction &instruction, const ModeLecture &mode)
{
    // This line must be passed here: read as a comment of a later version, its backslash would
    // have the script refused. It is accepted nowhere but at the very start.
    if (FPosition == 0 && Commence(0, kLigneBacASable))
        Consomme(kLigneBacASable.size());
    for (;;) {
        switch (LitInstruction(instruction, mode)) {
        case Issue::Instruction: return true;
        case Issue::Fin: return false;
        case Issue::Vide: break;
        }
    }
}

LecteurScript::Issue LecteurScript::LitInstruction(Instruction &instruction, const ModeLecture &mode)
{
    instruction = Instruction{};
    Lecture l{FPosition, FDebutLigne};
    char c = 0;
    for (;;) {
        if (!Octet(l.position, &c))
            return Termine(instruction, l, {});
        // The command counts at the start of a line, spaces before it allowed, with no token or
        // block comment yet in the statement. After "; " on the same line, the word is an ordinary
        // token.
        if (l.rien && l.debutLigne && (c | 0x20) == 'd' && LitDelimiteur(l.position)) {
            Consomme(l.position);
            return Issue::Vide;
        }
        // Tested before comments and tokens, because the delimiter's own characters can open them:
        // "/" starts a comment and "$" a word.
        if (Commence(l.position, FDelimiteur))
            return Termine(instruction, l, FDelimiteur);
        if (espace(c)) {
            l.debutLigne = l.debutLigne || c == '\n';
            ++l.position;
            continue;
        }
        l.debutLigne = false;
        if (PasseCommentaire(l))
            continue;
        if (c == '\\')
            Refuse(QStringLiteral("une commande du programme client"), l.position);
        Jeton jeton;
        const qint64 fin = LitJeton(l.position, jeton, mode);
        // Token offsets are relative to FPosition, where the statement's text begins, leading
        // blanks and comments included.
        jeton.debut = l.position - FPosition;
        jeton.fin = fin - FPosition;
        jeton.colle = l.finJeton == l.position;
        // The line reported is the first token's, not that of the blanks or comments before it.
        if (instruction.jetons.isEmpty())
            instruction.ligne = FLigne + FTampon.mid(FPosition - FDebutTampon, l.position - FPosition).count('\n');
        instruction.jetons << jeton;
        l.finJeton = fin;
        l.rien = false;
        l.position = fin;
    }
}

// The statement ends at the delimiter, or with the script when none is given.
LecteurScript::Issue LecteurScript::Termine(Instruction &instruction, const Lecture &l, const QByteArray &delimiteur)
{
    if (l.versionne)
        Refuse(delimiteur.isEmpty() ? QStringLiteral("un commentaire exécutable non fermé")
                                    : QStringLiteral("un délimiteur dans un commentaire exécutable"),
               l.position);
    // The text is copied before Consomme, which moves FPosition and may drop these bytes.
    instruction.texte = FTampon.mid(FPosition - FDebutTampon, l.position - FPosition);
    instruction.delimiteur = delimiteur;
    Consomme(l.position + delimiteur.size());
    if (!instruction.jetons.isEmpty())
        return Issue::Instruction;
    // A last statement without a delimiter has already been returned above; the next call then
    // finds nothing and gives Fin. A lone delimiter gives Vide, and reading goes on.
    return delimiteur.isEmpty() ? Issue::Fin : Issue::Vide;
}

// Past a comment, or the opening or the end of a versioned comment, at the
// position; false when none starts there.
bool LecteurScript::PasseCommentaire(Lecture &l)
{
    const qint64 p = l.position;
    char c = 0, suivant = 0, troisieme = 0, quatrieme = 0;
    Octet(p, &c);
    const bool aSuivant = Octet(p + 1, &suivant);
    const bool aTroisieme = Octet(p + 2, &troisieme);
    // Two dashes need a blank, a control character or the end of the script after them: "5--1" is
    // arithmetic, not a comment.
    const bool ligne = c == '#'
                       || (c == '-' && suivant == '-'
                           && (!aTroisieme || espace(troisieme) || static_cast<unsigned char>(troisieme) < 32));
    const bool bloc = c == '/' && suivant == '*';
    if ((ligne || bloc) && l.versionne)
        Refuse(QStringLiteral("un commentaire dans un commentaire exécutable"), p);
    if (ligne) {
        // Stops before the newline, which LitInstruction then sees, so a DELIMITER line can follow
        // a line comment.
        l.position = FinLigne(p);
        return true;
    }
    if (l.versionne && c == '*' && aSuivant && suivant == '/') {
        l.versionne = false;
        l.position = p + 2;
        return true;
    }
    if (!bloc)
        return false;
    l.rien = false;
    if (troisieme != '!' && !(troisieme == 'M' && Octet(p + 3, &quatrieme) && quatrieme == '!')) {
        l.position = FinCommentaire(p);
        return true;
    }
    bool actif = true;
    l.position = LitVersion(p, &actif);
    l.versionne = actif;
    if (!actif)
        l.position = PasseVersionInactive(p, l.position);
    return true;
}

// The text of a versioned comment of a later version: the server skips it to
// its first "*/", the client reads it as code, so nothing there may tell
// them apart.
qint64 LecteurScript::PasseVersionInactive(qint64 debut, qint64 texte)
{
    // Finding the end first also loads every byte up to it, so the results of Octet below need no
    // check.
    const qint64 fin = FinCommentaire(debut);
    char c = 0;
    for (qint64 i = texte; i < fin - 2; ++i) {
        Octet(i, &c);
        if (c == '\'' || c == '"' || c == '`' || c == '\\' || c == '#' || Commence(i, FDelimiteur)
            || Commence(i, QByteArrayLiteral("/*")) || Commence(i, QByteArrayLiteral("--")))
            Refuse(QStringLiteral("un commentaire exécutable que le serveur et le programme client liraient autrement"),
                   debut);
    }
    return fin;
}

} // namespace Ostrel

#include "LecteurScript.h"

#include "VekError.h"

#include <QIODevice>

namespace Ostrel {

namespace {

constexpr qint64 kMorceau = 1 << 20;
// The dump's first line: the client program's own sandbox, a comment to the server.
const QByteArray kLigneBacASable = QByteArrayLiteral("/*M!999999\\- enable the sandbox mode */");
// The only delimiters the client is given.
const QByteArray kCaracteresDelimiteur = QByteArrayLiteral(";/$|");

bool espace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool chiffre(char c) { return c >= '0' && c <= '9'; }

bool lettre(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool caractereNom(char c) { return lettre(c) || chiffre(c); }

} // namespace

LecteurScript::LecteurScript(QIODevice &script, qint64 taille, int versionServeur)
    : FScript(script), FTaille(taille), FVersionServeur(versionServeur)
{
}

bool LecteurScript::Octet(qint64 position, char *octet)
{
    if (position >= FTaille)
        return false;
    while (position >= FDebutTampon + FTampon.size()) {
        const QByteArray morceau = FScript.read(qMin(kMorceau, FTaille - FDebutTampon - FTampon.size()));
        if (morceau.isEmpty())
            throw FileError(QStringLiteral("Le script de la sauvegarde ne peut pas être lu : %1.").arg(FScript.errorString()),
                            {});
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
    if (position > FPosition)
        FDebutLigne = FTampon.at(position - 1 - FDebutTampon) == '\n';
    FPosition = position;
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
        if (echappement && c == '\\') {
            ++p;
            continue;
        }
        if (c != guillemet)
            continue;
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
    if (chiffres < 5)
        return p;
    int version = 0;
    for (int i = 0; i < chiffres; ++i) {
        Octet(p + i, &c);
        version = version * 10 + (c - '0');
    }
    *actif = version <= FVersionServeur;
    return p + chiffres;
}

qint64 LecteurScript::LitJeton(qint64 position, Jeton &jeton, const ModeLecture &mode)
{
    char c = 0, suivant = 0;
    Octet(position, &c);
    const bool aSuivant = Octet(position + 1, &suivant);
    qint64 p = position + 1;
    const auto lit = [&](qint64 debut, qint64 fin) {
        QByteArray texte;
        for (qint64 i = debut; i < fin; ++i) {
            char o = 0;
            Octet(i, &o);
            texte += o;
        }
        return texte;
    };
    // A quoted name: its quotes off, a doubled quote read once.
    const auto nomCite = [&](qint64 debut, char guillemet) {
        const qint64 fin = FinCitation(debut, guillemet, false);
        QByteArray nom = lit(debut + 1, fin - 1);
        nom.replace(QByteArray(2, guillemet), QByteArray(1, guillemet));
        return std::pair{fin, nom};
    };
    const bool guillemetsNom = mode.guillemetsIdentifiants;
    if (c == '\'' || (c == '"' && !guillemetsNom)) {
        jeton.genre = Jeton::Genre::Chaine;
        p = FinCitation(position, c, !mode.sansEchappement);
        jeton.valeur = lit(position + 1, p - 1);
    } else if (c == '`' || (c == '"' && guillemetsNom)) {
        jeton.genre = Jeton::Genre::Identifiant;
        std::tie(p, jeton.valeur) = nomCite(position, c);
    } else if (c == '@') {
        const bool systeme = aSuivant && suivant == '@';
        jeton.genre = systeme ? Jeton::Genre::VariableSysteme : Jeton::Genre::Variable;
        p = position + (systeme ? 2 : 1);
        char d = 0;
        if (!systeme && Octet(p, &d) && (d == '\'' || d == '"' || d == '`')) {
            std::tie(p, jeton.valeur) = nomCite(p, d);
        } else {
            while (Octet(p, &d) && (caractereNom(d) || d == '.'))
                ++p;
            jeton.valeur = lit(position + (systeme ? 2 : 1), p);
        }
    } else if (chiffre(c) || (c == '.' && aSuivant && chiffre(suivant))) {
        jeton.genre = Jeton::Genre::Nombre;
        char d = 0, precedent = c;
        while (Octet(p, &d)
               && (caractereNom(d) || d == '.'
                   || ((d == '+' || d == '-') && (precedent == 'e' || precedent == 'E')))) {
            precedent = d;
            ++p;
        }
        jeton.valeur = lit(position, p);
    } else if (lettre(c)) {
        jeton.genre = Jeton::Genre::Mot;
        char d = 0;
        while (Octet(p, &d) && caractereNom(d))
            ++p;
        jeton.valeur = lit(position, p).toUpper();
    } else {
        jeton.genre = Jeton::Genre::Symbole;
        jeton.valeur = QByteArray(1, c);
    }
    return p;
}

bool LecteurScript::Suivante(Instruction &instruction, const ModeLecture &mode)
{
    if (FPosition == 0 && Commence(0, kLigneBacASable))
        Consomme(kLigneBacASable.size());
    for (;;) {
        instruction = Instruction{};
        char c = 0;
        bool debutLigne = FDebutLigne;
        bool rien = true;         // whitespace and line comments only, so far
        bool versionne = false;   // inside a versioned comment whose text runs
        qint64 finJeton = -1;
        qint64 p = FPosition;
        bool recommence = false;
        for (;;) {
            if (!Octet(p, &c)) {
                if (versionne)
                    Refuse(QStringLiteral("un commentaire exécutable non fermé"), p);
                instruction.texte = FTampon.mid(FPosition - FDebutTampon, p - FPosition);
                Consomme(p);
                return !instruction.jetons.isEmpty();
            }
            if (rien && debutLigne && (c | 0x20) == 'd' && LitDelimiteur(p)) {
                Consomme(p);
                recommence = true;
                break;
            }
            if (Commence(p, FDelimiteur)) {
                if (versionne)
                    Refuse(QStringLiteral("un délimiteur dans un commentaire exécutable"), p);
                instruction.texte = FTampon.mid(FPosition - FDebutTampon, p - FPosition);
                instruction.delimiteur = FDelimiteur;
                Consomme(p + FDelimiteur.size());
                if (instruction.jetons.isEmpty()) {
                    recommence = true;
                    break;
                }
                return true;
            }
            if (espace(c)) {
                debutLigne = debutLigne || c == '\n';
                ++p;
                continue;
            }
            debutLigne = false;
            char suivant = 0, troisieme = 0;
            const bool aSuivant = Octet(p + 1, &suivant);
            Octet(p + 2, &troisieme);
            const bool commentaireLigne =
                c == '#' || (c == '-' && aSuivant && suivant == '-' && (!Octet(p + 2, &troisieme) || espace(troisieme)
                                                                         || static_cast<unsigned char>(troisieme) < 32));
            if (commentaireLigne) {
                if (versionne)
                    Refuse(QStringLiteral("un commentaire dans un commentaire exécutable"), p);
                p = FinLigne(p);
                continue;
            }
            if (c == '/' && aSuivant && suivant == '*') {
                if (versionne)
                    Refuse(QStringLiteral("un commentaire dans un commentaire exécutable"), p);
                rien = false;
                char quatrieme = 0;
                if (troisieme == '!' || (troisieme == 'M' && Octet(p + 3, &quatrieme) && quatrieme == '!')) {
                    bool actif = true;
                    const qint64 debut = p;
                    p = LitVersion(p, &actif);
                    if (actif) {
                        versionne = true;
                        continue;
                    }
                    // Text the server skips to its first "*/", which the
                    // client reads as code: nothing there may tell them apart.
                    const qint64 fin = FinCommentaire(debut);
                    for (qint64 i = p; i < fin - 2; ++i) {
                        Octet(i, &c);
                        if (c == '\'' || c == '"' || c == '`' || c == '\\' || c == '#' || Commence(i, FDelimiteur)
                            || Commence(i, QByteArrayLiteral("/*")) || Commence(i, QByteArrayLiteral("--")))
                            Refuse(QStringLiteral("un commentaire exécutable que le serveur et le programme client "
                                                  "liraient autrement"),
                                   debut);
                    }
                    p = fin;
                    continue;
                }
                p = FinCommentaire(p);
                continue;
            }
            if (versionne && c == '*' && aSuivant && suivant == '/') {
                versionne = false;
                p += 2;
                continue;
            }
            if (c == '\\')
                Refuse(QStringLiteral("une commande du programme client"), p);
            Jeton jeton;
            const qint64 fin = LitJeton(p, jeton, mode);
            jeton.debut = p - FPosition;
            jeton.fin = fin - FPosition;
            jeton.colle = finJeton == p;
            finJeton = fin;
            if (instruction.jetons.isEmpty())
                instruction.ligne = FLigne + FTampon.mid(FPosition - FDebutTampon, p - FPosition).count('\n');
            instruction.jetons << jeton;
            rien = false;
            p = fin;
        }
        if (!recommence)
            return false;
    }
}

} // namespace Ostrel

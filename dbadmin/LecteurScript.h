#pragma once
// The statements of an image's script, cut where the client program cuts them
// and read as the server reads them: its delimiter and DELIMITER lines, quotes,
// comments, and the versioned comments ("/*!50003 ... */", "/*M!100616 ... */")
// whose text the server runs when its version reaches theirs. A script that
// the client and the server could read differently (a client command, a
// comment or quote left open, a delimiter inside a versioned comment) is
// refused, so that what is checked is what runs. The file is read in chunks,
// one statement at a time.

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace Ostrel {

struct Jeton
{
    enum class Genre { Mot, Identifiant, Chaine, Nombre, Variable, VariableSysteme, Symbole };
    Genre genre = Genre::Symbole;
    // Mot: in capitals; Identifiant, Variable, VariableSysteme: the name with
    // its quotes taken off; Chaine: the text between its quotes, as written;
    // Nombre and Symbole: as written.
    QByteArray valeur;
    qsizetype debut = 0; // in the statement's text
    qsizetype fin = 0;
    bool colle = false; // written right after the previous token
};

struct Instruction
{
    QByteArray texte; // as the client sends it, its delimiter left out
    QByteArray delimiteur;
    QList<Jeton> jetons; // what the server reads of it
    qint64 ligne = 1;    // where it starts in the script
};

// How the session's SQL mode has the server read quotes.
struct ModeLecture
{
    bool sansEchappement = false;        // NO_BACKSLASH_ESCAPES
    bool guillemetsIdentifiants = false; // ANSI_QUOTES
};

class LecteurScript
{
public:
    // The script's first `taille` bytes, for a server of that version (10.11.19: 101119).
    LecteurScript(QIODevice &script, qint64 taille, int versionServeur);

    // The next statement that holds something for the server; false at the
    // script's end. VekError, in French with the line, for what the client and
    // the server might read differently; FileError when the file cannot be read.
    bool Suivante(Instruction &instruction, const ModeLecture &mode);

private:
    enum class Issue { Instruction, Vide, Fin };
    // Where the reading of one statement stands.
    struct Lecture
    {
        qint64 position;
        bool debutLigne;
        bool rien = true;       // whitespace and line comments only, so far
        bool versionne = false; // inside a versioned comment whose text runs
        qint64 finJeton = -1;
    };

    Issue LitInstruction(Instruction &instruction, const ModeLecture &mode);
    Issue Termine(Instruction &instruction, const Lecture &lecture, const QByteArray &delimiteur);
    bool PasseCommentaire(Lecture &lecture);
    qint64 PasseVersionInactive(qint64 debut, qint64 texte);
    bool Octet(qint64 position, char *octet);
    bool Commence(qint64 position, const QByteArray &texte);
    [[noreturn]] void Refuse(const QString &raison, qint64 position) const;
    bool LitDelimiteur(qint64 &position);
    qint64 FinLigne(qint64 position);
    qint64 FinCommentaire(qint64 position);
    qint64 FinCitation(qint64 position, char guillemet, bool echappement);
    qint64 LitVersion(qint64 position, bool *actif);
    QByteArray Octets(qint64 debut, qint64 fin) const;
    template <class Accepte>
    qint64 Tant(qint64 position, const Accepte &accepte);
    qint64 LitNomCite(qint64 position, char guillemet, QByteArray *nom);
    qint64 LitVariable(qint64 position, Jeton &jeton);
    qint64 LitJeton(qint64 position, Jeton &jeton, const ModeLecture &mode);
    void Consomme(qint64 position);

    QIODevice &FScript;
    qint64 FTaille;
    int FVersionServeur;
    QByteArray FTampon; // the script's bytes from FDebutTampon on
    qint64 FDebutTampon = 0;
    qint64 FPosition = 0; // where the next statement starts
    qint64 FLigne = 1;
    bool FDebutLigne = true; // FPosition starts a line
    QByteArray FDelimiteur = ";";
};

} // namespace Ostrel

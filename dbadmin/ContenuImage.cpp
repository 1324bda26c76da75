/*
 * Reads a backup script statement by statement, refuses one that does not have the expected shape,
 * and writes the accepted statements into part files that can each run in a session of their own.
 * LitContenuImage first reads the end of the script for the rights and the place where the dump
 * stops. Each statement then goes through ControleScript, Ordre and Parties, in that order, and
 * the examination decides what is written. A failure leaves as an exception, and the part files
 * made by then are not removed here.
 */
#include "ContenuImage.h"

#include "ScriptRestauration.h"
#include "SqlNames.h"
#include "VekError.h"

#include <QFile>

namespace Ostrel {

namespace {

const QString kMoteurIncorrect =
    QStringLiteral("Erreur lors de l'exécution de la restauration : Moteur de stockage incorrect.");
// Added to the modes in force rather than replacing them. With it, a CREATE TABLE that asks for an
// unavailable engine fails instead of silently using the default one.
const QByteArray kModeSansSubstitution =
    QByteArrayLiteral("SET SESSION SQL_MODE=CONCAT(@@SESSION.SQL_MODE, ',NO_ENGINE_SUBSTITUTION')");

bool commencePar(const Instruction &instruction, const char *mot)
{
    return !instruction.jetons.isEmpty() && instruction.jetons.first().genre == Jeton::Genre::Mot
           && instruction.jetons.first().valeur == mot;
}

// The parts a checked script is written into.
class Parties
{
public:
    Parties(const ParametresLecture &parametres, const std::function<QString()> &nouveauFichier)
        : FParametres(parametres), FNouveauFichier(nouveauFichier)
    {
    }

    void Ajoute(const Instruction &instruction, const Examen &examen);
    QStringList Termine();

private:
    void Nouvelle();
    void Ecrit(const QByteArray &texte, const QByteArray &delimiteur);
    void EcritInstruction(const Instruction &instruction, const Examen &examen);

    // Held by reference: the settings must outlive the parts.
    const ParametresLecture &FParametres;
    std::function<QString()> FNouveauFichier;
    QStringList FFichiers;
    QFile FPartie;
    // Bytes written to the current part, repeated settings and DELIMITER lines included.
    qint64 FTaille = 0;
    // The delimiter in force at the current point of the part, not the one of the next statement.
    QByteArray FDelimiteur = ";";
    QList<std::pair<QByteArray, QByteArray>> FReglages; // the session's settings so far, with their delimiters
    bool FBaseUtilisee = false;
    // True from a DROP of a table until the next statement that is not a session setting.
    bool FApresSuppressionTable = false;
};

void Parties::Nouvelle()
{
    if (FPartie.isOpen())
        FPartie.close();
    const QString fichier = FNouveauFichier();
    FFichiers << fichier;
    FPartie.setFileName(fichier);
    if (!FPartie.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(
            QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(fichier, FPartie.errorString()), fichier);
    // Each part is run by a new client process, which starts with ";" whatever the previous part
    // ended with.
    FDelimiteur = ";";
    FTaille = 0;
    // The first part gets its settings and its USE from the script itself.
    if (FFichiers.size() == 1)
        return;
    for (const auto &[texte, delimiteur] : std::as_const(FReglages))
        Ecrit(texte, delimiteur);
    if (FBaseUtilisee)
        Ecrit("USE " + SqlNames::identifier(FParametres.regle.base).toUtf8(), ";");
    // Comes after the settings, since one that assigns SQL_MODE would undo it.
    if (FParametres.sansSubstitutionMoteur)
        Ecrit(kModeSansSubstitution, ";");
}

void Parties::Ecrit(const QByteArray &texte, const QByteArray &delimiteur)
{
    QByteArray sortie;
    // An empty delimiter keeps the one in force. DELIMITER is a command of the client and needs
    // its own line: going from ";" to ";;" writes "DELIMITER ;;" first, then the statement ended
    // by ";;".
    if (!delimiteur.isEmpty() && delimiteur != FDelimiteur) {
        sortie += "\nDELIMITER " + delimiteur + '\n';
        FDelimiteur = delimiteur;
    }
    sortie += texte + FDelimiteur + '\n';
    FTaille += sortie.size();
    if (FPartie.write(sortie) != sortie.size())
        throw FileError(
            QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(FPartie.fileName(), FPartie.errorString()),
            FPartie.fileName());
}

void Parties::EcritInstruction(const Instruction &instruction, const Examen &examen)
{
    QByteArray texte = instruction.texte;
    // Cuts go from last to first, so the positions still to come stay valid; the ranges must be in
    // ascending order, end excluded. With 2-4 and 8-10, cutting 2-4 first would move the second
    // range to 6-8.
    for (qsizetype i = examen.retraits.size() - 1; i >= 0; --i)
        texte.remove(examen.retraits[i].first, examen.retraits[i].second - examen.retraits[i].first);
    Ecrit(texte, instruction.delimiteur);
}

void Parties::Ajoute(const Instruction &instruction, const Examen &examen)
{
    using Genre = Examen::Genre;
    const bool structure = examen.objet.startsWith(QLatin1String("TABLE "))
                           && (commencePar(instruction, "DROP") || commencePar(instruction, "CREATE"));
    // A part ends before a table (its DROP TABLE and CREATE TABLE together) or rows.
    const bool coupure = (structure && !FApresSuppressionTable) || examen.genre == Genre::Donnees;
    // The size is a threshold, not a maximum: with a limit of 1000, a part at 990 still takes a
    // statement of 300, and the next table or rows open a new part. No cut happens before the USE,
    // so the database's DROP and CREATE stay in the first part.
    if (!FPartie.isOpen() || (coupure && FBaseUtilisee && FTaille >= FParametres.taillePartie))
        Nouvelle();
    // Session settings are passed over, so one standing between a table's DROP and its CREATE does
    // not let them be separated.
    if (examen.genre != Genre::Session)
        FApresSuppressionTable = structure && commencePar(instruction, "DROP");
    switch (examen.genre) {
    case Genre::Session:
        FReglages.append({instruction.texte, instruction.delimiteur});
        EcritInstruction(instruction, examen);
        break;
    case Genre::Base:
        // Ordre lets through a single DROP of the database, ahead of the tables, so the mode is
        // added once in the first part.
        if (FParametres.sansSubstitutionMoteur && commencePar(instruction, "DROP"))
            Ecrit(kModeSansSubstitution, ";");
        EcritInstruction(instruction, examen);
        break;
    case Genre::Utilisation:
        // Written from the rule's database name, not from the statement's text.
        Ecrit("USE " + SqlNames::identifier(FParametres.regle.base).toUtf8(), ";");
        FBaseUtilisee = true;
        break;
    case Genre::Code:
    case Genre::Vue:
        // A statement marked `laissee` is left out here, and LitContenuImage does not declare its
        // object either.
        if (!examen.laissee)
            EcritInstruction(instruction, examen);
        break;
    case Genre::Table:
    case Genre::Donnees: EcritInstruction(instruction, examen); break;
    }
}

QStringList Parties::Termine()
{
    // Buffered bytes may fail to reach the disk only now, and close() returns no result to test.
    if (FPartie.isOpen() && !FPartie.flush())
        throw FileError(
            QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(FPartie.fileName(), FPartie.errorString()),
            FPartie.fileName());
    FPartie.close();
    return FFichiers;
}

// A backup drops its database, makes it and uses it before anything else.
class Ordre
{
public:
    void Suit(const Instruction &instruction, const Examen &examen)
    {
        using Genre = Examen::Genre;
        const bool suppression = examen.genre == Genre::Base && commencePar(instruction, "DROP");
        const bool creation = examen.genre == Genre::Base && commencePar(instruction, "CREATE");
        // Settings may stand anywhere and do not move the sequence.
        if (examen.genre == Genre::Session)
            return;
        // The step goes from 0 to 3 by DROP, CREATE and USE. A table at step 2 is refused, and so
        // is a second DROP or CREATE of the database at step 3.
        if ((suppression && FEtape == 0) || (creation && FEtape == 1)
            || (examen.genre == Genre::Utilisation && FEtape == 2))
            ++FEtape;
        else if (FEtape < 3 || suppression || creation)
            throw VekError(QStringLiteral("La sauvegarde n'est pas valide."));
    }

private:
    int FEtape = 0; // the database dropped, made, used
};

} // namespace

ContenuImage LitContenuImage(const QString &script, const ParametresLecture &parametres,
                             const std::function<QString()> &nouveauFichier)
{
    const FinScript fin = LitFinScript(script);
    if (fin.finDump < 0)
        throw VekError(QStringLiteral("La sauvegarde n'est pas valide."));
    const RegleImage &regle = parametres.regle;
    const std::optional<QList<Droit>> droits = LitDroitsImage(fin.lignes, regle.base, parametres.compte);
    // Without an account to receive them, an image may hold no rights; an empty list is accepted.
    if (!droits || (parametres.compte.isEmpty() && !droits->isEmpty()))
        throw VekError(QStringLiteral("La sauvegarde des droits n'est pas valide."));
    ContenuImage contenu;
    contenu.droits = *droits;

    QFile fichier(script);
    if (!fichier.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Le script %1 ne peut pas être lu : %2.").arg(script, fichier.errorString()),
                        script);
    // Reading stops at the end of the dump, so the lines after it are not taken for statements.
    LecteurScript lecteur(fichier, fin.finDump, parametres.versionServeur);
    ControleScript controle(regle, parametres.modeServeur);
    Parties parties(parametres, nouveauFichier);
    Ordre ordre;
    bool tableVue = false;
    Instruction instruction;
    // The mode is asked for again before each statement, because SQL_MODE changes how quotes and
    // backslashes are read.
    while (lecteur.Suivante(instruction, controle.Mode())) {
        const Examen examen = controle.Examine(instruction);
        ordre.Suit(instruction, examen);
        const bool creation = commencePar(instruction, "CREATE");
        // The first table settles the engine question for the image; an engine that is not stated
        // is refused like a wrong one.
        if (creation && examen.objet.startsWith(QLatin1String("TABLE ")) && !tableVue) {
            if (examen.moteur != "INNODB")
                throw VekError(kMoteurIncorrect);
            tableVue = true;
        }
        if (creation && (examen.genre == Examen::Genre::Code || examen.genre == Examen::Genre::Vue) && !examen.laissee)
            contenu.objets << examen.objet;
        parties.Ajoute(instruction, examen);
    }
    // This also covers a script that stops early: Ordre accepts no table before the USE, so a
    // table seen means the database was dropped, made and used.
    if (!tableVue)
        throw VekError(kMoteurIncorrect);
    contenu.parties = parties.Termine();
    return contenu;
}

} // namespace Ostrel

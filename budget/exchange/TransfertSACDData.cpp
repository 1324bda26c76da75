/*
 * Moves budget data between the attached establishment's database and a transfer folder. Sending
 * copies query results into DBF files in a work folder, zips them into the establishment's
 * subfolder and then records the kind as the transfer status. Receiving an agreement unzips and
 * checks the line file, loads it into the temp table and replaces the year's lines from there;
 * receiving a result reads one letter from a small text file. FTravail and FFichiersRecus remember
 * what was unpacked so that it can be removed, and Annee has to be set before either operation.
 */
#include "TransfertSACDData.h"

#include "EchangeSACD.h"
#include "DataModuleHelpers.h"
#include "MessageVek.h"
#include "UdmPrintB1.h"
#include "UdmTransfert.h"
#include "VekBatchMove.h"
#include "ZipTransfert.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

namespace {

const QString kDetail = QStringLiteral("Assistant transfert/réception SACD");
// Larger than any result file: a bigger one is no result file.
constexpr qint64 kTailleMaxResultat = 64 * 1024;

struct EtapeEnvoi
{
    const char *fichier;
    // The query member is itself a pointer while the table member is an object, which is why
    // EcritEnsemble dereferences the query once more than the table.
    SqlDataSet *TdmTransfert::*requete;
    TDbfTable TdmTransfert::*table;
    const char *texte;
};

// The exchange set in its order; the totals are recomputed before CU.DBF and
// the pieces' step comes after it.
const EtapeEnvoi kEnvoi[] = {
    {"LB.DBF", &TdmTransfert::tqSACDSendLines, &TdmTransfert::tbSACDSendLines, "Transfert des lignes budgétaires"},
    {"RE.DBF", &TdmTransfert::tqSACDSendReserves, &TdmTransfert::tbSACDSendReserves, "Transfert des réserves"},
    {"RL.DBF", &TdmTransfert::tqSACDSendRoulements, &TdmTransfert::tbSACDSendRoulements,
     "Transfert des fonds de roulements"},
    {"CU.DBF", &TdmTransfert::tqSACDSendCumuls, &TdmTransfert::tbSACDSendCumuls, "Transfert des cumuls"},
    {"CSTE.DBF", &TdmTransfert::tqSACDSendCSTE, &TdmTransfert::tbSACDSendCSTE, "Transfert des paramètres du SACD"},
    {"CHAPITRE.DBF", &TdmTransfert::tqSACDSendCHAPITRE, &TdmTransfert::tbSACDSendCHAPITRE,
     "Transfert des chapitres du SACD"},
    {"COMPTE.DBF", &TdmTransfert::tqSACDSendCOMPTE, &TdmTransfert::tbSACDSendCOMPTE, "Transfert des comptes du SACD"},
    {"GESTION.DBF", &TdmTransfert::tqSACDSendGESTION, &TdmTransfert::tbSACDSendGESTION,
     "Transfert des codes de gestion du SACD"},
    {"NOMENCL.DBF", &TdmTransfert::tqSACDSendNOMENCL, &TdmTransfert::tbSACDSendNOMENCL,
     "Transfert des nomenclatures de marché du SACD"},
    {"RUBRIQUE.DBF", &TdmTransfert::tqSACDSendRUBRIQUE, &TdmTransfert::tbSACDSendRUBRIQUE,
     "Transfert des rubriques de marché du SACD"},
};

// DBF field names hold at most ten characters, so chapitre_i and type_chapi are the cut forms of
// the CHAPITRE_ID and TYPE_CHAPITRE that the inserts below read from temp.
const char kSelectionTemp[] =
    "select etabliss_1, annee, chapitre_i, compte_id, gestion_id, montant, montant_db, date_saisi, generation, "
    "type_chapi from LB.DBF";
const char kPurgeTemp[] = "delete from temp";
const char kSupprimeMontants[] = "delete from chapitres_montants where etablissement_id = :AEtab and annee = :AYear";
const char kSupprimeLignes[] = "delete from lignes_budgetaires where etablissement_id = :AEtab and annee = :AYear";
// One chapter amount per chapter, year and type of the returned lines; the
// amount in progress follows the lines (the triggers of CHAPITRES_MONTANTS).
const char kInsertMontants[] =
    "insert into chapitres_montants (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, MONTANT_ENCOURS, "
    "TYPE_CHAPITRE, MONTANT_AFFECTE, MONTANT_A_AFFECTE) "
    "select :AEtab, CHAPITRE_ID, ANNEE, SUM(MONTANT), 0, TYPE_CHAPITRE, 0, 0 from temp "
    "where etablissement_id = :AEtab and annee = :AYear group by CHAPITRE_ID, ANNEE, TYPE_CHAPITRE";
// "select *" matches columns by position, so temp must keep the same columns in the same order as
// lignes_budgetaires; a column added to one has to be added to the other.
const char kInsertLignes[] =
    "insert into lignes_budgetaires select * from temp where etablissement_id = :AEtab and annee = :AYear";
const char kMajStatut[] = "update etablissements set transfert_sacd = :ACode where etablissement_id = :AEtab";

// What a result kind needs: the key looked up in the file, the column of etablissements to set,
// the letters accepted as a value and the short label for messages.
struct Resultat
{
    QString cle, colonne, valeurs, libelle;
};

Resultat ResultatDuType(int Type)
{
    // RecoitResultat runs for kinds 3 and 6 only, so whatever is not 3 here is kind 6. The two
    // kinds accept different letters: N and R are valid for kind 3 but refused for kind 6.
    return Type == 3 ? Resultat{QStringLiteral("result_ca"), QStringLiteral("RESULT_CA"), QStringLiteral("AMNR"),
                                QStringLiteral("CA")}
                     : Resultat{QStringLiteral("result_ac"), QStringLiteral("RESULT_AC"), QStringLiteral("AM"),
                                QStringLiteral("AC")};
}

void Refus(const QString &raison)
{
    RefusEchange(raison, kDetail);
}

} // namespace

TransfertSACDData::TransfertSACDData(TdmMain &dm, TdmTransfert &transfert) : FdmMain(dm), FTransfert(transfert)
{
}

TransfertSACDData::~TransfertSACDData()
{
    // FTravail stays empty until a work folder has been obtained, so an object that never ran an
    // operation removes nothing.
    if (!FTravail.isEmpty())
        FdmMain.SupprimeFichiers(FTravail, FFichiersRecus);
}

QString TransfertSACDData::MessageFin(int Type)
{
    // Kinds 1, 4 and 7 are sendings, the others receptions; an unknown kind gives an empty text.
    switch (Type) {
    case 1: return QStringLiteral("Transfert saisie terminé.");
    case 4: return QStringLiteral("Transfert modification du C.A. terminé.");
    case 7: return QStringLiteral("Transfert modification des A.C. terminé.");
    case 2: return QStringLiteral("Réception accord saisie terminée.");
    case 3: return QStringLiteral("Réception résultat du C.A. terminée.");
    case 5: return QStringLiteral("Réception accord modification du C.A. terminée.");
    case 6: return QStringLiteral("Réception résultat des A.C. terminée.");
    case 8: return QStringLiteral("Réception accord modification des A.C. terminée.");
    default: return {};
    }
}

void TransfertSACDData::Etape_(const QString &Texte)
{
    if (Etape)
        Etape(Texte);
}

bool TransfertSACDData::EffectuerTransfert(int Type, const QString &Dossier)
{
    WaitCursor wait;
    // The subfolder is built from this establishment's number. The supporting side builds it from
    // the attached establishment selected there, so both reach the same place when given the same
    // folder.
    const QString destination = SousDossierTransfert(Dossier, EtabCourant);
    // A folder that cannot be made shows when the zip is written there.
    QDir().mkpath(destination);
    try {
        FdmMain.GetDossierTransfert(FTravail);
    } catch (const VekError &e) {
        wait.restore();
        Refus(e.message());
        return false;
    }
    const QStringList fichiers = FichiersDuType(Type);
    // Files left by an earlier run must go first: EcritEnsemble ends by testing that the files
    // exist, and an old one would pass for a new one.
    FdmMain.SupprimeFichiers(FTravail, fichiers);
    if (!EcritEnsemble(Type, FTravail)) {
        FdmMain.SupprimeFichiers(FTravail, fichiers);
        return false;
    }
    // The status is recorded only once the zip is written, so a failed zip leaves the kind of the
    // last exchange in place.
    if (!ZipTransfert(FTravail, destination, fichiers, 0, EtabCourant, NomTypeTransfert(Type), Annee))
        return false;
    MajStatutTransfert(Type);
    // The wait cursor goes before the message box, which waits for the user to answer.
    wait.restore();
    MsgInfo(MessageFin(Type));
    return true;
}

// Walks kEnvoi in its own order and uses the kind's file list only as a filter, so the order in
// which FichiersDuType lists the names has no effect on the sending order. It stops at the first
// failure and leaves the removal of partial files to EffectuerTransfert.
bool TransfertSACDData::EcritEnsemble(int Type, const QString &Travail)
{
    const QStringList fichiers = FichiersDuType(Type);
    for (const EtapeEnvoi &etape : kEnvoi) {
        const QString fichier = QString::fromLatin1(etape.fichier);
        const QString texte = QString::fromUtf8(etape.texte);
        if (!fichiers.contains(fichier))
            continue;
        // Stale totals would be sent as the budget's.
        if (fichier == u"CU.DBF" && !FTransfert.CalculCumuls()) {
            Refus(QStringLiteral("Impossible de \"%1\" : le calcul des cumuls a échoué.").arg(texte));
            return false;
        }
        if (fichier == u"CSTE.DBF")
            PiecesSACD(Type);
        TDbfTable &table = FTransfert.*etape.table;
        SqlDataSet &requete = *(FTransfert.*etape.requete);
        FTransfert.SetTableDBF(table, Travail, fichier);
        Etape_(texte);
        requete.close();
        // The queries do not share one set of parameters, so each one is given only those it
        // declares.
        if (requete.hasParam(QStringLiteral("AEtab")))
            requete.setParam(QStringLiteral("AEtab"), EtabCourant);
        if (requete.hasParam(QStringLiteral("ACFA")))
            requete.setParam(QStringLiteral("ACFA"), QString(TypeSACDEtabCourant));
        if (!FTransfert.CopierVersDBF(requete, table, texte))
            return false;
    }
    // The loop above skips names silently, so a file listed for the kind but absent from kEnvoi
    // would go unnoticed without this test.
    for (const QString &fichier : fichiers)
        if (!QFileInfo::exists(QDir(Travail).filePath(fichier))) {
            Refus(QStringLiteral("Le fichier %1 n'a pas été créé dans %2.").arg(fichier, Travail));
            return false;
        }
    return true;
}

// The pieces are printed by the supporting establishment from what it
// receives; here they only take the phase the attached establishment is in.
void TransfertSACDData::PiecesSACD(int Type)
{
    if (Progression)
        Progression->hide();
    Etape_(QStringLiteral("Création et copie des documents B1, B2, B3, B5, B6, B8, B9 en cours..."));
    if (Type == 1)
        PhaseEditionSACD = u'C';
    PhaseEditionSACD = u'A';
    if (Progression)
        Progression->show();
}

bool TransfertSACDData::EffectuerReception(int Type, const QString &Dossier)
{
    WaitCursor wait;
    const QString source = SousDossierTransfert(Dossier, EtabCourant);
    bool ok = false;
    // Results arrive as a plain text file read straight from the transfer folder; the other kinds
    // arrive as a zip and go through the work folder.
    if (Type == 3 || Type == 6) {
        ok = RecoitResultat(Type, source);
    } else {
        // RecoitAccord runs only if the unzip succeeded. The cleanup below runs in both cases,
        // since a failed unzip may already have left files behind.
        ok = DezipperReception(Type, source) && RecoitAccord(Type);
        if (!FTravail.isEmpty())
            FdmMain.SupprimeFichiers(FTravail, FFichiersRecus);
    }
    if (!ok)
        return false;
    wait.restore();
    MsgInfo(MessageFin(Type));
    return true;
}

bool TransfertSACDData::DezipperReception(int Type, const QString &Source)
{
    // The list is stored before the unzip so that the cleanup, here or in the destructor, knows
    // which names to remove even after a failure halfway.
    FFichiersRecus = FichiersDuType(Type);
    return DezipperEnsemble(FdmMain, NomZipTransfert(Source, EtabCourant, Annee, NomTypeTransfert(Type)), Source,
                            FFichiersRecus, kDetail, FTravail);
}

// Replaces the establishment's lines of the year by way of the temp table: check the file, empty
// temp, fill it, delete the old amounts and lines, insert the new ones, empty temp again. A
// failing step returns before Valide() is reached.
bool TransfertSACDData::RecoitAccord(int Type)
{
    // The establishment and year expected in the file are the same pair that the deletes and
    // inserts filter on. Rows for another pair would be loaded into temp and then left out of the
    // budget without a word.
    const ControleFichier controle{kFichierLignes,
                                   {QStringLiteral("CHAPITRE_I"), QStringLiteral("COMPTE_ID"),
                                    QStringLiteral("GESTION_ID"), QStringLiteral("MONTANT"),
                                    QStringLiteral("MONTANT_DB"), QStringLiteral("DATE_SAISI"),
                                    QStringLiteral("GENERATION"), QStringLiteral("TYPE_CHAPI")},
                                   QStringLiteral("ETABLISS_1"), EtabCourant, QStringLiteral("ANNEE"), Annee, true};
    const QString raison = ControleFichierRecu(FTravail, controle);
    if (!raison.isEmpty()) {
        Refus(raison);
        return false;
    }
    const QVariantMap cle{{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AYear"), Annee}};
    try {
        UniteReception unite(FdmMain);
        // Rows left in temp for the same establishment and year would be added to the received
        // ones and counted twice in the chapter sums.
        if (!FTransfert.ExecuteDelete(QString::fromLatin1(kPurgeTemp), {}))
            return false;
        FTransfert.SetQueryDBF(FTransfert.tqTemp, FTravail, QString::fromLatin1(kSelectionTemp));
        Etape_(QStringLiteral("Insertion des données dans la table temporaire..."));
        if (!FTransfert.CopierVersTable(FTransfert.tqTemp, *FTransfert.tbTemp,
                                        QStringLiteral("Insertion dans la table temporaire (TEMP)"), Progression))
            return false;
        DataModuleHelpers::LogInfo(QStringLiteral("Insertion dans la table temporaire (TEMP) réussie"), QStringLiteral(" "));
        // The old rows are deleted only after the received ones are complete in temp, so a copy
        // that fails never gets this far.
        if (!FTransfert.ExecuteDelete(QString::fromLatin1(kSupprimeMontants), cle)
            || !FTransfert.ExecuteDelete(QString::fromLatin1(kSupprimeLignes), cle))
            return false;
        Etape_(QStringLiteral("Insertion des données..."));
        const QString detail = QStringLiteral("Insertion par requete tqInsertTEMP");
        try {
            // Lines are summed by chapter, year and type: two lines of 100 and 250 in one chapter,
            // with the same year and type, give a single row with MONTANT_TOTAL 350 and
            // MONTANT_ENCOURS 0.
            ExecuteRequete(*FTransfert.tqInsertTemp, QString::fromLatin1(kInsertMontants), cle);
        } catch (const VekError &e) {
            DataModuleHelpers::LogError(QStringLiteral("Impossible d'insérer des données dans chapitres_montants"), detail);
            MsgError(QStringLiteral("Impossible d'insérer des données dans la table des chapitres_montants.\n")
                     + FilterMessage(e.message()));
            return false;
        }
        DataModuleHelpers::LogInfo(QStringLiteral("Insertion des données dans chapitres_montants réussie"), detail);
        Etape_(QStringLiteral("Intégration des lignes budgétaires"));
        try {
            // The same query object runs the second insert. Each insert has its own catch so that
            // the message names the table concerned; errors from the other steps go to the outer
            // catch.
            ExecuteRequete(*FTransfert.tqInsertTemp, QString::fromLatin1(kInsertLignes), cle);
        } catch (const VekError &e) {
            const QString message = QStringLiteral("Impossible de faire \"Intégration des lignes budgétaires\"");
            const QString raison = AppendFailureText(e, QStringLiteral("LIGNES_BUDGETAIRES"), kFichierLignes);
            DataModuleHelpers::LogError(message, raison);
            MsgError(message + QStringLiteral("\n") + FilterMessage(raison));
            return false;
        }
        Etape_(QStringLiteral("Suppression de la table temporaire"));
        if (!FTransfert.ExecuteDelete(QString::fromLatin1(kPurgeTemp), {}))
            return false;
        MajStatutTransfert(Type);
        unite.Valide();
        // Sent after Valide(), so a reception that was refused or broken off does not announce a
        // changed budget.
        FdmMain.SignaleBudgetModifie(EtabCourant);
        return true;
    } catch (const VekError &e) {
        Refus(e.message());
        return false;
    }
}

bool TransfertSACDData::RecoitResultat(int Type, const QString &Source)
{
    const QString fichier = QDir(Source).filePath(kFichierResultat);
    if (!QFileInfo(fichier).isFile()) {
        MessageDlgVek(QStringLiteral("Le fichier de transfert est introuvable en %1.").arg(Source), mkWarning, mbOK);
        return false;
    }
    const Resultat resultat = ResultatDuType(Type);
    Etape_(QStringLiteral("Réception du fichier de résultat %1").arg(resultat.libelle));
    QString valeur;
    try {
        // The size is tested before the file is read, so a huge file is never loaded. Exactly
        // 65536 bytes still passes; one byte more is refused.
        if (QFileInfo(fichier).size() > kTailleMaxResultat)
            throw FileError(QStringLiteral("Le fichier %1 n'est pas un fichier de résultat.").arg(fichier), fichier);
        valeur = ReadValueFromFile(fichier, resultat.cle).trimmed();
    } catch (const VekError &e) {
        Refus(e.message());
        return false;
    }
    // contains() looks for a substring, so the length test is needed: "MN" is found inside "AMNR",
    // and an empty text is found in any string. Only a single listed letter gets through.
    if (valeur.size() != 1 || !resultat.valeurs.contains(valeur)) {
        MessageDlgVek(QStringLiteral("Le résultat ne correspond pas au transfert effectué"), mkInformation, mbOK);
        return false;
    }
    const QString texte = QStringLiteral("%1 par %2 de %3").arg(resultat.colonne, valeur, EtabCourant);
    try {
        UniteReception unite(FdmMain);
        // A column name cannot be a bound parameter, so it is put into the text; it comes from the
        // fixed values of ResultatDuType, while the letter read from the file is bound.
        const QString sql = QStringLiteral("update etablissements set %1 = :AValeur where etablissement_id = :AEtab")
                                .arg(resultat.colonne.toLower());
        // A count of 0 means that no row has this establishment number. Throwing sends that case
        // through the same log and message as a database error.
        if (ExecuteRequete(*FTransfert.tqInsertion, sql,
                           {{QStringLiteral("AValeur"), valeur}, {QStringLiteral("AEtab"), EtabCourant}})
            == 0)
            throw DatabaseError(QStringLiteral("L'établissement %1 n'existe pas.").arg(EtabCourant));
        DataModuleHelpers::LogInfo(QStringLiteral("Mise à jour réussie de ") + texte, kDetail);
        MajStatutTransfert(Type);
        unite.Valide();
        return true;
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("Impossible de mettre à jour réussie de ") + texte, e.message());
        MsgError(QStringLiteral("Erreur de mise à jour du résultat %1.").arg(resultat.libelle));
        return false;
    }
}

// Writes the kind as text, for example "4" after sending a modification of kind 4. It catches its
// own errors, logs and shows them, and reports them through the return value rather than by
// throwing.
bool TransfertSACDData::MajStatutTransfert(int Type)
{
    const QString code = QString::number(Type);
    const QString texte = QStringLiteral("TRANSFERT_SACD par %1 de %2").arg(code, EtabCourant);
    try {
        if (ExecuteRequete(*FTransfert.tqInsertion, QString::fromLatin1(kMajStatut),
                           {{QStringLiteral("ACode"), code}, {QStringLiteral("AEtab"), EtabCourant}})
            == 0)
            throw DatabaseError(QStringLiteral("L'établissement %1 n'existe pas.").arg(EtabCourant));
        DataModuleHelpers::LogInfo(QStringLiteral("Mise à jour réussie de ") + texte, kDetail);
        return true;
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("Impossible de mettre à jour réussie de ") + texte, e.message());
        MsgError(QStringLiteral("Erreur de mise à jour du statut de transfert."));
        return false;
    }
}

/*
 * Carries out the supporting establishment's half of the exchange, always for one attached
 * establishment given as EtabSACD. Sending either zips that establishment's lines as an agreement
 * or writes a one-line result file, then records the kind on the pair's etab_sacd row. Receiving
 * unzips the set, checks the files and only then writes, table by table, inside one
 * UniteReception. A fixed list of steps gives each file's columns, target table and delete
 * statement, and its order matters because RecoitEnsemble addresses the steps by index.
 */
#include "TransfertSupportData.h"

#include "EchangeSACD.h"
#include "DataModuleHelpers.h"
#include "MessageVek.h"
#include "SqlTable.h"
#include "UdmTransfert.h"
#include "ZipTransfert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdio>

namespace {

const QString kDetail = QStringLiteral("Assistant de transfert/réception Support SACD");

// One file of the set taken in: what it gives (after the leading parameter,
// when there is one) and the rows of the pair it replaces.
struct EtapeReception
{
    const char *fichier;
    // The query is an object inside TdmTransfert while the table is a pointer, so RecoitFichier
    // dereferences the table once more.
    TQueryDBF TdmTransfert::*requete;
    SqlTable *TdmTransfert::*table;
    const char *parametre;      // the leading column: ":AEtab", ":AEtabSACD" or none
    // Serves twice: ControleEnsemble requires these columns in the file, and Selection() puts them
    // in the select in this order.
    QStringList champs;
    // A null statement means that RecoitFichier deletes nothing; RecoitEnsemble clears those
    // tables itself beforehand.
    const char *suppression;
    const char *texte;
};

// The position of a row is part of its meaning: 0 is the lines, taken in for every kind, 1 to 6
// the rest of the budget set, 7 and 8 the procurement. Inserting or moving a row means revising
// the indexes in RecoitEnsemble and kPremiereEtapeMarches.
const QList<EtapeReception> &EtapesReception()
{
    static const QList<EtapeReception> etapes = {
        {"LB.DBF", &TdmTransfert::tqSupportReceiptLines, &TdmTransfert::tbSupportReceiptLines, ":AEtab",
         {"ETABLISSEM", "ANNEE", "CHAPITRE_I", "COMPTE_ID", "GESTION_ID", "MONTANT", "MONTANT_DB", "DATE_SAISI",
          "GENERATION", "TYPE_CHAPI"},
         "delete from lignes_transferts where etablissement_id = :AEtab and etablissement = :AEtabSACD",
         "Réception des lignes budgétaires"},
        {"RE.DBF", &TdmTransfert::tqSupportReceiptReserves, &TdmTransfert::tbSupportReceiptReserves, ":AEtab",
         {"LIGNE_ID", "LIBELLE", "MONTANT_BI", "MONTANT_NA", "MONTANT_DE", "MONTANT_ST", "MONTANT_RE", "MONTANT_AU",
          "MONTANT_PR", "PRINT", "ETABLISSEM"},
         "delete from reserves where etablissement_id = :AEtab and etablissement = :AEtabSACD",
         "Réception des réserves"},
        {"RL.DBF", &TdmTransfert::tqSupportReceiptRoulements, &TdmTransfert::tbSupportReceiptRoulements, ":AEtab",
         {"ETABLISSEM", "CREDIT_COM", "DEBIT_COMP", "DEPOT_COMP"},
         "delete from roulements where etablissement_id = :AEtab and etablissement = :AEtabSACD",
         "Réception des fonds de roulement"},
        {"CU.DBF", &TdmTransfert::tqSupportReceiptCumuls, &TdmTransfert::tbSupportReceiptCumuls, ":AEtab",
         {"ETABLISSEM", "SEC1_COURS", "SEC1_PREPA", "SEC2_COURS", "SEC2_PREPA", "EXC_COURS", "EXC_PREPA"},
         "delete from cumuls where etablissement_id = :AEtab and etablissement = :AEtabSACD", "Réception des cumuls"},
        {"CHAPITRE.DBF", &TdmTransfert::tqSupportReceiptCHAPITRE, &TdmTransfert::tbSupportReceiptCHAPITRE, nullptr,
         {"ETABLISSEM", "CHAPITRE_I", "ANNEE", "LIBELLE", "TYPE_CHAPI", "CODE_SERVI"},
         "delete from chapitres_sacd where etab_id = :AEtabSACD", "Réception des chapitres"},
        {"COMPTE.DBF", &TdmTransfert::tqSupportReceiptCOMPTE, &TdmTransfert::tbSupportReceiptCOMPTE, ":AEtabSACD",
         {"COMPTE_ID", "ANNEE", "LIBELLE"}, "delete from plan_comptes_sacd where etab_id = :AEtabSACD",
         "Réception des comptes"},
        {"GESTION.DBF", &TdmTransfert::tqSupportReceiptGESTION, &TdmTransfert::tbSupportReceiptGESTION, nullptr,
         {"ETABLISSEM", "GESTION_ID", "LIBELLE"}, "delete from code_gestions_sacd where etab_id = :AEtabSACD",
         "Réception des codes de gestion"},
        // The procurement's rows: the nomenclatures go before the headings
        // they refer to, and come back after them.
        {"RUBRIQUE.DBF", &TdmTransfert::tqSupportReceiptRUBRIQUE, &TdmTransfert::tbSupportReceiptRUBRIQUE, nullptr,
         {"ETABLISSEM", "CODE", "LIBELLE", "CATEGORIE"}, nullptr, "Réception des rubriques de marché"},
        {"NOMENCL.DBF", &TdmTransfert::tqSupportReceiptNOMENCL, &TdmTransfert::tbSupportReceiptNOMENCL, nullptr,
         {"ETABLISSEM", "CODE_RUBRI", "PROCEDURE_", "SEUIL_EPCP"}, nullptr, "Réception des nomenclatures de marché"},
    };
    return etapes;
}

// Index of RUBRIQUE.DBF in the list above, counting from 0: LB 0, RE 1, RL 2, CU 3, CHAPITRE 4,
// COMPTE 5, GESTION 6, RUBRIQUE 7. NOMENCL.DBF follows at 8.
constexpr int kPremiereEtapeMarches = 7;

const char kSupprimeNomenclatures[] = "delete from nomenclatures_marches where etablissement_id = :AEtabSACD";
const char kSupprimeRubriques[] = "delete from rubriques_marches where etablissement_id = :AEtabSACD";
const char kIdentite[] =
    "select PATRONYME, ADRESSE1, ADRESSE2, CODE_POSTA, VILLE, TELEPHONE, COLLECTIVI, LIB_COL_RA from CSTE.DBF";
const char kMajIdentite[] =
    "update etab_sacd set PATRONYME = :PATRONYME, ADRESSE1 = :ADRESSE1, ADRESSE2 = :ADRESSE2, "
    "CODE_POSTAL = :CODE_POSTAL, VILLE = :VILLE, TELEPHONE = :TELEPHONE, COLLECTIVITE_RAT = :COLLECTIVITE_RAT, "
    "LIB_COL_RAT = :LIB_COL_RAT where etablissement_id = :AEtab and etab_id = :AEtabSACD";
const char kMajStatut[] =
    "update etab_sacd set transfert = :ACode where etablissement_id = :AEtab and etab_id = :AEtabSACD";

// Builds the select run on the DBF file. COMPTE.DBF gives "select :AEtabSACD, COMPTE_ID, ANNEE,
// LIBELLE from COMPTE.DBF": the file has no establishment column among its fields, so the
// parameter supplies it. GESTION.DBF has no leading parameter and starts directly with ETABLISSEM.
QString Selection(const EtapeReception &etape)
{
    QStringList colonnes;
    if (etape.parametre)
        colonnes << QString::fromLatin1(etape.parametre);
    colonnes << etape.champs;
    return QStringLiteral("select %1 from %2").arg(colonnes.join(QStringLiteral(", ")), QString::fromLatin1(etape.fichier));
}

void Refus(const QString &raison)
{
    RefusEchange(raison, kDetail);
}

// The result file replaces the one there only when the user agrees; it is
// written beside it first, so a failed write leaves the old one whole.
enum class Ecriture { Ecrit, Refuse, Echec };

// Tells a refusal by the user from a failed write, because the caller shows an error only for the
// second.
Ecriture EcritResultat(const QString &Fichier, const QString &Cle, const QString &Valeur)
{
    // An answer other than yes keeps the existing file, including closing the question without
    // choosing.
    if (QFileInfo::exists(Fichier)
        && MessageDlgVek(QStringLiteral("Le fichier %1 existe déjà. Voulez-vous le remplacer ?").arg(Fichier),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return Ecriture::Refuse;
    const QString tmp = Fichier + QStringLiteral(".tmp");
    QFile::remove(tmp);
    // Read back before it replaces anything: a full disk may cut a file and still report it written.
    const QByteArray attendu = (Cle + u'=' + Valeur).toLatin1() + "\r\n";
    QFile ecrit(tmp);
    // The tests run from left to right and stop at the first failure, so the rename is reached
    // only when the temporary file was written, opened and found identical.
    if (!WriteValuesFile(tmp, {Cle}, {Valeur}) || !ecrit.open(QIODevice::ReadOnly) || ecrit.readAll() != attendu
        || std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(Fichier).constData()) != 0) {
        QFile::remove(tmp);
        return Ecriture::Echec;
    }
    return Ecriture::Ecrit;
}

} // namespace

TransfertSupportData::TransfertSupportData(TdmMain &dm, TdmTransfert &transfert) : FdmMain(dm), FTransfert(transfert)
{
}

TransfertSupportData::~TransfertSupportData()
{
    // FTravail is empty as long as no work folder was obtained, and then there is nothing to
    // remove.
    if (!FTravail.isEmpty())
        FdmMain.SupprimeFichiers(FTravail, FFichiersRecus);
}

// The mode is needed besides the kind because only 1, 4 and 7 have a text for reception, and only
// 2, 3, 5, 6 and 8 for transfer. Other pairs give an empty text.
QString TransfertSupportData::MessageFin(int Mode, int Type)
{
    if (Mode == 0) {
        switch (Type) {
        case 1: return QStringLiteral("Réception saisie terminée.");
        case 4: return QStringLiteral("Réception modification du C.A. terminée.");
        case 7: return QStringLiteral("Réception modification des A.C. terminée.");
        default: return {};
        }
    }
    switch (Type) {
    case 2:
        return QStringLiteral("Transfert de l'accord saisie terminé.\nAttention, de ne pas oublier de réceptionner "
                              "l'accord saisie dans le SACD, si vous ne voulez pas vous retrouver dans une situation "
                              "de blocage.");
    case 3: return QStringLiteral("Transfert résultat du C.A. terminé.");
    case 5: return QStringLiteral("Transfert accord modification du C.A. terminé.");
    case 6: return QStringLiteral("Transfert résultat des A.C. terminé.");
    case 8: return QStringLiteral("Transfert accord modification des A.C. terminé.");
    default: return {};
    }
}

void TransfertSupportData::Etape_(const QString &Texte)
{
    if (Etape)
        Etape(Texte);
}

bool TransfertSupportData::EffectuerTransfert(int Type, const QString &Dossier, const QString &EtabSACD)
{
    WaitCursor wait;
    // The folder carries the attached establishment's number, not this one's, so that
    // establishment finds the answer by building the path from its own number.
    const QString destination = SousDossierTransfert(Dossier, EtabSACD);
    // A folder that cannot be made shows when the answer is written there.
    QDir().mkpath(destination);
    // Kinds 3 and 6 send a single letter in a text file, the agreements a zip of budget lines.
    // Both branches report whether the file is in place, and the status below is changed only if
    // it is.
    const bool ok = Type == 3 || Type == 6 ? EnvoieResultat(Type, destination, EtabSACD)
                                           : EnvoieLignes(Type, destination, EtabSACD);
    if (!ok)
        return false;
    MajStatutTransfert(Type, EtabSACD);
    wait.restore();
    MsgInfo(MessageFin(1, Type));
    return true;
}

// Sends back the lines held here for the attached establishment and the year. The other side
// deletes its own lines of that year and puts these in their place, so what goes out must be the
// complete set.
bool TransfertSupportData::EnvoieLignes(int Type, const QString &Destination, const QString &EtabSACD)
{
    try {
        FdmMain.GetDossierTransfert(FTravail);
    } catch (const VekError &e) {
        Refus(e.message());
        return false;
    }
    const QStringList fichiers{kFichierLignes};
    // Clears a line file left from an earlier run before the table is pointed at the same name.
    FdmMain.SupprimeFichiers(FTravail, fichiers);
    SqlDataSet &lignes = *FTransfert.tqSupportSendLines;
    FTransfert.SetTableDBF(FTransfert.tbSupportSendLines, FTravail, kFichierLignes);
    Etape_(QStringLiteral("Transfert des lignes budgétaires de l'établissement %1").arg(EtabSACD));
    try {
        lignes.close();
        lignes.setParam(QStringLiteral("AEtab"), EtabCourant);
        lignes.setParam(QStringLiteral("AEtabSACD"), EtabSACD);
        // The year limits the answer to the budget in preparation and must match the one in the
        // zip name, since the receiver checks the rows against its own year.
        lignes.setParam(QStringLiteral("AYear"), Annee);
        lignes.open();
    } catch (const VekError &e) {
        Refus(e.message());
        return false;
    }
    // An empty answer would wipe the attached establishment's budget.
    if (lignes.isEmpty()) {
        lignes.close();
        Refus(QStringLiteral("Aucune ligne budgétaire de l'établissement %1 n'a été reçue pour l'exercice %2 : "
                             "l'accord n'est pas envoyé.")
                  .arg(EtabSACD)
                  .arg(Annee));
        return false;
    }
    if (!FTransfert.CopierVersDBF(lignes, FTransfert.tbSupportSendLines,
                                  QStringLiteral("Transfert des lignes budgétaires de %1").arg(EtabSACD))) {
        // A file that was only partly filled must not stay in the work folder.
        FdmMain.SupprimeFichiers(FTravail, fichiers);
        return false;
    }
    return ZipTransfert(FTravail, Destination, fichiers, 0, EtabSACD, NomTypeTransfert(Type), Annee);
}

// Sends the result stored on the pair's row. The file goes straight into the transfer folder
// without a zip, which is where the attached establishment's RecoitResultat looks for it.
bool TransfertSupportData::EnvoieResultat(int Type, const QString &Destination, const QString &EtabSACD)
{
    const QString libelle = Type == 3 ? QStringLiteral("CA") : QStringLiteral("AC");
    Etape_(QStringLiteral("Transfert du fichier de résultat %1").arg(libelle));
    QString transfert, resultatCA, resultatAut;
    try {
        FdmMain.GetEtatSACD(EtabCourant, EtabSACD, transfert, resultatCA, resultatAut);
    } catch (const VekError &e) {
        Refus(e.message());
        return false;
    }
    // Kind 3 takes the first result and kind 6 the second; the same choice decides the key in the
    // file, and the receiver looks for that key.
    const QString valeur = (Type == 3 ? resultatCA : resultatAut).trimmed();
    if (valeur.isEmpty())
        return false;
    const QString fichier = QDir(Destination).filePath(kFichierResultat);
    switch (EcritResultat(fichier, Type == 3 ? QStringLiteral("result_ca") : QStringLiteral("result_ac"), valeur)) {
    case Ecriture::Ecrit:
        return true;
    // No message here: the user has just declined the replacement. Only a failed write goes on to
    // the refusal below.
    case Ecriture::Refuse:
        return false;
    case Ecriture::Echec:
        break;
    }
    Refus(QStringLiteral("Le fichier de résultat %1 ne peut pas être écrit : vérifiez l'espace disponible et les droits "
                         "d'écriture du dossier de transfert.")
              .arg(fichier));
    return false;
}

bool TransfertSupportData::EffectuerReception(int Type, const QString &Dossier, const QString &EtabSACD)
{
    WaitCursor wait;
    const QString source = SousDossierTransfert(Dossier, EtabSACD);
    // Set before the unzip, so that files from an extraction that stopped halfway are removed too.
    FFichiersRecus = FichiersDuType(Type);
    bool ok = DezipperEnsemble(FdmMain, NomZipTransfert(source, EtabSACD, Annee, NomTypeTransfert(Type)), source,
                               FFichiersRecus, kDetail, FTravail);
    // The order is the safeguard: && keeps RecoitEnsemble from writing anything unless the whole
    // set was unzipped and passed its checks.
    ok = ok && ControleEnsemble(Type, EtabSACD) && RecoitEnsemble(Type, EtabSACD);
    // The unpacked files go whether the reception succeeded or not; FTravail is empty only if no
    // work folder was obtained.
    if (!FTravail.isEmpty())
        FdmMain.SupprimeFichiers(FTravail, FFichiersRecus);
    if (!ok)
        return false;
    wait.restore();
    MsgInfo(MessageFin(0, Type));
    return true;
}

// Collects one check for each file the kind brings, then runs them until the first reason for
// refusal. It only reads, so refusing here leaves the database as it was.
bool TransfertSupportData::ControleEnsemble(int Type, const QString &EtabSACD)
{
    const QStringList fichiers = FichiersDuType(Type);
    QList<ControleFichier> controles;
    for (const EtapeReception &etape : EtapesReception()) {
        const QString fichier = QString::fromLatin1(etape.fichier);
        if (!fichiers.contains(fichier))
            continue;
        // COMPTE.DBF is the one step without an ETABLISSEM column, so it gets an empty column
        // name. The others pass EtabSACD as the number expected there, which catches a set that
        // belongs to another establishment.
        const bool etab = etape.champs.contains(QStringLiteral("ETABLISSEM"));
        controles.append({fichier, etape.champs, etab ? QStringLiteral("ETABLISSEM") : QString(), EtabSACD, {}, 0,
                          false});
    }
    // CSTE.DBF has no row in the step list because RecoitIdentite reads it, so its check is added
    // by hand. Its columns must stay in line with kIdentite.
    if (fichiers.contains(QStringLiteral("CSTE.DBF")))
        controles.append({QStringLiteral("CSTE.DBF"),
                          {QStringLiteral("PATRONYME"), QStringLiteral("ADRESSE1"), QStringLiteral("ADRESSE2"),
                           QStringLiteral("CODE_POSTA"), QStringLiteral("VILLE"), QStringLiteral("TELEPHONE"),
                           QStringLiteral("COLLECTIVI"), QStringLiteral("LIB_COL_RA")},
                          QStringLiteral("ETABLISSEM"), EtabSACD, {}, 0, true});
    for (const ControleFichier &controle : std::as_const(controles)) {
        const QString raison = ControleFichierRecu(FTravail, controle);
        if (!raison.isEmpty()) {
            Refus(raison);
            return false;
        }
    }
    return true;
}

// Writes the checked set. Kinds 1 and 4 bring the whole budget; kind 7 brings only step 0, the
// lines, and leaves the other tables alone.
bool TransfertSupportData::RecoitEnsemble(int Type, const QString &EtabSACD)
{
    const bool ensemble = Type == 1 || Type == 4;
    try {
        // Opened before the first delete, so the work on all the tables falls within it; a step
        // that returns false leaves the block without calling Valide().
        UniteReception unite(FdmMain);
        if (!RecoitFichier(0, EtabSACD))
            return false;
        if (ensemble) {
            for (int etape = 1; etape < kPremiereEtapeMarches; ++etape) {
                // The identity has no step of its own and is taken in just before CHAPITRE.DBF,
                // step 4. A change in the list's order moves this point as well.
                if (etape == 4 && !RecoitIdentite(EtabSACD))
                    return false;
                if (!RecoitFichier(etape, EtabSACD))
                    return false;
            }
            // An attached establishment kept in this database too keeps its own procurement.
            if (!FTransfert.EtablissementExiste(EtabSACD)) {
                const QVariantMap cle{{QStringLiteral("AEtabSACD"), EtabSACD}};
                // Both deletes come before either copy. Nomenclatures are deleted first and copied
                // last, step 8 after step 7, so at no moment do they refer to a heading that is
                // absent.
                if (!FTransfert.ExecuteDelete(QString::fromLatin1(kSupprimeNomenclatures), cle)
                    || !FTransfert.ExecuteDelete(QString::fromLatin1(kSupprimeRubriques), cle)
                    || !RecoitFichier(kPremiereEtapeMarches, EtabSACD)
                    || !RecoitFichier(kPremiereEtapeMarches + 1, EtabSACD))
                    return false;
            }
        }
        MajStatutTransfert(Type, EtabSACD);
        unite.Valide();
        return true;
    } catch (const VekError &e) {
        Refus(e.message());
        return false;
    }
}

// Takes in one file of the list: prepares the select, deletes the rows it replaces, then copies.
// Deleting first means that receiving the same set twice leaves one copy of the rows, not two.
bool TransfertSupportData::RecoitFichier(int Etape, const QString &EtabSACD)
{
    const EtapeReception &etape = EtapesReception().at(Etape);
    TQueryDBF &requete = FTransfert.*etape.requete;
    FTransfert.SetQueryDBF(requete, FTravail, Selection(etape));
    const QVariantMap valeurs{{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AEtabSACD"), EtabSACD}};
    // Only the parameters present in this select are set, either one or none; both values are at
    // hand under their names.
    for (const QString &nom : requete.paramNames())
        requete.setParam(nom, valeurs.value(nom));
    // The delete gets both values even when its text uses only :AEtabSACD, as for chapitres_sacd.
    if (etape.suppression && !FTransfert.ExecuteDelete(QString::fromLatin1(etape.suppression), valeurs))
        return false;
    Etape_(QString::fromUtf8(etape.texte));
    return FTransfert.CopierVersTable(requete, *(FTransfert.*etape.table), QString::fromUtf8(etape.texte),
                                      Progression);
}

// Updates the existing etab_sacd row of the pair from CSTE.DBF instead of deleting and inserting,
// so the row's status and results are kept.
bool TransfertSupportData::RecoitIdentite(const QString &EtabSACD)
{
    const QString texte = QStringLiteral("Réception des paramètres");
    Etape_(texte);
    TQueryDBF &identite = FTransfert.tqSupportReceiptCSTE;
    FTransfert.SetQueryDBF(identite, FTravail, QString::fromLatin1(kIdentite));
    // Releases the query's result on each way out, whether the update succeeds or an exception is
    // caught below.
    const auto liberation = qScopeGuard([&identite] { identite.releaseResult(); });
    // Left the parameter of kMajIdentite, right the DBF field. They differ where the name is
    // longer than the ten characters a DBF field allows: CODE_POSTAL is read from CODE_POSTA and
    // COLLECTIVITE_RAT from COLLECTIVI.
    static const char *const colonnes[][2] = {
        {"PATRONYME", "PATRONYME"}, {"ADRESSE1", "ADRESSE1"},      {"ADRESSE2", "ADRESSE2"},
        {"CODE_POSTAL", "CODE_POSTA"}, {"VILLE", "VILLE"},          {"TELEPHONE", "TELEPHONE"},
        {"COLLECTIVITE_RAT", "COLLECTIVI"}, {"LIB_COL_RAT", "LIB_COL_RA"},
    };
    try {
        identite.open();
        // Only the first row is used, since the update concerns a single establishment.
        identite.first();
        QVariantMap valeurs{{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AEtabSACD"), EtabSACD}};
        for (const auto &colonne : colonnes)
            valeurs.insert(QString::fromLatin1(colonne[0]),
                           DataModuleHelpers::TrimRight(identite.value(QString::fromLatin1(colonne[1])).toString()));
        ExecuteRequete(*FTransfert.tqInsertion, QString::fromLatin1(kMajIdentite), valeurs);
        return true;
    } catch (const VekError &e) {
        Refus(QStringLiteral("Impossible de \"%1\" : %2").arg(texte, FilterMessage(e.message())));
        return false;
    }
}

// Records the kind as text on the row joining the two establishments, so each attached
// establishment keeps its own last exchange. Errors are logged and shown here and come back as
// false, not as an exception.
bool TransfertSupportData::MajStatutTransfert(int Type, const QString &EtabSACD)
{
    try {
        // A count of 0 means that no row joins this pair; it is turned into an exception so that
        // it is logged and shown like a database error.
        if (ExecuteRequete(*FTransfert.tqInsertion, QString::fromLatin1(kMajStatut),
                           {{QStringLiteral("ACode"), QString::number(Type)},
                            {QStringLiteral("AEtab"), EtabCourant},
                            {QStringLiteral("AEtabSACD"), EtabSACD}})
            == 0)
            throw DatabaseError(QStringLiteral("L'établissement %1 n'est pas rattaché à %2.").arg(EtabSACD, EtabCourant));
        DataModuleHelpers::LogInfo(QStringLiteral("Mise à jour de l'établissement SACD %1 réussie").arg(EtabSACD), kDetail);
        return true;
    } catch (const VekError &e) {
        const QString message = QStringLiteral("Mise à jour de l'établissement SACD %1 impossible").arg(EtabSACD);
        DataModuleHelpers::LogError(message, e.message());
        MsgError(message);
        return false;
    }
}

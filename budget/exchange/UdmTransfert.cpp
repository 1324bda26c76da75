/*
 * Holds the queries, tables and stored procedure that move an establishment's budget data to and
 * from DBF exchange files, and prints the transferred lines. The constructor creates them all and
 * registers the print function for other windows; the destructor withdraws it. Copies go through
 * BatchMoveDataSet in both directions, and their failures are shown, logged and turned into false,
 * so a caller has to test each step. Callers set the parameters of the sending queries before a
 * copy.
 */
#include "UdmTransfert.h"

#include "DataSetPipeline.h"
#include "ExchangeServices.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "SqlStoredProc.h"
#include "SqlTable.h"
#include "Tools.h"
#include "ViewTransfertReport.h"

#include <QScopeGuard>

TdmTransfert *dmTransfert = nullptr;

namespace {

const char kSendLines[] = "select * from lignes_budgetaires where etablissement_id = :AEtab";
const char kSendReserves[] = "select * from reserves where etablissement_id = :AEtab";
const char kSendRoulements[] = "select * from roulements where etablissement_id = :AEtab";
const char kSendCumuls[] = "select * from cumuls where etablissement_id = :AEtab";
const char kSendCSTE[] =
    "select ETABLISSEMENT_ID, PATRONYME, ADRESSE1, ADRESSE2, CODE_POSTAL, VILLE, TELEPHONE, COLLECTIVITE_RAT, "
    "LIB_COL_RAT from ETABLISSEMENTS where etablissement_id = :AEtab";
const char kSendChapitres[] = "select * from chapitres where etablissement_id = :AEtab";
// The exchange files' fields take the names and the order of the columns
// selected, which their readers know as COMPTE_ID, ANNEE, LIBELLE and
// ETABLISSEM, GESTION_ID, LIBELLE.
const char kSendComptes[] = "select COMPTE_ID, ANNEE, LIBELLE from plan_comptes where type_etablissement = :ACFA";
// The null management code (five blanks) is every establishment's own.
const char kSendGestions[] = "select ETABLISSEMENT_ID, GESTION_ID, LIBELLE from code_gestions "
                             "where etablissement_id = :AEtab and gestion_id <> '     '";
const char kSendNomenclatures[] = "select * from nomenclatures_marches where etablissement_id = :AEtab";
const char kSendRubriques[] = "select * from rubriques_marches where etablissement_id = :AEtab";
// Two establishments are involved: etablissement_id is the one that owns the rows, etablissement
// the one the lines belong to. The view query below filters in the same way.
const char kSupportSendLines[] =
    "select * from lignes_transferts where etablissement_id = :AEtab and etablissement = :AEtabSACD "
    "and annee = :AYear";
const char kEtablissement[] = "select count(*) from etablissements where etablissement_id = :AEtab";
const char kViewTransfert[] =
    "select chapitre_id, compte_id, gestion_id, montant, type_chapitre from lignes_transferts "
    "where etablissement_id = :AEtab and etablissement = :AEtabSACD and annee = :AYear "
    "order by type_chapitre, chapitre_id, compte_id, gestion_id";

const QString kDetailSuppression = QStringLiteral("Supression");
const QString kDetailCumuls = QStringLiteral("procédure stockée (transfert SACD)");

// The failure of a copy step: shown with its reason, logged.
void EchecCopie(const QString &prefixe, const QString &etape, const VekError &e)
{
    // The step is put in quotes after the prefix: "Impossible de " and a step named copier give
    // Impossible de "copier". The log takes the raw reason, the box the filtered one.
    const QString message = prefixe + u'"' + etape + u'"';
    DataModuleHelpers::LogError(message, e.message());
    MsgError(message + QStringLiteral("\n") + FilterMessage(e.message()));
}

} // namespace

TdmTransfert::TdmTransfert(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqSACDSendLines = NewQuery(kSendLines);
    tqSACDSendReserves = NewQuery(kSendReserves);
    tqSACDSendRoulements = NewQuery(kSendRoulements);
    tqSACDSendCumuls = NewQuery(kSendCumuls);
    tqSACDSendCSTE = NewQuery(kSendCSTE);
    tqSACDSendCHAPITRE = NewQuery(kSendChapitres);
    tqSACDSendCOMPTE = NewQuery(kSendComptes);
    tqSACDSendGESTION = NewQuery(kSendGestions);
    tqSACDSendNOMENCL = NewQuery(kSendNomenclatures);
    tqSACDSendRUBRIQUE = NewQuery(kSendRubriques);
    tqSupportSendLines = NewQuery(kSupportSendLines);

    tbSupportReceiptLines = NewTable("LIGNES_TRANSFERTS");
    tbSupportReceiptReserves = NewTable("RESERVES");
    tbSupportReceiptRoulements = NewTable("ROULEMENTS");
    tbSupportReceiptCumuls = NewTable("CUMULS");
    tbSupportReceiptCHAPITRE = NewTable("CHAPITRES_SACD");
    tbSupportReceiptCOMPTE = NewTable("PLAN_COMPTES_SACD");
    tbSupportReceiptGESTION = NewTable("CODE_GESTIONS_SACD");
    tbSupportReceiptRUBRIQUE = NewTable("RUBRIQUES_MARCHES");
    tbSupportReceiptNOMENCL = NewTable("NOMENCLATURES_MARCHES");
    tbTemp = NewTable("TEMP");
    tbSACDReceiptLines = NewTable("LIGNES_BUDGETAIRES");

    // These statements start empty; ExecuteDelete, for one, sets its text at each call.
    tqDelete = NewQuery("");
    tqInsertion = NewQuery("");
    tqInsertTemp = NewQuery("");
    tqTravail = NewQuery(kEtablissement);
    spCalculCumuls = FdmMain.CreateStoredProc(QStringLiteral("SPCALCULCUMULS"),
                                              {QStringLiteral("AETAB"), QStringLiteral("AETABSACD"),
                                               QStringLiteral("AYEAR")},
                                              {QStringLiteral("COD_ERROR")}, this);

    tqViewTransfert = NewQuery(kViewTransfert);
    // Neither the pipeline nor its query is handed over: the report works on the pipeline and the
    // pipeline on the query, so the query must outlive both.
    plViewTransfert = new DataSetPipeline(*tqViewTransfert);
    ppReportViewTransfert = new ViewTransfertReport(*plViewTransfert, this);

    // Comes after the data sets have been created as children of this object, which is what the
    // call is given to work from.
    FdmMain.AttachDataSets(this);
    dmTransfert = this;
    // The function captures this object, so it must not stay registered after the object is
    // destroyed.
    ExchangeWindowsRegistry().PrintViewTransfert = [this](const QString &Etab, const QString &EtabSACD, int Annee) {
        PrintViewTransfert(Etab, EtabSACD, Annee);
    };
}

TdmTransfert::~TdmTransfert()
{
    // If a newer module has taken over the global pointer, its registration is left in place.
    if (dmTransfert == this) {
        dmTransfert = nullptr;
        ExchangeWindowsRegistry().PrintViewTransfert = nullptr;
    }
    FdmMain.CloseDataSets(this);
    // The report goes before the pipeline it refers to; the query is a child of this object and is
    // destroyed later by QObject.
    delete ppReportViewTransfert;
    delete plViewTransfert;
}

SqlDataSet *TdmTransfert::NewQuery(const char *sql)
{
    return new SqlDataSet(QString::fromLatin1(sql), this);
}

SqlTable *TdmTransfert::NewTable(const char *name)
{
    return new SqlTable(QString::fromLatin1(name), this);
}

// Only records where the file is; nothing is opened or checked, so the result is always true.
bool TdmTransfert::SetTableDBF(TDbfTable &Dbf, const QString &Folder, const QString &TableName)
{
    Dbf.FilePath = Folder;
    Dbf.TableName = TableName;
    return true;
}

bool TdmTransfert::SetQueryDBF(TQueryDBF &QueryDBF, const QString &Folder, const QString &Sql)
{
    // Closed first, so that the new folder and statement do not meet a result still open from the
    // previous use.
    QueryDBF.close();
    QueryDBF.setTablePath(Folder);
    QueryDBF.setSql(Sql);
    return true;
}

// Runs one deletion with the parameters it actually contains. Names in Params that the statement
// lacks are skipped, so one map can serve several statements. False means that the box has already
// been shown.
bool TdmTransfert::ExecuteDelete(const QString &Statement, const QVariantMap &Params)
{
    try {
        tqDelete->close();
        tqDelete->setSql(Statement);
        for (auto it = Params.cbegin(); it != Params.cend(); ++it)
            if (tqDelete->hasParam(it.key()))
                tqDelete->setParam(it.key(), it.value());
        tqDelete->execSql();
        DataModuleHelpers::LogInfo(QStringLiteral("Succés de \"%1\"").arg(Statement), kDetailSuppression);
        return true;
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("Echec de \"%1\"").arg(Statement), kDetailSuppression);
        MsgError(QStringLiteral("Une erreur est survenue dans la suppression d'enregistrement. Consultez le log pour "
                                "plus de détails.\n")
                 + FilterMessage(e.message()));
        return false;
    }
}

// Succeeds only if the procedure runs without an exception and returns COD_ERROR 0. Unlike the
// copies and deletions it shows no box, so telling the user is up to the caller.
bool TdmTransfert::CalculCumuls()
{
    bool ok = false;
    try {
        spCalculCumuls->setParam(QStringLiteral("AETAB"), EtabCourant);
        spCalculCumuls->setParam(QStringLiteral("AETABSACD"), EtabCourant);
        spCalculCumuls->setParam(QStringLiteral("AYEAR"), AnneeExercice);
        spCalculCumuls->execProc();
        // The output code is read before the close below, which is reached after a failure as
        // well.
        ok = spCalculCumuls->codError() == 0;
    } catch (const VekError &) {
        ok = false;
    }
    spCalculCumuls->close();
    if (ok)
        DataModuleHelpers::LogInfo(QStringLiteral("Succés du calcul des cumuls"), kDetailCumuls);
    else
        DataModuleHelpers::LogError(QStringLiteral("Echec du calcul des cumuls"), kDetailCumuls);
    return ok;
}

bool TdmTransfert::EtablissementExiste(const QString &Etab)
{
    tqTravail->close();
    const DataModuleHelpers::ClosedAfter closing(tqTravail);
    tqTravail->setParam(QStringLiteral("AEtab"), Etab);
    tqTravail->open();
    // A count without grouping always returns one row, so there is no test for an empty result.
    return tqTravail->value(0).toLongLong() > 0;
}

// Sends a query's rows to a DBF table; the query's parameters and the table's path must be set
// beforehand, the latter by SetTableDBF. Etape names the step in the error message.
bool TdmTransfert::CopierVersDBF(SqlDataSet &Query, TDbfTable &Table, const QString &Etape)
{
    try {
        BatchMoveDataSet(Query, Table, nullptr, nullptr);
        return true;
    } catch (const VekError &e) {
        EchecCopie(QStringLiteral("Impossible de "), Etape, e);
        return false;
    }
}

bool TdmTransfert::CopierVersTable(TQueryDBF &Query, SqlTable &Table, const QString &Etape, QProgressBar *Bar,
                                   const QString &Prefixe)
{
    // Declared outside the try, so the result is released after the row reader has been destroyed,
    // whether the copy succeeds or fails.
    const auto liberation = qScopeGuard([&Query] { Query.releaseResult(); });
    try {
        // The selection's rows go straight to the table, without a result file.
        DbfQueryRows rows(Query);
        BatchMoveDataSet(rows, Table, nullptr, Bar);
        return true;
    } catch (const VekError &e) {
        EchecCopie(Prefixe, Etape, e);
        return false;
    }
}

// Leaves the query open, since the report reads its rows while printing; whoever calls this has to
// close it. The result is false when there is nothing to print.
bool TdmTransfert::PrepareViewTransfert(const QString &Etab, const QString &EtabSACD, int Annee)
{
    tqViewTransfert->close();
    tqViewTransfert->setParam(QStringLiteral("AEtab"), Etab);
    tqViewTransfert->setParam(QStringLiteral("AEtabSACD"), EtabSACD);
    tqViewTransfert->setParam(QStringLiteral("AYear"), Annee);
    tqViewTransfert->open();
    // The academy and the year in the heading are those of the current session, not the Etab and
    // Annee that select the lines.
    ppReportViewTransfert->Academie = FdmMain.GetLibelleAcademie(EtabCourant);
    ppReportViewTransfert->Exercice = AnneeExercice;
    ppReportViewTransfert->EtabSACD = DataModuleHelpers::TrimRight(EtabSACD);
    ppReportViewTransfert->DateTravail = DateTravail.date();
    ppReportViewTransfert->setAmountMask(MasqueMontant);
    return !tqViewTransfert->isEmpty();
}

void TdmTransfert::PrintViewTransfert(const QString &Etab, const QString &EtabSACD, int Annee)
{
    // Created before the query is opened, so it is closed after printing, when there are no rows,
    // and when an exception passes through. With no rows, nothing is displayed.
    const DataModuleHelpers::ClosedAfter closing(tqViewTransfert);
    if (PrepareViewTransfert(Etab, EtabSACD, Annee))
        ppReportViewTransfert->print(Report::Screen);
}

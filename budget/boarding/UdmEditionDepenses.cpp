/*
 * Prints piece B4 from the expense queries below and the receipt data sets of TdmEditionRecettes.
 * The constructor wraps each query in a data set and a pipeline, then hands both sides' pipelines
 * to one report. PrintPieceB4 checks the entry, opens receipts and expenses, fills the report's
 * context, prints, and closes everything on each way out. Only master sets are opened here; those
 * needing a code receive the establishment and stay closed. While the object lives, other code can
 * reach it through dmEditionDepenses and the budget documents registry.
 */
#include "UdmEditionDepenses.h"

#include "DataSetPipeline.h"
#include "DocumentServices.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "MessageVek.h"
#include "PieceB4Report.h"
#include "Print.h"
#include "SAHStatus.h"
#include "SqlDataSet.h"
#include "UdmEditionRecettes.h"
#include "UdmMain.h"

#include <QScopeGuard>

using namespace DataModuleHelpers;

// Copied into the report's context each time a print begins, so the value held at that moment is
// the one printed.
QString DestinataireB4;
TdmEditionDepenses *dmEditionDepenses = nullptr;

namespace {

const QString kDetailB4 = QStringLiteral("Edition pièce B4");

// One row for each distinct montant_1: lines (100, 2), (100, 3) and (50, 1) give 100 with 5, and
// 50 with 1.
const char kDepensesPAIR[] =
    "select montant_1, sum(montant_2) as sum from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = 'PAIR' "
    "group by montant_1";
const char kDepensesTRS[] =
    "select libelle, montant_1, montant_2 from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = 'TRS' order by ligne_pcc, ligne_id";
// TXMONTGLOB: TAUX_MONTANT_GLOBAL of the code's first line, 'G' when the
// code was entered as one global amount.
const char kDepensesStd[] =
    "select A.sah_id, B.libelle, A.montant_total, "
    "(select L.taux_montant_global from lignes_sah L where L.etablissement_id = A.etablissement_id "
    "and L.sah_id = A.sah_id and L.montant_2 <> 0 order by L.ligne_pcc, L.ligne_id limit 1) as TXMONTGLOB "
    "from total_sah A, sah_works B "
    "where A.etablissement_id = :AEtab and A.sah_id = B.sah_id and B.type_sah = 'D' "
    "and (B.sah_id = 'FCSH' or B.sah_id = 'RPI') "
    "order by B.pageIndex";
// Same filter and order as the subquery of kDepensesStd, so TXMONTGLOB equals column5 of the first
// row found here. Keep the two in step.
const char kDLinesStd[] =
    "select ligne_pcc as column1, montant_2 as column2, montant_1 as column3, libelle as column4, "
    "taux_montant_global as column5 from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = :sah_id and montant_2 <> 0 "
    "order by ligne_pcc, ligne_id";
// The descending order puts INE before DPE.
const char kDVF[] =
    "select sah_id, montant_total from total_sah "
    "where etablissement_id = :AEtab and (sah_id = 'INE' or sah_id = 'DPE') order by sah_id desc";
// Cut to four decimals: the rounding to the currency's looks no further.
const char kDepensesREPA[] =
    "select truncate(sum(montant_1 * montant_2), 4) as sum from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = 'REPA'";
// The only set here filled by a stored procedure: its columns are decided in the database, not in
// this text.
const char kDepensesPCC[] = "call spprintpcc(:AEtab)";
// The ARN total as Montant_total, the CN total as Montant_total1.
const char kDepensesDCP[] =
    "select A.sah_id, B.libelle, C.montant_total as Montant_total, D.montant_total as Montant_total1 "
    "from total_sah A join sah_works B on B.sah_id = A.sah_id "
    "left outer join total_sah C on C.etablissement_id = A.etablissement_id and C.sah_id = 'ARN' "
    "left outer join total_sah D on D.etablissement_id = A.etablissement_id and D.sah_id = 'CN' "
    "where A.etablissement_id = :AEtab and A.sah_id = 'DCP' and B.type_sah = 'D'";
// The ARN total is repeated on each line. The outer join keeps the lines when there is no ARN row;
// montant_total is then NULL.
const char kDepensesLinesDCP[] =
    "select A.libelle, A.montant_1, A.montant_2, A.ligne_pcc, C.montant_total from lignes_sah A "
    "left outer join total_sah C on C.etablissement_id = A.etablissement_id and C.sah_id = 'ARN' "
    "where A.etablissement_id = :AEtab and A.sah_id = :sah_id "
    "order by A.ligne_pcc, A.ligne_id";
// Takes the codes beginning with DR whose total is not zero; a NULL total fails the comparison too
// and drops the code.
const char kDepensesDRX[] =
    "select A.sah_id, B.libelle, A.montant_total from total_sah A, sah_works B "
    "where A.etablissement_id = :AEtab and A.sah_id = B.sah_id and B.type_sah = 'D' "
    "and A.sah_id like 'DR%' and A.montant_total <> 0 "
    "order by B.pageIndex";
const char kDepensesLinesDRX[] =
    "select libelle, montant_1, montant_2 from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = :sah_id order by ligne_pcc, ligne_id";

// Keeps the recipient printed on the piece and the name of the print job together, so one DocType
// settles both.
struct Destinataire
{
    QString texte;
    QString document;
};

Destinataire DestinatairePour(int DocType)
{
    switch (DocType) {
    case 1: return {QStringLiteral("Pour le C.A."), QStringLiteral("Piece B4-pour CA")};
    case 2: return {QStringLiteral("Pour les A.C."), QStringLiteral("Piece B4-pour AC")};
    // Serves DocType 0 and also any value other than 1 and 2.
    default: return {QStringLiteral("Avant le C.A."), QStringLiteral("Piece B4-avant CA")};
    }
}

} // namespace

TdmEditionDepenses::TdmEditionDepenses(TdmMain &dm, TdmEditionRecettes &recettes, QObject *owner)
    : QObject(owner), FdmMain(dm), FRecettes(recettes)
{
    // Each call appends one pipeline, so a data set's rank among the calls below is its index in
    // FPipelines. The pipelines are held by pointer, so their addresses stay valid as the vector
    // grows.
    const auto dataSet = [this](const char *sql) {
        auto *dataSet = new SqlDataSet(QString::fromLatin1(sql), this);
        FPipelines.push_back(std::make_unique<DataSetPipeline>(*dataSet));
        return dataSet;
    };
    // This order is a contract with the indexes used below: tqGetDVF is created fifth and is
    // therefore pipeline(4). A set inserted in the middle shifts all those after it.
    tqGetDepensesPAIR = dataSet(kDepensesPAIR);
    tqGetDepensesTRS = dataSet(kDepensesTRS);
    tqGetDepensesStd = dataSet(kDepensesStd);
    tqGetDLinesStd = dataSet(kDLinesStd);
    tqGetDVF = dataSet(kDVF);
    tqGetDepensesREPA = dataSet(kDepensesREPA);
    tqGetDepensesPCC = dataSet(kDepensesPCC);
    tqGetDepensesDCP = dataSet(kDepensesDCP);
    tqGetDepensesLinesDCP = dataSet(kDepensesLinesDCP);
    tqGetDepensesDRX = dataSet(kDepensesDRX);
    tqGetDepensesLinesDRX = dataSet(kDepensesLinesDRX);
    const auto pipeline = [this](int i) -> ReportPipeline & { return *FPipelines[std::size_t(i)]; };
    // Filled by position: the nine receipt pipelines first, then the eleven of the expenses, each
    // master before its lines. The receipts object must be built before this one.
    const PieceB4Rows rows{recettes.plGetRecettesStd(), recettes.plGetRecettesLinesStd(),
                           recettes.plGetRecettesVF(), recettes.plGetRecettesLinesVF(),
                           recettes.plGetRecettesRP(),
                           recettes.plGetRecettesARX(), recettes.plGetRecettesLinesARX(),
                           recettes.plGetRecettesRCP(), recettes.plGetRecettesLinesRCP(),
                           pipeline(0), pipeline(1),
                           pipeline(2), pipeline(3),
                           pipeline(4), pipeline(5), pipeline(6),
                           pipeline(7), pipeline(8),
                           pipeline(9), pipeline(10)};
    FReport = new PieceB4Report(rows, this);
    connect(FReport, &Report::beforePrint, this, [this] { FReport->Context.destinataire = DestinataireB4; });
    FdmMain.AttachDataSets(this);
    dmEditionDepenses = this;
    BudgetDocuments &registry = BudgetDocumentsRegistry();
    // Both functions capture this object, which is why the destructor has to clear them.
    registry.ReportSAH = [this]() -> Report & { return *FReport; };
    registry.PrintPieceB4 = [this](int Destination, int DocType, bool NomSaisie) {
        return PrintPieceB4(Destination, DocType, NomSaisie);
    };
}

TdmEditionDepenses::~TdmEditionDepenses()
{
    FdmMain.CloseDataSets(this);
    // If a later instance has taken over the global pointer, its registration is left in place.
    if (dmEditionDepenses == this) {
        dmEditionDepenses = nullptr;
        BudgetDocumentsRegistry().ReportSAH = nullptr;
        BudgetDocumentsRegistry().PrintPieceB4 = nullptr;
    }
}

Report &TdmEditionDepenses::ppReportSAH() const
{
    return *FReport;
}

QList<SqlDataSet *> TdmEditionDepenses::DataSets() const
{
    // A data set missing from this list would get no establishment and would not be closed after
    // printing.
    return {tqGetDepensesPAIR, tqGetDepensesTRS, tqGetDepensesStd, tqGetDLinesStd, tqGetDVF, tqGetDepensesREPA,
            tqGetDepensesPCC, tqGetDepensesDCP, tqGetDepensesLinesDCP, tqGetDepensesDRX, tqGetDepensesLinesDRX};
}

void TdmEditionDepenses::OpenDataSets()
{
    // All sets are closed and given their establishment before any is opened, so the detail sets
    // are ready when the first master row is read.
    for (SqlDataSet *dataSet : DataSets()) {
        dataSet->close();
        dataSet->setParam(QStringLiteral("AEtab"), EtabCourant);
    }
    // Eight of the eleven sets. The other three, the lines of Std, DCP and DRX, also need :sah_id,
    // known only once their master stands on a row.
    for (SqlDataSet *master : {tqGetDepensesPAIR, tqGetDepensesTRS, tqGetDepensesStd, tqGetDVF, tqGetDepensesREPA,
                               tqGetDepensesPCC, tqGetDepensesDCP, tqGetDepensesDRX})
        master->open();
}

void TdmEditionDepenses::CloseDataSets()
{
    for (SqlDataSet *dataSet : DataSets())
        dataSet->close();
}

void TdmEditionDepenses::ReadContext(int DocType)
{
    PieceB4Context &c = FReport->Context;
    const QString &etab = EtabCourant;
    c.academie = FdmMain.GetLibelleAcademie(etab);
    c.ministere = FdmMain.GetNomMinistere(etab);
    c.etablissement = etab;
    c.libelle = LibelleEtabCourant;
    c.adresse = FdmMain.GetAdresse(etab);
    c.codePostal = FdmMain.GetCodePostal(etab);
    c.ville = FdmMain.GetVille(etab);
    c.telephone = FdmMain.GetTelephone(etab);
    // The last two arguments receive the code and the label.
    FdmMain.GetCollectiviteRattachement(etab, c.collectiviteCode, c.collectiviteLibelle);
    c.exercice = AnneeExercice;
    c.decimales = FdmMain.GetNbDecimales();
    c.outreMer = CodeMetropole == u'T';
    // The global is set as well as the context, because the beforePrint handler overwrites the
    // context with it.
    DestinataireB4 = DestinatairePour(DocType).texte;
    c.destinataire = DestinataireB4;
    // Set again for each print, so the report follows the current MasqueMontant.
    FReport->setAmountMask(MasqueMontant);
}

bool TdmEditionDepenses::PrintPieceB4(int Destination, int DocType, bool NomSaisie)
{
    WaitCursor wait;
    // Declared before the first return and outside the try, so the sets are closed after a missing
    // entry, a cancelled dialog, a success or an error alike.
    const auto closing = qScopeGuard([this] {
        FRecettes.CloseDataSets();
        CloseDataSets();
    });
    if (!IsSAHSaisi(FdmMain, true))
        return false;
    // NomSaisie changes only the job's name; the recipient printed still follows DocType.
    const QString document = NomSaisie ? QStringLiteral("Sah-Saisie") : DestinatairePour(DocType).document;
    LogInfo(QStringLiteral("Edition de B4"), kDetailB4);
    try {
        // Opening is inside the try: a query that fails ends in the message below and a false
        // result, not in a half-filled piece.
        FRecettes.OpenDataSets();
        OpenDataSets();
        ReadContext(DocType);
        FReport->setDocumentName(document);
        // The print dialog and the preview are the user's: no hourglass over them.
        wait.restore();
        // Any destination other than the printer is shown on screen, without the printing notice.
        if (Destination != Report::Printer)
            return FReport->print(Report::Screen);
        ShowImpression(QStringLiteral("B4"));
        // If print throws, this guard runs before the catch block, so the notice is gone when the
        // error message appears.
        const auto notice = qScopeGuard([] { HideImpression(); });
        return FReport->print(Report::Printer);
    } catch (const VekError &e) {
        // The error may have come before the first restore, while the sets were opening.
        wait.restore();
        // The log keeps the full error text; the user is shown the filtered one.
        LogError(QStringLiteral("Impossible d'éditer la pièce B4"), kDetailB4 + QStringLiteral(" : ") + e.message());
        MsgError(QStringLiteral("Impossible d'éditer la pièce B4.\n") + FilterMessage(e.message()));
        return false;
    }
}

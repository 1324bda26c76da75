/*
 * Prints the general budget pieces: it owns their data sets, the report that walks them and the
 * annexes of the attached establishments. A print reopens the data sets for the current
 * establishment and year, fills the report's Context from them and from the main module, names the
 * recipient, runs the report and closes everything. The order matters, since the context takes its
 * section figures from a data set that must already be open. The working capital is the exception:
 * it is read through a callback while the footer prints. Other code reaches the module through
 * functions placed in the documents registry.
 */
#include "UdmPrintB1.h"

#include "AnnexesSacd.h"
#include "DataSetPipeline.h"
#include "DocumentServices.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "SqlDataSet.h"
#include "UdmMain.h"
#include "UdmPrintB14B7.h"
#include "WaitCursor.h"

#include <QScopeGuard>

// Set by PrintPiecesGenerales and copied into the report's context as the run starts.
QString DestinatairePieces;
// Read by ReadContext to decide whether the voted columns show, so it must be set before the print
// is asked for.
QChar PhaseEditionSACD;
// The module built last; its destructor clears the pointer only if it still designates that
// module.
TdmPrintB1 *dmPrintB1 = nullptr;

namespace {

// Own rows have ETABLISSEMENT null or blank, alike: they come before the
// attached establishments' received rows.
const char kReserves[] =
    "select * from reserves where etablissement_id = :AEtab order by coalesce(etablissement, ''), print";
// The establishment's own row (eight blanks) first.
const char kRoulements[] = "select * from roulements where etablissement_id = :AEtab order by etablissement";
const char kCumulStd[] = "select sum(sec1_cours), sum(sec1_prepa) from cumuls where etablissement_id = :AEtab";
const char kCumulCapital[] = "select sum(sec2_cours), sum(sec2_prepa) from cumuls where etablissement_id = :AEtab";
const char kCumulTotal[] =
    "select sum(sec1_cours + sec2_cours), sum(sec1_prepa + sec2_prepa), sum(exc_cours), sum(exc_prepa) "
    "from cumuls where etablissement_id = :AEtab";
// An inner join: without a row in both tables for the establishment, the deliberation has no data.
const char kDeliberation[] =
    "select A.*, B.NOM_CHEF_ETAB from conseil_administration A, etablissements B "
    "where A.etablissement_id = :AEtab and B.etablissement_id = A.etablissement_id";

// The attached establishments printed in the working-capital footer.
constexpr int kRattachesImprimes = 4;

// Lets one loop serve statements with different parameters: the reserves take only AEtab, while
// the spPrintBX calls also take a year and a type.
void SetParamIfAny(SqlDataSet &dataSet, const QString &name, const QVariant &value)
{
    if (dataSet.hasParam(name))
        dataSet.setParam(name, value);
}

} // namespace

TdmPrintB1::TdmPrintB1(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqB1Reserves = NewDataSet(kReserves);
    tqRoulements = NewDataSet(kRoulements);
    tqB1DepensesStd = NewDataSet("CALL spprintB1(:AEtab, :AYear, 'D', 0)");
    tqB1DepensesCapital = NewDataSet("CALL spprintB1(:AEtab, :AYear, 'D', 1)");
    tqB1RecettesStd = NewDataSet("CALL spprintB1(:AEtab, :AYear, 'R', 0)");
    tqB1RecettesCapital = NewDataSet("CALL spprintB1(:AEtab, :AYear, 'R', 1)");
    tqCalculCumulStd = NewDataSet(kCumulStd);
    tqCalculCumulCapital = NewDataSet(kCumulCapital);
    tqCalculCumulTotal = NewDataSet(kCumulTotal);
    tqB1_6 = NewDataSet(kDeliberation);
    tqB2 = NewDataSet("CALL spPrintBX(:AEtab, :AYear, 'G', 'D', :AType_etablissement)");
    tqB3 = NewDataSet("CALL spPrintBX(:AEtab, :AYear, 'G', 'R', :AType_etablissement)");
    tqB5 = NewDataSet("CALL spPrintBX(:AEtab, :AYear, 'S', 'D', :AType_etablissement)");
    tqB6 = NewDataSet("CALL spPrintBX(:AEtab, :AYear, 'S', 'R', :AType_etablissement)");
    tqB8 = NewDataSet("CALL spPrintBX(:AEtab, :AYear, 'Z', 'D', :AType_etablissement)");
    tqB9 = NewDataSet("CALL spPrintBX(:AEtab, :AYear, 'Z', 'R', :AType_etablissement)");
    tqBV_6 = NewDataSet("CALL spPrintBV(:AEtab, :AYear, '6.')");
    tqBV_7 = NewDataSet("CALL spPrintBV(:AEtab, :AYear, '7.')");
    tqBV_D = NewDataSet("CALL spPrintBV(:AEtab, :AYear, 'D.')");
    tqBV_R = NewDataSet("CALL spPrintBV(:AEtab, :AYear, 'R.')");

    // Each pipeline is held through a unique_ptr, so its address stays valid when FPipelines
    // grows; the report keeps those addresses for its whole life.
    const auto pipeline = [this](SqlDataSet *dataSet) {
        FPipelines.push_back(std::make_unique<DataSetPipeline>(*dataSet));
        return FPipelines.back().get();
    };
    // Filled by position, in the order the report expects: expenses before receipts, and the first
    // section before the capital one.
    const PiecesGeneralesRows rows{
        *pipeline(tqB1Reserves),
        {pipeline(tqB1DepensesStd), pipeline(tqB1DepensesCapital), pipeline(tqB1RecettesStd), pipeline(tqB1RecettesCapital)},
        *pipeline(tqB1_6),
        {pipeline(tqB2), pipeline(tqB3), pipeline(tqB5), pipeline(tqB6), pipeline(tqB8), pipeline(tqB9)},
        {pipeline(tqBV_6), pipeline(tqBV_7), pipeline(tqBV_D), pipeline(tqBV_R)},
    };
    ppReportAutonome = new PiecesGeneralesReport(rows, this);
    // Runs when the footer prints and not here, so it reads the establishment that is current at
    // that moment.
    ppReportAutonome->Context.fondsRoulement = [this] { return SetFondsRoulement(); };
    FAnnexes = std::make_unique<AnnexesSacd>(*this, ppReportAutonome->SectionSACD(), ppReportAutonome->Context);
    connect(ppReportAutonome, &Report::beforePrint, this, &TdmPrintB1::ppReportAutonomeBeforePrint);

    FdmMain.AttachDataSets(this);
    // Pieces B14 and B7 go with the general pieces, among the program's twelve modules.
    new TdmPrintB14B7(FdmMain, this);
    dmPrintB1 = this;
    BudgetDocuments &registry = BudgetDocumentsRegistry();
    // These functions capture this module, so they must not stay in the registry after it; the
    // destructor removes them.
    registry.ReportAutonome = [this]() -> Report & { return *ppReportAutonome; };
    registry.PrintPiecesGenerales = [this](int Destination, QWidget *PrintNotice, int DocType) {
        PrintPiecesGenerales(Destination, PrintNotice, DocType);
    };
    registry.ExportFPB1 = [this](const QString &Folder) { ExportFPB1(Folder); };
    registry.ExportFDVP = [this](const QString &Folder) { ExportFDVP(Folder); };
}

TdmPrintB1::~TdmPrintB1()
{
    FdmMain.CloseDataSets(this);
    // If another module has been built since, the registry entries are its own and must stay.
    if (dmPrintB1 == this) {
        dmPrintB1 = nullptr;
        BudgetDocumentsRegistry().ReportAutonome = nullptr;
        BudgetDocumentsRegistry().PrintPiecesGenerales = nullptr;
        BudgetDocumentsRegistry().ExportFPB1 = nullptr;
        BudgetDocumentsRegistry().ExportFDVP = nullptr;
    }
}

// The data set becomes a child of this module, which deletes it; no caller has to.
SqlDataSet *TdmPrintB1::NewDataSet(const char *sql)
{
    return new SqlDataSet(QString::fromLatin1(sql), this);
}

// The data sets behind the report's pieces, opened and closed together. The working capital and
// the sums are left out because their own readers open them; CloseDataSets adds them by name.
QList<SqlDataSet *> TdmPrintB1::PrintDataSets() const
{
    return {tqB1Reserves, tqB1DepensesStd, tqB1DepensesCapital, tqB1RecettesStd, tqB1RecettesCapital, tqB1_6,
            tqB2, tqB3, tqB5, tqB6, tqB8, tqB9, tqBV_6, tqBV_7, tqBV_D, tqBV_R};
}

// Every data set is read again with the parameters of this print: nothing
// from an earlier print, or one that failed, is reused.
void TdmPrintB1::OpenDataSets()
{
    for (SqlDataSet *dataSet : PrintDataSets())
        Reopened(*dataSet);
}

// Closes before setting the parameters, so that the new ones take effect on opening, then returns
// to the first row.
SqlDataSet &TdmPrintB1::Reopened(SqlDataSet &dataSet)
{
    dataSet.close();
    SetParamIfAny(dataSet, QStringLiteral("AEtab"), EtabCourant);
    SetParamIfAny(dataSet, QStringLiteral("AYear"), AnneeExercice);
    SetParamIfAny(dataSet, QStringLiteral("AType_etablissement"), QString(TypeSACDEtabCourant));
    dataSet.open();
    dataSet.first();
    return dataSet;
}

void TdmPrintB1::CloseDataSets()
{
    for (SqlDataSet *dataSet : PrintDataSets())
        dataSet->close();
    for (SqlDataSet *dataSet : {tqRoulements, tqCalculCumulStd, tqCalculCumulCapital, tqCalculCumulTotal})
        dataSet->close();
    FAnnexes->Close();
}

CumulsSacd TdmPrintB1::ReadCumuls()
{
    const auto open = [](SqlDataSet *dataSet) -> const SqlDataSet & {
        dataSet->close();
        dataSet->setParam(QStringLiteral("AEtab"), EtabCourant);
        dataSet->open();
        return *dataSet;
    };
    // A sum over no row is NULL, read as 0.
    CumulsSacd c;
    const SqlDataSet &std = open(tqCalculCumulStd);
    c.sec1Cours = std.field(0).asMontant();
    c.sec1Prepa = std.field(1).asMontant();
    const SqlDataSet &capital = open(tqCalculCumulCapital);
    c.sec2Cours = capital.field(0).asMontant();
    c.sec2Prepa = capital.field(1).asMontant();
    const SqlDataSet &total = open(tqCalculCumulTotal);
    // Fields 0 and 1 of this statement are the sums of both sections; the exc_ sums come third and
    // fourth.
    c.excCours = total.field(2).asMontant();
    c.excPrepa = total.field(3).asMontant();
    return c;
}

// Needs OpenDataSets to have run. The report is kept from one print to the next, so each value is
// assigned again, including those that hide a part.
void TdmPrintB1::ReadContext()
{
    PiecesContext &context = ppReportAutonome->Context;
    const QString &etab = EtabCourant;
    context.identite = ReadPieceIdentity(FdmMain, etab, LibelleEtabCourant, AnneeExercice);

    const QChar statut = FdmMain.GetStatutJuridique(etab);
    const QString resultatCA = FdmMain.GetResultat(etab, 0);
    context.votesVisibles = VotesVisibles(statut, resultatCA, PhaseEditionSACD);
    context.lignesSacd = LignesSacdVisibles(statut);
    // Resets the sums to zero for any other establishment, so that those of an earlier print do
    // not remain.
    context.cumuls = context.lignesSacd ? ReadCumuls() : CumulsSacd();
    // The four forecast calls carry the same section figures; the capital
    // call always has its one row.
    tqB1DepensesCapital->first();
    context.figures = ReadSectionFigures(*tqB1DepensesCapital);
    ppReportAutonome->PieceB1_6().setVisible(DeliberationVisible(statut, resultatCA));
    FAnnexes->Prepare(statut);
}

void TdmPrintB1::PrintPiecesGenerales(int Destination, QWidget *PrintNotice, int DocType)
{
    Q_UNUSED(PrintNotice);
    // A flag left by an earlier preview must not count this print as done.
    IsPiecesImprimees = false;
    WaitCursor wait;
    // Set before the opening, so the data sets are closed on each way out: a failure while
    // opening, the early return below or the normal end.
    const auto closing = qScopeGuard([this] { CloseDataSets(); });
    OpenDataSets();
    ReadContext();

    switch (DocType) {
    case 0:
        DestinatairePieces = QStringLiteral("Avant le C.A.");
        ppReportAutonome->setDocumentName(QStringLiteral("Pieces generales-avant CA"));
        break;
    case 1:
        DestinatairePieces = QStringLiteral("Pour le C.A.");
        ppReportAutonome->setDocumentName(QStringLiteral("Pieces generales-pour CA"));
        break;
    case 2:
        DestinatairePieces = QStringLiteral("Pour les A.C.");
        ppReportAutonome->setDocumentName(QStringLiteral("Pieces generales-pour AC"));
        break;
    // Any other type keeps the recipient and the document name already in place.
    default:
        break;
    }

    // For any other destination nothing prints, and IsPiecesImprimees stays false because the
    // report's beforePrint is not reached.
    if (Destination != Report::Printer && Destination != Report::Screen)
        return;
    // The print dialog and the preview are the user's: no hourglass over them.
    wait.restore();
    // The rows must stay open for the whole run; the guard closes them once print has returned.
    ppReportAutonome->print(Destination == Report::Printer ? Report::Printer : Report::Screen);
}

// Reads the footer's columns afresh. With a blank row followed by six attached establishments, it
// returns the own column and the first four attached ones by code; the other two are not read.
FondsRoulementPiece TdmPrintB1::SetFondsRoulement()
{
    tqRoulements->close();
    tqRoulements->setSql(QString::fromLatin1(kRoulements));
    tqRoulements->setParam(QStringLiteral("AEtab"), EtabCourant);
    const DataModuleHelpers::ClosedAfter closing(tqRoulements);
    tqRoulements->open();

    const auto column = [this](const QString &titre) {
        return ColonneFondsRoulement{titre, tqRoulements->field(QStringLiteral("CREDIT_COMPTE")).asMontant(),
                                     tqRoulements->field(QStringLiteral("DEBIT_COMPTE")).asMontant(),
                                     tqRoulements->field(QStringLiteral("DEPOT_COMPTE")).asMontant()};
    };
    FondsRoulementPiece piece;
    tqRoulements->first();
    // The own row is recognised by its blank code and can only come first, given the sort. When it
    // is absent nothing is skipped, and the first row already counts as an attached establishment.
    if (!tqRoulements->eof() && tqRoulements->field(QStringLiteral("ETABLISSEMENT")).asString().trimmed().isEmpty()) {
        piece.etablissement = column({});
        tqRoulements->next();
    }
    for (; !tqRoulements->eof() && piece.rattaches.size() < kRattachesImprimes; tqRoulements->next())
        piece.rattaches.append(column(
            QStringLiteral("SACD: ") + DataModuleHelpers::TrimRight(tqRoulements->field(QStringLiteral("ETABLISSEMENT")).asString())));
    return piece;
}

// Called by the report's beforePrint signal, after PrintPiecesGenerales has chosen the recipient.
// The flag is set here so that a print that fails during preparation does not count as done.
void TdmPrintB1::ppReportAutonomeBeforePrint()
{
    ppReportAutonome->Context.destinataire = DestinatairePieces;
    IsPiecesImprimees = true;
}

// One call lends the master's printer setup to the report, a later one with restore set ends the
// loan, and the two must be paired. The master is ignored when restoring; without one, the first
// call does nothing.
void TdmPrintB1::SharePrinterSetup(Report &report, const Report *master, bool restore)
{
    if (restore)
        report.endBorrowedPrinterSetup();
    else if (master)
        report.borrowPrinterSetup(*master);
}

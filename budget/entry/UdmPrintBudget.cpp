/*
 * Prepares, runs and closes the budget and balance reports. PrepareBudget turns the public
 * selection fields into statements and parameters; when the report opens its body,
 * OpenChapitresForReport fills the work tables, opens the chapter rows and adds up the totals.
 * Account and code rows follow in batches, tied to their parents by row number. Callers set the
 * fields, call PrepareBudget, then a print method; a field changed after PrepareBudget leaves the
 * statements as they were.
 */
#include "UdmPrintBudget.h"

#include "BalanceReport.h"
#include "BatchedKeyedPipeline.h"
#include "BudgetReport.h"
#include "DataSetPipeline.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "ListReport.h"
#include "Print.h"
#include "SqlDataSet.h"
#include "UdmMain.h"
#include "VekError.h"

#include <QScopeGuard>

// Points to the instance built last, until that one is destroyed.
TdmPrintBudget *dmPrintBudget = nullptr;

namespace {

const char kRemplitChapitres[] = "CALL spprintbudgetchapitre(:AETAB,:AYEAR,:ACURRENTYEAR)";
const char kRemplitChapitresProvisoires[] = "CALL spprintbudgetprovchapitre(:AETAB,:AYEAR,:ACURRENTYEAR)";
// The work table is read explicitly in the report's order: type, service,
// chapter, in which its rows are numbered.
const char kChapitresTous[] = "SELECT * FROM __ma_BudChap ORDER BY ARANG";
const char kChapitresUn[] =
    "SELECT * FROM __ma_BudChap WHERE ATYPECHAPITRE = :ATYPECHAPITRE AND ACHAP = :ACHAP ORDER BY ARANG";
const char kChapitresDepenses[] = "SELECT * FROM __ma_BudChap WHERE ATYPECHAPITRE = 'D' ORDER BY ARANG";
const char kChapitresRecettes[] = "SELECT * FROM __ma_BudChap WHERE ATYPECHAPITRE = 'R' ORDER BY ARANG";

// The account and code rows of the printed chapters go to work tables, in the
// report's order, and the report reads them forward a batch at a time. Each
// row holds the number (ARANG) of its parent's row: an account row its
// chapter's, a code row its account's.
const char kRemplitComptes[] =
    "CALL REMPLIT_BUDCOMPTES(:AETAB,:AYEAR,:ACURRENTYEAR,:ATYPE_ETABLISSEMENT,:APROVISOIRE,:ASELTYPE,:ASELCHAP)";
const char kRemplitGestions[] =
    "CALL REMPLIT_BUDGESTIONS(:AETAB,:AYEAR,:ACURRENTYEAR,:APROVISOIRE,:ASELTYPE,:ASELCHAP)";
// A read starts after the row number given and takes at most the batch size put in place of %1:
// with a size of 2000, the read after row 2000 begins at the first number above 2000.
const char kComptes[] = "SELECT * FROM __ma_BudComptes WHERE ARANG > :ARANG ORDER BY ARANG LIMIT %1";
const char kGestions[] = "SELECT * FROM __ma_BudGestions WHERE ARANG > :ARANG ORDER BY ARANG LIMIT %1";
const char kEquilibre[] = "CALL spPrintB1Equilibre(:AEtab, :AYear)";

// Sets the parameters the statement has among the working establishment and
// the two years.
void SetYearParams(SqlDataSet &dataSet)
{
    // The presence of each name is checked because the statements differ: the chapter procedures
    // take all three values, while the selects on __ma_BudChap take none of them.
    const QList<std::pair<const char *, QVariant>> values{
        {"AETAB", EtabCourant}, {"AYEAR", AnneeExercice}, {"ACURRENTYEAR", AnneeEnCours}};
    for (const auto &[name, value] : values)
        if (dataSet.hasParam(QString::fromLatin1(name)))
            dataSet.setParam(QString::fromLatin1(name), value);
}

} // namespace

TdmPrintBudget::TdmPrintBudget(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqChapitres = new SqlDataSet(QString::fromLatin1(kChapitresTous), this);
    tqComptes = new SqlDataSet(this);
    tqGestions = new SqlDataSet(this);
    spRemplitComptes = new SqlDataSet(QString::fromLatin1(kRemplitComptes), this);
    spRemplitGestions = new SqlDataSet(QString::fromLatin1(kRemplitGestions), this);
    tqEquilibre = new SqlDataSet(QString::fromLatin1(kEquilibre), this);
    spRemplitChapitres = new SqlDataSet(QString::fromLatin1(kRemplitChapitres), this);

    plChapitres = std::make_unique<DataSetPipeline>(*tqChapitres);
    // ARANG is the key the batches advance on; the second column holds the parent's row number.
    plComptes = std::make_unique<BatchedKeyedPipeline>(*tqComptes, QStringLiteral("ARANG"), QStringLiteral("ARANGCHAP"));
    plGestions =
        std::make_unique<BatchedKeyedPipeline>(*tqGestions, QStringLiteral("ARANG"), QStringLiteral("ARANGCOMPTE"));
    plEquilibre = std::make_unique<DataSetPipeline>(*tqEquilibre);

    ppReportBudget = new BudgetReport(*plChapitres, *plComptes, *plGestions, this);
    // A chapter row with ARANG 12 gets the account rows whose ARANGCHAP is 12; the second link
    // leads from an account to its codes in the same way.
    ppReportBudget->Comptes().linkParameter(QStringLiteral("ARANGCHAP"), QStringLiteral("ARANG"));
    ppReportBudget->Gestions().linkParameter(QStringLiteral("ARANGCOMPTE"), QStringLiteral("ARANG"));
    ppReportBudget->setDocumentName(QStringLiteral("Budget-Visualisation"));
    // Filling the work tables at this point, not in PrepareBudget, makes each run use the
    // establishment and years that are current when it starts.
    ppReportBudget->body().beforeOpen([this](ReportPipeline &, const RowContext &) { OpenChapitresForReport(); });
    connect(ppReportBudget, &Report::beforePrint, this, &TdmPrintBudget::ppReportBudgetBeforePrint);

    ppReportEquilibre = new BalanceReport(*plEquilibre, this);
    ppReportEquilibre->setDocumentName(QStringLiteral("Equilibre budgetaire"));
    ppReportEquilibre->setPreviewCaption(QStringLiteral("Aperçu de l'équilibre budgétaire"));
    // The balance takes its parameters at each opening, so it needs no preparing call.
    ppReportEquilibre->body().beforeOpen([this](ReportPipeline &, const RowContext &) {
        tqEquilibre->close();
        tqEquilibre->setParam(QStringLiteral("AEtab"), EtabCourant);
        tqEquilibre->setParam(QStringLiteral("AYear"), AnneeExercice);
        tqEquilibre->open();
    });
    connect(ppReportEquilibre, &Report::beforePrint, this, &TdmPrintBudget::ppReportEquilibreBeforePrint);

    // With the fields at their defaults, this prepares the voted budget of all chapters without
    // codes, so the report has its statements before a caller's first PrepareBudget.
    PrepareBudget(false);
    FdmMain.AttachDataSets(this);
    dmPrintBudget = this;
}

TdmPrintBudget::~TdmPrintBudget()
{
    FdmMain.CloseDataSets(this);
    // A later instance may have taken the pointer over; it is cleared only when it is still this
    // one.
    if (dmPrintBudget == this)
        dmPrintBudget = nullptr;
}

void TdmPrintBudget::PrepareBudget(bool Provisoire)
{
    // Checked before anything changes, so that a refused selection leaves the previous preparation
    // in place.
    if (Selection < 0 || Selection > 3)
        throw ConversionError(QStringLiteral("Sélection d'impression du budget inconnue : %1.").arg(Selection));
    ppReportBudget->SetAvecGestions(AvecGestions);
    // Kept apart from the public field, so that a run follows the level chosen at preparation even
    // if AvecGestions changes afterwards.
    FRemplitGestions = AvecGestions;
    CloseBudget();

    // The provisional budget of all chapters reads its rows straight from its
    // procedure; every other print reads the work table that the voted or the
    // provisional procedure fills.
    FRemplitChapitres = !(Provisoire && Selection == 0);
    spRemplitChapitres->setSql(QString::fromLatin1(Provisoire ? kRemplitChapitresProvisoires : kRemplitChapitres));
    // For the provisional expense chapters (Selection 2) the provisional procedure fills the work
    // table and the select takes its D rows; for all provisional chapters (Selection 0)
    // tqChapitres calls the procedure itself.
    switch (Selection) {
    case 1:
        tqChapitres->setSql(QString::fromLatin1(kChapitresUn));
        tqChapitres->setParam(QStringLiteral("ATYPECHAPITRE"), TypeChapitre);
        tqChapitres->setParam(QStringLiteral("ACHAP"), Chapitre);
        break;
    case 2:
        tqChapitres->setSql(QString::fromLatin1(kChapitresDepenses));
        break;
    case 3:
        tqChapitres->setSql(QString::fromLatin1(kChapitresRecettes));
        break;
    // Only 0 gets here, the range having been checked above.
    default:
        tqChapitres->setSql(QString::fromLatin1(FRemplitChapitres ? kChapitresTous : kRemplitChapitresProvisoires));
        break;
    }

    // A size of 0 or less becomes 1, as LIMIT 0 would return no row at all.
    const QString batch = QString::number(qMax(1, LignesParLot));
    tqComptes->setSql(QString::fromLatin1(kComptes).arg(batch));
    tqGestions->setSql(QString::fromLatin1(kGestions).arg(batch));
    // The printed chapters: all, one, or those of one type.
    const QVariant type = Selection == 1 ? QVariant(TypeChapitre)
                          : Selection == 2 ? QVariant(QStringLiteral("D"))
                          : Selection == 3 ? QVariant(QStringLiteral("R"))
                                           : QVariant();
    // Selection 0 passes a null type and a null chapter, 2 and 3 a type with a null chapter, 1
    // both values. This choice must agree with the WHERE of tqChapitres above, or the account and
    // code rows would belong to other chapters than those printed.
    const QVariant chapitre = Selection == 1 ? QVariant(Chapitre) : QVariant();
    for (SqlDataSet *remplit : {spRemplitComptes, spRemplitGestions}) {
        remplit->setParam(QStringLiteral("APROVISOIRE"), Provisoire ? 1 : 0);
        remplit->setParam(QStringLiteral("ASELTYPE"), type);
        remplit->setParam(QStringLiteral("ASELCHAP"), chapitre);
    }
    Titre = Provisoire ? QStringLiteral("Aperçu du budget à transférer")
                       : QStringLiteral("Aperçu de la saisie des pièces de développement");
    ppReportBudget->setPreviewCaption(Titre);
}

void TdmPrintBudget::OpenChapitres()
{
    // Closed first, because the rows must be read after the procedure has filled the table for
    // this run.
    tqChapitres->close();
    if (FRemplitChapitres) {
        SetYearParams(*spRemplitChapitres);
        spRemplitChapitres->execSql();
    }
    SetYearParams(*tqChapitres);
    tqChapitres->open();
}

void TdmPrintBudget::CloseBudget()
{
    tqChapitres->close();
    plComptes->rewind();
    plGestions->rewind();
}

void TdmPrintBudget::OpenChapitresForReport()
{
    // Rewound, the rows are read again when the report first asks for them.
    plComptes->rewind();
    plGestions->rewind();
    // Chapters come before accounts and accounts before codes, since a child row holds the number
    // of its parent's row.
    OpenChapitres();
    SetYearParams(*spRemplitComptes);
    spRemplitComptes->setParam(QStringLiteral("ATYPE_ETABLISSEMENT"), QString(TypeSACDEtabCourant));
    spRemplitComptes->execSql();
    // Without the code level its work table is not filled; PrepareBudget told the report the same
    // through SetAvecGestions.
    if (FRemplitGestions) {
        SetYearParams(*spRemplitGestions);
        spRemplitGestions->execSql();
    }
    // Needs tqChapitres open, and comes last so that the totals cover all the chapter rows before
    // printing goes on.
    CalculeTotaux();
}

void TdmPrintBudget::CalculeTotaux()
{
    BudgetTotals &totals = ppReportBudget->Totals;
    // The report object serves run after run, so the former totals must go first.
    totals.Clear();
    const int type = tqChapitres->field(QStringLiteral("ATYPECHAPITRE")).column();
    const int service = tqChapitres->field(QStringLiteral("ACODESERVICE")).column();
    const int montant2 = tqChapitres->field(QStringLiteral("MONTANT2")).column();
    const int montant1 = tqChapitres->field(QStringLiteral("MONTANT1")).column();
    // Each chapter row adds the pair MONTANT2, MONTANT1, in that order; exchanging them would swap
    // the two totals.
    for (int row = 0; row < tqChapitres->recordCount(); ++row)
        totals.Add(tqChapitres->valueAt(row, type).toString(), tqChapitres->valueAt(row, service).toString(),
                   {Montant::fromSqlValue(tqChapitres->valueAt(row, montant2)),
                    Montant::fromSqlValue(tqChapitres->valueAt(row, montant1))});
}

void TdmPrintBudget::ppReportBudgetBeforePrint()
{
    ppReportBudget->Heading = ReadBudgetHeading(FdmMain);
    ppReportBudget->setAmountMask(ProgramAmountMask());
    // A single chapter prints without totals.
    ppReportBudget->SetAvecTotaux(Selection != 1);
}

void TdmPrintBudget::ppReportEquilibreBeforePrint()
{
    ppReportEquilibre->Heading = ReadBudgetHeading(FdmMain);
    ppReportEquilibre->setAmountMask(ProgramAmountMask());
}

bool TdmPrintBudget::ImprimeBudget(const QString &documentName, Report::Destination destination, QWidget *parent)
{
    // The guard runs on every way out, a cancelled dialog or an exception included, so that the
    // next run starts from closed queries.
    const auto closing = qScopeGuard([this] { CloseBudget(); });
    ppReportBudget->setDocumentName(documentName);
    if (destination == Report::Screen)
        return ppReportBudget->print(Report::Screen, parent);
    // The notice lives until the method returns, hence for the whole of the printing; the preview
    // goes without one.
    PrintNotice notice(*ppReportBudget, documentName);
    return ppReportBudget->print(Report::Printer, parent);
}

void TdmPrintBudget::ImprimeBudgetPdf(const QString &documentName, const QString &fileName)
{
    const auto closing = qScopeGuard([this] { CloseBudget(); });
    ppReportBudget->setDocumentName(documentName);
    PrintNotice notice(*ppReportBudget, documentName);
    ppReportBudget->printToPdf(fileName);
}

bool TdmPrintBudget::ImprimeEquilibre(Report::Destination destination, QWidget *parent)
{
    const DataModuleHelpers::ClosedAfter closing(tqEquilibre);
    if (destination == Report::Screen)
        return ppReportEquilibre->print(Report::Screen, parent);
    PrintNotice notice(*ppReportEquilibre, ppReportEquilibre->documentName());
    return ppReportEquilibre->print(Report::Printer, parent);
}

void TdmPrintBudget::ImprimeEquilibrePdf(const QString &fileName)
{
    const DataModuleHelpers::ClosedAfter closing(tqEquilibre);
    // The balance keeps the document name set in the constructor, whereas each budget run is given
    // its own.
    PrintNotice notice(*ppReportEquilibre, ppReportEquilibre->documentName());
    ppReportEquilibre->printToPdf(fileName);
}

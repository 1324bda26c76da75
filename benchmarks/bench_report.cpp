// Renders a synthetic budget of 300 chapters x 10 accounts x 3 management
// codes to PDF with the report engine, then draws the same texts, rules and
// frames to PDF with QPainter alone, and prints the time and pages per second
// of each and their ratio.
//
//   bench_report [output folder]     (default: a temporary folder, removed)

#include "BenchPaint.h"
#include "Report.h"
#include "ReportPipeline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Detail rows multiply down the levels: 300 chapters, 3,000 accounts and 9,000 codes, 12,300 rows
// in all.
constexpr int kChapters = 300, kAccounts = 10, kCodes = 3;

// Amounts travel as text with four decimals, so 1000 becomes "1000.5000" and 0 becomes "0.5000".
QString amountText(int n) { return QString::number(n) + QStringLiteral(".5000"); }

MemoryPipeline chapters()
{
    std::vector<MemoryPipeline::Row> rows;
    // The first half is typed D and the rest R, in one run each, so the type changes once, between
    // C149 and C150. Values go by position in the column list below: c * 1000 lands in MONTANT2
    // and c * 900 in MONTANT1.
    for (int c = 0; c < kChapters; ++c)
        rows.push_back({c < kChapters / 2 ? QStringLiteral("D") : QStringLiteral("R"), QStringLiteral("C%1").arg(c, 3, 10, QChar(u'0')),
                        QStringLiteral("Chapitre %1").arg(c), amountText(c * 1000), amountText(c * 900)});
    return MemoryPipeline({"ATYPECHAPITRE", "ACHAP", "ALIB", "MONTANT2", "MONTANT1"}, rows);
}

MemoryPipeline accounts()
{
    // The rows are built on demand from the parameters passed in. With ACHAP = C007 the accounts
    // are C0070 to C0079, which keeps them distinct from one chapter to the next.
    return MemoryPipeline({"ACOMPTE", "ALIB", "MONTANT2", "MONTANT1"}, [](const QVariantMap &p) {
        std::vector<MemoryPipeline::Row> rows;
        for (int a = 0; a < kAccounts; ++a)
            rows.push_back({p.value("ACHAP").toString() + QString::number(a), QStringLiteral("Compte %1").arg(a),
                            amountText(a * 100), amountText(a * 90)});
        return rows;
    });
}

MemoryPipeline codes()
{
    return MemoryPipeline({"AGESTION", "ALIB", "MONTANT2", "MONTANT1"}, [](const QVariantMap &p) {
        std::vector<MemoryPipeline::Row> rows;
        for (int g = 0; g < kCodes; ++g)
            rows.push_back({QStringLiteral("G%1").arg(g), QStringLiteral("Code %1 de %2").arg(g).arg(p.value("ACOMPTE").toString()),
                            amountText(g * 10), amountText(g * 9)});
        return rows;
    });
}

// Lays out three nested levels, chapter, account and code, on shared columns: amounts start at 200
// and 244 at each level, so they line up down the page. The report is given the addresses of the
// pipelines, which main declares before it and so destroys after it.
class SyntheticBudget : public Report
{
public:
    SyntheticBudget(ReportPipeline &chapterRows, ReportPipeline &accountRows, ReportPipeline &codeRows)
    {
        setDocumentName(QStringLiteral("Budget-Visualisation"));
        setOrientation(QPageLayout::Landscape);
        setPipeline(&chapterRows);
        ReportBand &header = pageHeader(20);
        header.text({0, 0, 150, 6}, QStringLiteral("Académie de Synthèse"));
        header.pageNumber({200, 0, 40, 6});
        header.pageOfPages({244, 0, 40, 6}).alignRight();
        header.text({0, 8, 284, 7}, QStringLiteral("Préparation du budget")).bold().underline().pointSize(12).alignCenter();
        ReportGroup &type = body().group(QStringLiteral("ATYPECHAPITRE")).newPage();
        body().group(QStringLiteral("ACHAP")).keepTogether();
        // The sum needs the type group, so that group is created first. Restarting there gives
        // each type its own total: chapters 0 to 149 add up to 11,175,000 plus 150 halves, that is
        // 11,175,075.
        ReportSum &typeTotal = body().sum(QStringLiteral("MONTANT2")).resetAtGroup(type);
        type.footer(8).text({20, 0, 100, 8}, QStringLiteral("Total")).bold();
        type.footer().amount({200, 0, 40, 8}, typeTotal).bold();
        ReportBand &chapter = body().detail(6);
        chapter.field({0, 0, 18, 6}, QStringLiteral("ACHAP")).bold();
        chapter.field({20, 0, 150, 6}, QStringLiteral("ALIB")).bold();
        chapter.amount({200, 0, 40, 6}, QStringLiteral("MONTANT2"));
        chapter.amount({244, 0, 40, 6}, QStringLiteral("MONTANT1"));
        chapter.vrule(198);
        chapter.vrule(242);
        // The link hands the current chapter's ACHAP to the ACHAP parameter that accounts() reads;
        // the names must match on both sides or the account codes lose their prefix.
        ReportSection &accountPart = body().subReport(&accountRows).linkParameter(QStringLiteral("ACHAP"), QStringLiteral("ACHAP"));
        ReportBand &account = accountPart.detail(5);
        account.field({6, 0, 20, 5}, QStringLiteral("ACOMPTE"));
        account.field({28, 0, 150, 5}, QStringLiteral("ALIB"));
        account.amount({200, 0, 40, 5}, QStringLiteral("MONTANT2"));
        account.amount({244, 0, 40, 5}, QStringLiteral("MONTANT1"));
        ReportSection &codePart = accountPart.subReport(&codeRows).linkParameter(QStringLiteral("ACOMPTE"), QStringLiteral("ACOMPTE"));
        ReportBand &code = codePart.detail(5);
        code.field({12, 0, 20, 5}, QStringLiteral("AGESTION"));
        code.field({34, 0, 150, 5}, QStringLiteral("ALIB"));
        code.amount({200, 0, 40, 5}, QStringLiteral("MONTANT2"));
        code.amount({244, 0, 40, 5}, QStringLiteral("MONTANT1"));
    }
};

void report(const char *what, int pages, qint64 ms)
{
    // A run under one millisecond shows a rate of 0.0 instead of dividing by zero; 500 pages in
    // 2,000 ms show 250.0.
    std::printf("%-28s %6d pages  %8.2f s  %8.1f pages/s\n", what, pages, ms / 1000.0, ms > 0 ? pages * 1000.0 / ms : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    MemoryPipeline chapterRows = chapters(), accountRows = accounts(), codeRows = codes();
    SyntheticBudget budget(chapterRows, accountRows, codeRows);
    QElapsedTimer timer;
    timer.start();
    const ReportDocument document = budget.generate();
    const qint64 layoutMs = timer.elapsed();
    budget.printToPdf(folder + QStringLiteral("/engine.pdf"));
    // The clock is not restarted after the layout, so layoutMs is taken off and engineMs covers
    // the printToPdf call alone.
    const qint64 engineMs = timer.elapsed() - layoutMs;
    report("engine, layout only", document.pageCount(), layoutMs);
    report("engine, layout + PDF", document.pageCount(), engineMs);

    timer.restart();
    // Takes the document already laid out, so this time includes no call to generate().
    const int plainPages = PaintSameContent(document, folder + QStringLiteral("/plain.pdf"));
    const qint64 plainMs = timer.elapsed();
    report("QPainter alone, PDF", plainPages, plainMs);
    // Above 1 the engine is the slower one: 3,000 ms against 1,500 ms prints 2.00.
    std::printf("engine / QPainter alone      %8.2f\n", plainMs > 0 ? double(engineMs) / double(plainMs) : 0.0);
    return 0;
}

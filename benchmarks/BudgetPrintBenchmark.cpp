// The budget report of an establishment with N chapters, 10 accounts a
// chapter and 3 management codes an account (both years), printed by the
// budget printing data module from the database to PDF; beside it the time
// QPainter alone takes to draw the same texts at the same places to PDF, and
// the ratio of the two. Also writes the balance report.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_budget_print [chapters ...] [output folder]  (default: 300 and 3000 chapters,
//                                                       a temporary folder, removed)
//
// For each size a fresh database is loaded from db/ and dropped afterwards;
// each time is the median of three runs.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "BenchPaint.h"
#include "BudgetReport.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmPrintBudget.h"
#include "UdmSaisie.h"
#include "VekError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

constexpr int kRuns = 3;

// The median time of kRuns calls, in milliseconds.
qint64 MedianMs(const std::function<void()> &run)
{
    QList<qint64> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times << timer.elapsed();
    }
    return qint64(BenchMedian(times) * 1000.0);
}

void SetWorkingEstablishment(const QString &etab)
{
    EtabCourant = etab;
    LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
    AnneeExercice = kBenchExercice;
    AnneeEnCours = kBenchEnCours;
    TypeSACDEtabCourant = u'A';
    DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
    MasqueMontant = AmountMask::forDecimals(2);
    FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
}

void RunSize(const BenchBudgetSize &size, const QString &folder)
{
    TestDatabase db;
    if (!db.isValid())
        throw std::runtime_error(db.error().toStdString());
    const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
    QElapsedTimer timer;
    timer.start();
    MakeBenchBudget(db.admin(), etab, size);
    std::printf("\nbudget de %d chapitres x %d comptes x %d codes (deux exercices) : %.2f s\n", size.chapters,
                size.accounts, size.codes, timer.elapsed() / 1000.0);

    TdmMain dm;
    dm.Settings() = db.appSettings();
    dm.OpenConnection();
    TdmSaisie saisie(dm);
    TdmPrintBudget print(dm);
    SetWorkingEstablishment(etab);
    print.Selection = 0;
    print.AvecGestions = true;

    const QString budgetPdf = folder + QStringLiteral("/budget-%1.pdf").arg(size.chapters);
    const qint64 budgetMs = MedianMs([&] {
        print.PrepareBudget(false);
        print.ImprimeBudgetPdf(QStringLiteral("Budget-Visualisation"), budgetPdf);
    });
    ReportDocument document;
    const qint64 layoutMs = MedianMs([&] {
        print.PrepareBudget(false);
        document = print.ppReportBudget->generate();
        print.CloseBudget();
    });
    const QString plainPdf = folder + QStringLiteral("/qpainter-%1.pdf").arg(size.chapters);
    int plainPages = 0;
    const qint64 plainMs = MedianMs([&] { plainPages = PaintSameText(document, plainPdf); });

    PrintPageTiming("rapport du budget, base -> PDF", document.pageCount(), budgetMs);
    PrintPageTiming("  dont lecture de la base et mise en page", document.pageCount(), layoutMs);
    PrintPageTiming("QPainter seul, mêmes textes -> PDF", plainPages, plainMs);
    std::printf("rapport / QPainter seul : %.2f\n", plainMs > 0 ? double(budgetMs) / double(plainMs) : 0.0);

    timer.restart();
    print.ImprimeEquilibrePdf(folder + QStringLiteral("/equilibre-%1.pdf").arg(size.chapters));
    PrintPageTiming("équilibre budgétaire, base -> PDF", 1, timer.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    return BenchMain(argc, argv, {.runsArgument = 0, .reportOnStderr = false}, [&](int) {
        QStringList arguments = QCoreApplication::arguments().mid(1);
        const QList<int> chapterCounts = BenchChapterCounts(arguments, {300, 3000});
        QTemporaryDir temporary;
        const QString folder = arguments.isEmpty() ? temporary.path() : arguments.first();
        for (int chapters : chapterCounts)
            RunSize({chapters, 10, 3}, folder);
    });
}

// The budget report of an establishment with N chapters, 10 accounts a
// chapter and 3 management codes an account (both years), printed by the
// budget printing data module from the database to PDF; beside it the time
// QPainter alone takes to draw the same texts, rules and frames at the same places to PDF, and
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
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <stdexcept>

namespace {

constexpr int kRuns = 3;
// The argument that makes the program measure one size, then print its peak and pages last.
const QString kOneSize = QStringLiteral("--une-taille");
const QString kPeakLine = QStringLiteral("# pointe ko ");

// A line "<key>:   <n> kB" of /proc/self/status, in kB.
qint64 StatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The process's peak resident size starts again from its present size (Linux),
// once the memory freed by the budget's loading has gone back to the system.
void ResetPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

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
    // One print first, alone, for its peak memory.
    const qint64 before = StatusKb("VmRSS:");
    ResetPeak();
    print.PrepareBudget(false);
    print.ImprimeBudgetPdf(QStringLiteral("Budget-Visualisation"), budgetPdf);
    const qint64 peak = StatusKb("VmHWM:");
    std::printf("mémoire pendant l'impression en PDF : pointe %.1f Mo (%.1f Mo avant)\n", peak / 1024.0,
                before / 1024.0);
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
    const qint64 plainMs = MedianMs([&] { plainPages = PaintSameContent(document, plainPdf); });
    std::printf("%s%lld %d\n", qPrintable(kPeakLine), qlonglong(peak), document.pageCount());

    PrintPageTiming("rapport du budget, base -> PDF", document.pageCount(), budgetMs);
    PrintPageTiming("  dont lecture de la base et mise en page", document.pageCount(), layoutMs);
    PrintPageTiming("QPainter seul, mêmes textes et traits -> PDF", plainPages, plainMs);
    std::printf("rapport / QPainter seul : %.2f\n", plainMs > 0 ? double(budgetMs) / double(plainMs) : 0.0);

    timer.restart();
    print.ImprimeEquilibrePdf(folder + QStringLiteral("/equilibre-%1.pdf").arg(size.chapters));
    PrintPageTiming("équilibre budgétaire, base -> PDF", 1, timer.elapsed());
}

// Each size in a process of its own; the peaks side by side.
int CompareSizes(const QList<int> &sizes, const QStringList &rest)
{
    QList<std::pair<qint64, int>> peaks;   // kB, pages
    for (int chapters : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList{kOneSize, QString::number(chapters)} + rest);
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "la mesure à %d chapitres a échoué\n", chapters);
            return 1;
        }
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
            if (line.startsWith(kPeakLine)) {
                const QStringList figures = line.mid(kPeakLine.size()).split(u' ');
                peaks.append({figures.value(0).toLongLong(), figures.value(1).toInt()});
            } else if (!line.isEmpty()) {
                std::printf("%s\n", line.toUtf8().constData());
            }
        }
    }
    if (peaks.size() != sizes.size())
        return 1;
    std::printf("\n");
    for (const auto &[kb, pages] : std::as_const(peaks))
        std::printf("pointe de mémoire, rapport de %5d pages : %8.1f Mo\n", pages, kb / 1024.0);
    if (peaks.size() > 1 && peaks.first().first > 0)
        std::printf("rapport des pointes %d / %d pages : %.2f\n", peaks.last().second, peaks.first().second,
                    double(peaks.last().first) / double(peaks.first().first));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || QString::fromLocal8Bit(argv[1]) != kOneSize) {
        BenchUseOffscreen();
        QCoreApplication app(argc, argv);
        QStringList arguments = QCoreApplication::arguments().mid(1);
        const QList<int> sizes = BenchChapterCounts(arguments, {300, 3000});
        return CompareSizes(sizes, arguments);
    }
    return BenchMain(argc, argv, {.runsArgument = 0, .reportOnStderr = false}, [&](int) {
        QStringList arguments = QCoreApplication::arguments().mid(3);
        const int chapters = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
        QTemporaryDir temporary;
        const QString folder = arguments.isEmpty() ? temporary.path() : arguments.first();
        RunSize({chapters, 10, 3}, folder);
    });
}

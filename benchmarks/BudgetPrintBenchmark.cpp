// The budget report of an establishment with 300 chapters, 10 accounts a
// chapter and 3 management codes an account (both years), printed by the
// budget printing data module from the database to PDF; beside it the time
// QPainter alone takes to draw the same texts at the same places to PDF.
// Also writes the balance report.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_budget_print [output folder]                 (default: a temporary folder, removed)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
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
#include <stdexcept>

namespace {

constexpr BenchBudgetSize kSize{300, 10, 3};

} // namespace

int main(int argc, char **argv)
{
    BenchUseOffscreen();
    QApplication app(argc, argv);
    if (!BenchServerReady())
        return 1;
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    try {
        TestDatabase db;
        if (!db.isValid())
            throw std::runtime_error(db.error().toStdString());
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        QElapsedTimer timer;
        timer.start();
        MakeBenchBudget(db.admin(), etab, kSize);
        std::printf("budget de %d chapitres x %d comptes x %d codes (deux exercices) : %.2f s\n", kSize.chapters, kSize.accounts,
                    kSize.codes, timer.elapsed() / 1000.0);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmSaisie saisie(dm);
        TdmPrintBudget print(dm);
        EtabCourant = etab;
        LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        TypeSACDEtabCourant = u'A';
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));

        print.Selection = 0;
        print.AvecGestions = true;
        print.PrepareBudget(false);
        timer.restart();
        print.ImprimeBudgetPdf(QStringLiteral("Budget-Visualisation"), folder + QStringLiteral("/budget.pdf"));
        const qint64 budgetMs = timer.elapsed();

        print.PrepareBudget(false);
        timer.restart();
        const ReportDocument document = print.ppReportBudget->generate();
        const qint64 layoutMs = timer.elapsed();
        print.CloseBudget();
        PrintPageTiming("rapport du budget, base -> PDF", document.pageCount(), budgetMs);
        PrintPageTiming("  dont lecture de la base et mise en page", document.pageCount(), layoutMs);

        timer.restart();
        const int plainPages = PaintSameText(document, folder + QStringLiteral("/qpainter.pdf"));
        PrintPageTiming("QPainter seul, mêmes textes -> PDF", plainPages, timer.elapsed());

        timer.restart();
        print.ImprimeEquilibrePdf(folder + QStringLiteral("/equilibre.pdf"));
        PrintPageTiming("équilibre budgétaire, base -> PDF", 1, timer.elapsed());
    } catch (const VekError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// The public procurement forecast report of an establishment with 1,000
// headings and a forecast for each of the seven purchase procedures (7,000
// rows), from the database to PDF; beside it, in the same run, the report
// engine printing the same lines once they are in memory.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_etat_previsionnel [output folder] [runs]     (default: a temporary folder, removed; 3 runs)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "BenchPaint.h"
#include "EtatPrevisionnelReport.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "PdfReadBack.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "VekError.h"
#include "udmSelectCommPub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kRubriques = 1000;
constexpr int kProcedures = 7;

void MakeForecast(QSqlDatabase db, const QString &etab)
{
    BenchExec(db, QStringLiteral("CALL SPINSERTETABLISSEMENT(?, 'LYCEE JULES FERRY', '17', 'NANTES', 'M')"), {etab});
    BenchExec(db, QStringLiteral("UPDATE ETABLISSEMENTS SET VILLE = 'NANTES', EPCP = 'O' WHERE ETABLISSEMENT_ID = ?"),
              {etab});
    MakeBenchProcurement(db, etab, kRubriques, kProcedures);
}

qint64 Best(qint64 best, qint64 ms)
{
    return best < 0 ? ms : std::min(best, ms);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchFrame frame{.runsArgument = 2, .defaultRuns = 3, .reportOnStderr = false};
    return BenchMainOnDatabase(argc, argv, frame, [&](TestDatabase &db, int runs) {
        QTemporaryDir temporary;
        const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        QElapsedTimer timer;
        timer.start();
        MakeForecast(db.admin(), etab);
        std::printf("prévision de %d rubriques x %d procédures : %.2f s\n", kRubriques, kProcedures,
                    timer.elapsed() / 1000.0);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmSelectCommPuB data(dm);
        EtabCourant = etab;
        LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        DestinataireCommandePublique = QStringLiteral("Pour le C.A.");

        // Best of the runs for each measure, all in this one process.
        qint64 readMs = -1, fullMs = -1, memoryMs = -1;
        const QString full = folder + QStringLiteral("/etat-previsionnel.pdf");
        const QString memory = folder + QStringLiteral("/lignes-en-memoire.pdf");
        for (int run = 0; run < runs; ++run) {
            TEtatPrevisionnelReport report(data, dm);
            timer.restart();
            report.Initialise(etab);
            readMs = Best(readMs, timer.elapsed());
            report.printToPdf(full);
            fullMs = Best(fullMs, timer.elapsed());

            // The same lines, already in memory, printed again by the engine alone.
            timer.restart();
            report.printToPdf(memory);
            memoryMs = Best(memoryMs, timer.elapsed());
        }
        const int pages = pdfInfo(full).pages;
        PrintPageTiming("état prévisionnel, base -> PDF", pages, fullMs);
        PrintPageTiming("  dont lecture de la base et lignes", pages, readMs);
        PrintPageTiming("mêmes lignes en mémoire -> PDF", pages, memoryMs);
        std::printf("rapport : %.2f fois les lignes en mémoire\n",
                    memoryMs > 0 ? double(fullMs) / double(memoryMs) : 0.0);
    });
}

// Piece B4 of a large boarding-service entry (every section filled, forty
// lines to each listed code, 29 pages) printed by its data modules
// from the database to PDF; beside it the time QPainter alone takes to draw
// the same texts, rules and frames at the same places.
//
//   source scripts/db.sh; vek_db_start <folder>         (the private MariaDB)
//   bench_piece_b4 [output folder] [runs]                (default: a temporary folder, removed; 5 runs)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "BenchPaint.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "MessageVek.h"
#include "Report.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmEditionDepenses.h"
#include "UdmEditionRecettes.h"
#include "UdmMain.h"
#include "VekError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr BenchBudgetSize kSize{30, 10, 1};
constexpr int kLignes = 40;

void Ligne(QSqlDatabase db, const QString &etab, const QString &code, const QString &libelle, const QVariant &m1,
           const QVariant &m2, int lignePcc = 0, const QVariant &taux = {})
{
    BenchExec(db, QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1, MONTANT_2, "
                                 "MONTANT_3, LIGNE_PCC, TAUX_MONTANT_GLOBAL) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
              {etab, code, libelle, m1, m2, lignePcc, taux});
}

// Every code with a total; forty lines to each code the piece lists line by
// line, the contribution's eleven lines and the recapitulations'.
void MakeBoardingEntry(QSqlDatabase db, const QString &etab)
{
    BenchExec(db, QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O' WHERE ETABLISSEMENT_ID = ?"), {etab});
    BenchExec(db, QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 2"));
    BenchExec(db, QStringLiteral("INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) "
                                 "SELECT ?, SAH_ID, 1000 + 137 * PAGEINDEX FROM SAH_WORKS"),
              {etab});
    // The food credit has no title of its own.
    BenchExec(db, QStringLiteral("INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES (?, 'CN', 7000)"),
              {etab});
    const QStringList listes = {QStringLiteral("IN0"), QStringLiteral("IN1"), QStringLiteral("DF0"),
                                QStringLiteral("DF1"), QStringLiteral("DT0"), QStringLiteral("DT1"),
                                QStringLiteral("CM"),  QStringLiteral("IN2"), QStringLiteral("DP2"),
                                QStringLiteral("AR"),  QStringLiteral("ARN"), QStringLiteral("TRS"),
                                QStringLiteral("REPA"), QStringLiteral("DRI"), QStringLiteral("DRD"),
                                QStringLiteral("DRC"), QStringLiteral("DRF")};
    for (const QString &code : listes)
        for (int i = 1; i <= kLignes; ++i)
            Ligne(db, etab, code, QStringLiteral("%1 ligne %2").arg(code).arg(i), 10 + i, QStringLiteral("%1.50").arg(i));
    for (const QString &code : {QStringLiteral("FCSH"), QStringLiteral("RPI")})
        for (int i = 1; i <= kLignes; ++i)
            Ligne(db, etab, code, QStringLiteral("%1 ligne %2").arg(code).arg(i), 1000 * i, QStringLiteral("2.5"), 0,
                  i % 2 ? QStringLiteral("T") : QStringLiteral("M"));
    for (int l = 1; l <= 3; ++l)
        Ligne(db, etab, QStringLiteral("PAIR"), QStringLiteral("Maître"), 2, 1000 * l, l);
    for (int l = 1; l <= 11; ++l)
        Ligne(db, etab, QStringLiteral("PCC"), QStringLiteral("Contribution %1").arg(l), 10, 100 + l, l);
    for (int l = 0; l < 6; ++l)
        Ligne(db, etab, QStringLiteral("RCP"), QStringLiteral("Recette %1").arg(l), 1000 * (l + 1), 0, l);
    for (int l = 0; l < 7; ++l)
        Ligne(db, etab, QStringLiteral("DCP"), QStringLiteral("Dépense %1").arg(l), 500 * (l + 1), 0, l);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchMainOnDatabase(argc, argv, {.runsArgument = 2, .defaultRuns = 5}, [&](TestDatabase &db, int runs) {
        QTemporaryDir temporary;
        const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        MakeBenchBudget(db.admin(), etab, kSize);
        MakeBoardingEntry(db.admin(), etab);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmEditionRecettes recettes(dm);
        TdmEditionDepenses depenses(dm, recettes);
        EtabCourant = etab;
        LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        TypeSACDEtabCourant = u'A';
        CodeMetropole = u'M';
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        Report &report = depenses.ppReportSAH();
        report.setPrintDialogShown(false);
        const QString piece = folder + QStringLiteral("/piece-b4.pdf");

        // Best of the runs for each measure, all in this one process.
        qint64 printMs = -1, paintMs = -1;
        int pages = 0;
        QElapsedTimer timer;
        for (int run = 0; run < runs; ++run) {
            report.printerSetup().outputFileName = piece;
            timer.start();
            if (!depenses.PrintPieceB4(0, 1, false))
                throw std::runtime_error("la pièce B4 n'a pas été imprimée");
            printMs = printMs < 0 ? timer.elapsed() : std::min(printMs, timer.elapsed());

            // The same pages laid out once more while an untimed print runs, for the baseline.
            ReportDocument document;
            report.printerSetup().outputFileName = folder + QStringLiteral("/capture.pdf");
            const QMetaObject::Connection capture =
                QObject::connect(&report, &Report::beforePrint, [&] { document = report.generate(); });
            depenses.PrintPieceB4(0, 1, false);
            QObject::disconnect(capture);

            timer.start();
            pages = PaintSameContent(document, folder + QStringLiteral("/qpainter.pdf"));
            paintMs = paintMs < 0 ? timer.elapsed() : std::min(paintMs, timer.elapsed());
        }
        PrintPageTiming("pièce B4, base -> PDF", pages, printMs);
        PrintPageTiming("QPainter seul, mêmes textes et traits -> PDF", pages, paintMs);
        std::printf("rapport : %.2f fois QPainter seul (meilleur de %d)\n",
                    paintMs > 0 ? double(printMs) / double(paintMs) : 0.0, runs);
    });
}

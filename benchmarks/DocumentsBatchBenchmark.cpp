// The board's whole print batch of a large establishment (300 chapters and
// 3,000 budget lines a year, the budget benchmarks' data maker) to PDF: the
// general pieces through their print dialog, then pieces B4, B7 and B14 and
// the procurement forecast on the printer chosen there, and the edition flag;
// beside it QPainter alone drawing the same texts, rules and frames at the same places.
//
//   source scripts/db.sh; vek_db_start <folder>     (the private MariaDB)
//   bench_lot_documents [output folder] [runs]       (default: a temporary folder, removed; 3 runs)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "BenchPaint.h"
#include "DocumentServices.h"
#include "DocumentsWorkflow.h"
#include "EtatPrevisionnelReport.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "Report.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmEditionDepenses.h"
#include "UdmEditionRecettes.h"
#include "UdmPrintB1.h"
#include "VekError.h"
#include "udmSelectCommPub.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// With one code an account, 300 chapters x 10 accounts x 1 code give the 3,000 lines of a year.
constexpr BenchBudgetSize kSize{300, 10, 1};
constexpr int kRubriques = 200;
constexpr int kProcedures = 7;
constexpr int kEmplois = 60;

// A real-estate support with its shared charges, a staff summary, a
// boarding service entered and a procurement forecast, on top of the large budget.
void AddBatchAnnexes(QSqlDatabase db, const QString &etab)
{
    // An UPDATE that matches no row changes nothing, so the establishment's row has to exist
    // before this runs; main therefore makes the budget first.
    BenchExec(db, QStringLiteral("UPDATE ETABLISSEMENTS SET SUPPORT_IMMOBILIER = 'O', EPCP = 'O', SAH = 'O', RESULT_CA = 'A', "
                                 "STATUT_JURIDIQUE = '1', EDITION_CA = 'N' WHERE ETABLISSEMENT_ID = ?"),
              {etab});
    // The first two placeholders stand in the select list, so the establishment and year are
    // repeated on one new chapter for each default marked IMMOBILIER = 1. Only the kBenchExercice
    // year gets these chapters.
    BenchExec(db, QStringLiteral("INSERT INTO CHAPITRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, "
                                 "CODE_SERVICE, IMMOBILIER) SELECT ?, ?, D.CHAPITRE_ID, 'Charges communes', 'D', 'G', 1 "
                                 "FROM CHAPITRE_DEFAUTS D WHERE D.IMMOBILIER = 1"),
              {etab, kBenchExercice});
    QList<QVariantList> charges, emplois, hebergement;
    static const char *const codes[] = {"IN0", "IN1", "DP2", "CM", "RP", "AR", "PAIR", "TRS", "REPA", "DCP"};
    for (const char *code : codes)
        for (int l = 1; l <= 3; ++l)
            hebergement.append({etab, QString::fromLatin1(code), QStringLiteral("%1 ligne %2").arg(QLatin1String(code)).arg(l),
                                40 * l, 350 + l, 0, l});
    BenchInsertRows(db, QStringLiteral("LIGNES_SAH"),
                    {"ETABLISSEMENT_ID", "SAH_ID", "LIBELLE", "MONTANT_1", "MONTANT_2", "MONTANT_3", "LIGNE_PCC"},
                    hebergement);
    for (const char *chapitre : {"C", "D", "E", "G"})
        charges.append({etab, QString::fromLatin1(chapitre), 3000, 1000, 500, 0, QStringLiteral("2010-10-01")});
    BenchInsertRows(db, QStringLiteral("charges_communes"),
                    {"ETABLISSEMENT_ID", "CHAPITRE_ID", "PARTICIPATION_SUPPORT", "PARTICIPATION_ET1",
                     "PARTICIPATION_ET2", "PARTICIPATION_ET3", "DATE_CONVENTION"},
                    charges);
    // The count cycles from 1 to 5: job 4 gets 5, job 5 gets 1. Over 60 jobs each count comes up
    // 12 times, 180 posts in all.
    for (int e = 1; e <= kEmplois; ++e)
        emplois.append({etab, QStringLiteral("Emploi %1").arg(e), QStringLiteral("Poste %1").arg(e), e % 5 + 1});
    BenchInsertRows(db, QStringLiteral("RECAP_EMPLOIS"), {"ETABLISSEMENT_ID", "NATURE", "COMMENTAIRE", "NOMBRE"},
                    emplois);
    MakeBenchProcurement(db, etab, kRubriques, kProcedures);
}

// Keeps the shortest time. A negative best means nothing has been measured yet, which is why
// callers start from -1: 0 ms is a possible result and couldn't serve as the mark.
qint64 Best(qint64 best, qint64 ms)
{
    return best < 0 ? ms : std::min(best, ms);
}

} // namespace

int main(int argc, char **argv)
{
    // The runs are read from argument 2 because argument 1 is the output folder, so giving a
    // number of runs requires giving a folder too.
    const BenchFrame frame{.runsArgument = 2, .defaultRuns = 3, .reportOnStderr = false};
    return BenchMainOnDatabase(argc, argv, frame, [&](TestDatabase &db, int runs) {
        QTemporaryDir temporary;
        // The temporary folder lives as long as this lambda and takes its PDFs with it; a folder
        // given on the command line keeps them.
        const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        QElapsedTimer timer;
        timer.start();
        MakeBenchBudget(db.admin(), etab, kSize);
        AddBatchAnnexes(db.admin(), etab);
        std::printf("budget de %d chapitres x %d comptes x %d code, charges communes, %d emplois, "
                    "%d rubriques x %d procédures : %.2f s\n",
                    kSize.chapters, kSize.accounts, kSize.codes, kEmplois, kRubriques, kProcedures,
                    timer.elapsed() / 1000.0);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmPrintB1 print(dm);
        TdmSelectCommPuB procurement(dm);
        TdmEditionRecettes recettes(dm);
        TdmEditionDepenses depenses(dm, recettes);
        EtabCourant = etab;
        LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        TypeSACDEtabCourant = u'A';
        // A fixed working date keeps the run independent of the day it is launched.
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));

        BudgetDocuments &documents = BudgetDocumentsRegistry();
        Report &maitre = documents.ReportAutonome();
        // The print dialog of the general pieces, accepted as it shows.
        QTimer accept;
        // The batch call blocks while its modal dialog is open, but the dialog's own event loop
        // still delivers timer ticks, so the acceptance has to come from here. A tick that finds
        // no active modal print dialog does nothing.
        QObject::connect(&accept, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        accept.start(1);

        qint64 batchMs = -1, paintMs = -1;
        int pages = 0;
        for (int run = 0; run < runs; ++run) {
            const QString out = folder + QStringLiteral("/lot-%1").arg(run);
            QDir().mkpath(out);
            // Set again on each run, because the capture pass below leaves this same report's
            // output name at capture.pdf.
            maitre.printerSetup().outputFileName = out + QStringLiteral("/Pieces generales-pour CA.pdf");
            // Puts the edition flag back to N before the clock restarts, so that each run begins
            // from the same state and the reset isn't counted.
            dm.SetEditionCA(QStringLiteral("N"));
            timer.restart();
            if (!DocumentsWorkflow::ImprimeLot(dm, 1))
                throw std::runtime_error("le lot n'a pas été imprimé");
            batchMs = Best(batchMs, timer.elapsed());

            // The same pages laid out again, untimed, for the baseline.
            std::vector<ReportDocument> pagesDuLot;
            // Each report is printed through its usual routine, and the beforePrint handler lays
            // it out at that moment and keeps the document. The PDF written on the way is a
            // by-product, overwritten by the next report.
            for (Report *report : {&maitre, &documents.ReportSAH(), &documents.ReportChargesCommunes(),
                                   &documents.ReportRecapEmplois()}) {
                const QMetaObject::Connection capture = QObject::connect(
                    report, &Report::beforePrint, [&pagesDuLot, report] { pagesDuLot.push_back(report->generate()); });
                report->printerSetup().outputFileName = folder + QStringLiteral("/capture.pdf");
                report->setPrintDialogShown(false);
                if (report == &maitre)
                    print.PrintPiecesGenerales(0, nullptr, 1);
                else if (report == &documents.ReportSAH())
                    depenses.PrintPieceB4(0, 1, false);
                else if (report == &documents.ReportChargesCommunes())
                    dm.PrintPieceB7(0, 1);
                else
                    dm.PrintPieceB14(0, 1, false);
                // The handler holds a reference to this run's pagesDuLot. Left connected, it would
                // fire in the next timed batch, adding a layout to its time and writing to a
                // vector that no longer exists.
                QObject::disconnect(capture);
            }
            // The forecast needs no capture: once Initialise has loaded the establishment's lines,
            // generate gives the document directly.
            TEtatPrevisionnelReport forecast(procurement, dm);
            forecast.Initialise(etab);
            pagesDuLot.push_back(forecast.generate());

            timer.restart();
            // Starts from zero each run, so the total is that of one batch and not the sum over
            // the runs.
            pages = 0;
            for (std::size_t i = 0; i < pagesDuLot.size(); ++i)
                pages += PaintSameContent(pagesDuLot[i], folder + QStringLiteral("/qpainter-%1.pdf").arg(i));
            paintMs = Best(paintMs, timer.elapsed());
        }
        // Both lines use the page count of the painted baseline; the batch itself returns only
        // success or failure here.
        PrintPageTiming("lot pour le CA (pièces générales, B4, B7, B14, commande publique), base -> PDF", pages, batchMs);
        PrintPageTiming("QPainter seul, mêmes textes et traits -> PDF", pages, paintMs);
        // The two best times may come from different runs. A batch of 900 ms against 300 ms of
        // painting prints 3.00; a painting time of 0 ms prints 0.00 instead of dividing by zero.
        std::printf("rapport : %.2f fois QPainter seul\n", paintMs > 0 ? double(batchMs) / double(paintMs) : 0.0);
    });
}

// The budget entry window of an establishment with 300 chapters and 3,000
// budget lines (10 accounts a chapter, one management code each): the time
// from the main window's opening command to the tree filled, then the time
// to list one chapter's lines, then the time to rebuild the tree after a
// write (a refill of the chapter view) — each the median of a few runs.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_view_budget [runs]                           (default 5)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "KeyRegistry.h"
#include "Main.h"
#include "MessageVek.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmPrintBudget.h"
#include "UdmSaisie.h"
#include "VekError.h"
#include "ViewBudget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr BenchBudgetSize kSize{300, 10, 1};

// Runs the event loop until the window's tree is filled (the chapter view
// read again clears DonneesPerimees); false after a minute.
bool WaitForTree(TfrmViewBudget &window)
{
    QElapsedTimer waited;
    waited.start();
    while (window.DonneesPerimees && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !window.DonneesPerimees;
}

QTreeWidgetItem *FirstChapterNode(QTreeWidget &tree)
{
    QTreeWidgetItem *root = tree.topLevelItem(0);
    for (int t = 0; root && t < root->childCount(); ++t)
        if (root->child(t)->childCount() > 0)
            return root->child(t)->child(0);
    return nullptr;
}

void Measure(TfrmMain &main, int runs)
{
    QList<qint64> opening, chapter, refill;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto *window = qobject_cast<TfrmViewBudget *>(main.OuvreFenetre(TFenetre::SaisieBudget));
        if (!window)
            throw std::runtime_error("la fenêtre de saisie ne s'est pas ouverte");
        if (!WaitForTree(*window))
            throw std::runtime_error("la fenêtre de saisie ne s'est pas remplie");
        opening.append(timer.elapsed());

        QTreeWidget *tree = window->findChild<QTreeWidget *>(QStringLiteral("TreeView"));
        QTreeWidgetItem *node = tree ? FirstChapterNode(*tree) : nullptr;
        if (!node)
            throw std::runtime_error("aucun chapitre dans l'arbre");
        timer.restart();
        tree->setCurrentItem(node);
        QApplication::processEvents();
        chapter.append(timer.elapsed());

        timer.restart();
        tree->setCurrentItem(tree->topLevelItem(0));
        window->DonneesPerimees = true;
        window->OpenNode(tree->topLevelItem(0));
        if (!WaitForTree(*window))
            throw std::runtime_error("l'arbre ne s'est pas reconstruit");
        refill.append(timer.elapsed());
        window->close();
        // The closed window goes before the next opening, as between two clicks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (frmViewBudget)
            throw std::runtime_error("la fenêtre de saisie ne s'est pas fermée");
    }
    std::printf("ouverture de la fenêtre jusqu'à l'arbre rempli : %8.3f s (médiane de %d)\n", BenchMedian(opening), runs);
    std::printf("lignes d'un chapitre affichées               : %8.3f s\n", BenchMedian(chapter));
    std::printf("arbre reconstruit après une écriture          : %8.3f s\n", BenchMedian(refill));
}

} // namespace

int main(int argc, char **argv)
{
    return BenchMainOnDatabase(argc, argv, {.runsArgument = 1, .defaultRuns = 5}, [&](TestDatabase &db, int runs) {
        TestEnvironment environment;
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        QElapsedTimer timer;
        timer.start();
        MakeBenchBudget(db.admin(), etab, kSize);
        std::printf("budget de %d chapitres x %d comptes x %d code (deux exercices) : %.2f s\n", kSize.chapters,
                    kSize.accounts, kSize.codes, timer.elapsed() / 1000.0);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        dm.KeyIniFile = new TKeyIniFile(&dm);
        dm.KeyIniFile->SetFileName(environment.path(QStringLiteral("Quillmar.ini")));
        dm.KeyIniFile->SetKey(QStringLiteral("VEK\\Options"));
        TdmSaisie saisie(dm);
        TdmPrintBudget print(dm);
        NomUtilisateur = QStringLiteral("KWENUSER");
        TfrmMain main(dm);
        // After the main window, which reads the constants of the database.
        EtabCourant = etab;
        LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        TypeSACDEtabCourant = u'A';
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        main.show();
        main.Timer1->stop();   // no establishment choice: the benchmark sets it
        main.SetEtab(etab);
        RegisterViewBudgetWindow(dm);
        Measure(main, runs);
    });
}

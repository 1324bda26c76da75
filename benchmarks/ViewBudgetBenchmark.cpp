// The budget entry window of an establishment with N chapters and ten budget
// lines a chapter (10 accounts, one management code each): the time from the
// main window's opening command to the tree filled, then the time to list one
// chapter's lines, then the time to rebuild the tree after a write (a refill
// of the chapter view) — each the median of five runs. Given several sizes
// (default 300 and 3,000 chapters), each runs in a process of its own and the
// chapter's listing at the largest is set beside the one at the smallest.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_view_budget [chapters ...]                   (default 300 3000)
//
// A fresh database is loaded from db/ for each size and dropped afterwards.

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
#include <QProcess>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kRuns = 5;
// The argument that makes the program measure one size and print its chapter time last.
const QString kOneSize = QStringLiteral("--une-taille");
const QString kChapterLine = QStringLiteral("# chapitre ms ");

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

double MedianMs(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

void Measure(TfrmMain &main, int runs)
{
    QList<qint64> opening, refill;
    QList<double> chapter;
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
        chapter.append(timer.nsecsElapsed() / 1e6);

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
    std::printf("lignes d'un chapitre affichées               : %8.4f s\n", MedianMs(chapter) / 1000.0);
    std::printf("arbre reconstruit après une écriture          : %8.3f s\n", BenchMedian(refill));
    std::printf("%s%.4f\n", qPrintable(kChapterLine), MedianMs(chapter));
}

// Each size in a process of its own (one main window a process); the chapter times side by side.
int CompareSizes(const QList<int> &sizes)
{
    QList<double> chapterMs;
    for (int chapters : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kOneSize, QString::number(chapters)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "la mesure à %d chapitres a échoué\n", chapters);
            return 1;
        }
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
            if (line.startsWith(kChapterLine))
                chapterMs << line.mid(kChapterLine.size()).toDouble();
            else if (!line.isEmpty())
                std::printf("%s\n", line.toUtf8().constData());
        }
    }
    if (chapterMs.size() != sizes.size())
        return 1;
    std::printf("\n");
    for (int i = 0; i < sizes.size(); ++i)
        std::printf("ouverture d'un chapitre à %5d chapitres : %8.2f ms\n", sizes[i], chapterMs[i]);
    if (sizes.size() > 1 && chapterMs.first() > 0)
        std::printf("rapport %d / %d chapitres : %.2f\n", sizes.last(), sizes.first(),
                    chapterMs.last() / chapterMs.first());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || QString::fromLocal8Bit(argv[1]) != kOneSize) {
        BenchUseOffscreen();
        QCoreApplication app(argc, argv);
        QStringList arguments = QCoreApplication::arguments().mid(1);
        return CompareSizes(BenchChapterCounts(arguments, {300, 3000}));
    }
    const BenchBudgetSize size{std::max(1, QString::fromLocal8Bit(argv[2]).toInt()), 10, 1};
    return BenchMainOnDatabase(argc, argv, {.runsArgument = 0, .defaultRuns = kRuns}, [&](TestDatabase &db, int runs) {
        TestEnvironment environment;
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        QElapsedTimer timer;
        timer.start();
        MakeBenchBudget(db.admin(), etab, size);
        std::printf("budget de %d chapitres x %d comptes x %d code (deux exercices) : %.2f s\n", size.chapters,
                    size.accounts, size.codes, timer.elapsed() / 1000.0);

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

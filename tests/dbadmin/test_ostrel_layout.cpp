// Every window of the database manager, opened as a user opens it from the
// main window on a 1280×800 screen, measured whole: the main window, its
// about box and help, the backup, the protected access, the restore, the
// initialisation wizard's pages, the history and an operation's detail.
#include "OstrelFixture.h"

#include "FormPassword.h"
#include "HelpWindow.h"
#include "LayoutChecks.h"
#include "MavoDBGrid.h"
#include "OperationsBase.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"
#include "UPassword.h"
#include "UdmHistoriqueOp.h"
#include "VisuHistoriqueOp.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

// The variable is there so that the registration runs before main. GoogleTest takes ownership of
// the environment and deletes it, so it must not be deleted here.
const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

// choose() finds a database by the text in the list, so these names must match the DESC lines
// exactly.
const QString kBudget = QStringLiteral("Préparation budgétaire 2011");
const QString kNeuve = QStringLiteral("Base à initialiser");

// The class name is given with its namespace, and derived classes match too. Hidden windows are
// passed over, so a closed one is not found again; null means none is showing.
QWidget *TopLevel(const char *className)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits(className) && top->isVisible())
            return top;
    return nullptr;
}

// The support centre's answer typed into the protected access.
bool AccesAccorde(QDialog *dialog)
{
    // Any other dialog is left untouched and reported as not answered.
    auto *acces = qobject_cast<Ostrel::TfrmPassword *>(dialog);
    if (!acces)
        return false;
    acces->edMDP->setFocus();
    // The answer depends on the code held by this very dialog, so it is worked out once the dialog
    // is open.
    const QByteArray cle = GetCleDerivationAdmin(QStringLiteral("C:\\RozIroda\\Ostrel\\Bases.ini"), kMarqueurRozIroda);
    QTest::keyClicks(acces->edMDP, DeriveMotDePasse(acces->Code(), cle));
    acces->BoutonOK1->click();
    return true;
}

class OstrelLayout : public OstrelFixture
{
protected:
    void SetUp() override
    {
        OstrelFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so it has
        // to be looked at here before going on.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Without this the buttons would only say that their operation is not available.
        Ostrel::EnregistreOperationsBase();
        // The budget database, and one not made yet that has an initial image.
        QStringList neuve = baseLines();
        // The positions count on the order of baseLines(): BASE= first and DESC= fourth. Further
        // down, mid(5) takes "BASE=" off again to get the bare name.
        neuve[0] = QStringLiteral("BASE=") + TestDatabase::shared().name() + QStringLiteral("_neuve");
        neuve[3] = QStringLiteral("DESC=") + kNeuve;
        neuve << QStringLiteral("INIT=C:\\RozIroda\\Ostrel\\Init\\Kwen2011.mbk");
        writeList({{QStringLiteral("KWEN"), baseLines()}, {QStringLiteral("NEUVE"), neuve}});
        // Its initial image, made as the run command makes it.
        QProcess image;
        // The image must exist before start(): an INIT whose file is missing is emptied, and the
        // initialisation button would stay disabled.
        image.start(QStringLiteral(IMAGE_INITIALE),
                    {QStringLiteral("--parametres"), env->path(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini")),
                     QStringLiteral("--source"), TestDatabase::shared().name(), QStringLiteral("--base"),
                     neuve[0].mid(5), QStringLiteral("--compte"), TestDatabase::shared().appUser(),
                     QStringLiteral("--image"), env->path(QStringLiteral("RozIroda/Ostrel/Init/Kwen2011.mbk"))});
        // Up to a minute is allowed. The exit code means something only once the process has
        // finished.
        ASSERT_TRUE(image.waitForFinished(60000));
        ASSERT_EQ(image.exitCode(), 0) << image.readAllStandardError().toStdString();
        start();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        choose(kBudget);
        // Two operations in the history, as a backup and a restore note them.
        Ostrel::TdmHistoriqueOp *history = Ostrel::TdmHistoriqueOp::AcquiertHistorique();
        ASSERT_TRUE(history);
        const QString base = TestDatabase::shared().name();
        // A fixed date keeps the rows independent of the clock, the restore being one day after
        // the backup.
        const QDateTime when(QDate(2011, 3, 1), QTime(10, 0));
        history->AjouteOperation(base, u'B', 1536, QStringLiteral("Budget voté en conseil"), false,
                                 QStringLiteral("/svg/KWEN_1.mbk"), when);
        history->AjouteOperation(base, u'R', 0, QStringLiteral("Après incident"), false,
                                 QStringLiteral("/svg/KWEN_1.mbk"), when.addDays(1));
        Ostrel::TdmHistoriqueOp::LibereHistorique(history);
    }

    void TearDown() override
    {
        // The inner loop ends because a closed window is no longer visible and TopLevel passes it
        // over.
        for (const char *window : {"Ostrel::TfrmVisuHistoriqueOp", "HelpWindow"})
            while (QWidget *top = TopLevel(window))
                top->close();
        OstrelFixture::TearDown();
    }
};

TEST_F(OstrelLayout, EveryWindowShowsWholeOnTheSmallestScreen)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    // The button is captured by value, since the outer lambda's parameter is gone when the inner
    // one runs.
    const auto click = [](QAbstractButton *button) {
        return [button]() -> QWidget * {
            button->click();
            return nullptr;
        };
    };
    const auto history = [this]() -> QWidget * {
        form->sbHisto->click();
        return TopLevel("Ostrel::TfrmVisuHistoriqueOp");
    };
    struct Window
    {
        const char *name;
        std::function<QWidget *()> open;
        // Left empty where no dialog stands in the way. Restauration needs it: its button opens
        // the protected access first, and the answer lets the restore follow.
        std::function<bool(QDialog *)> answer = {};
    };
    // The initialisation comes last because it changes the chosen database to one that does not
    // exist, for which the backup button is disabled.
    const std::vector<Window> windows = {
        {"Ostrel", [this]() -> QWidget * { return form.get(); }},
        {"A propos", [this]() -> QWidget * { form->mmAPropos->trigger(); return nullptr; }},
        {"Rubrique d'aide", [this]() -> QWidget * { form->mmIndexAide->trigger(); return TopLevel("HelpWindow"); }},
        {"Sauvegarde", click(form->sbSauvegarde)},
        {"Accès protégé", click(form->sbRestaure)},
        {"Restauration", click(form->sbRestaure), AccesAccorde},
        {"Historique des opérations", history},
        {"Visualisation d'une opération",
         [history]() -> QWidget * {
             auto *window = qobject_cast<Ostrel::TfrmVisuHistoriqueOp *>(history());
             if (!window)
                 return nullptr;
             // The detail opens from the current row, so the first row is made current and the
             // list given the focus before Return is sent.
             window->DBGrid_VisuListe->setCurrentIndex(window->DBGrid_VisuListe->model()->index(0, 0));
             window->DBGrid_VisuListe->setFocus();
             QTest::keyClick(window->DBGrid_VisuListe, Qt::Key_Return);
             return nullptr;
         }},
        {"Assistant d'initialisation de la base",
         [this]() -> QWidget * {
             choose(kNeuve);
             form->sbInit->click();
             return nullptr;
         }},
    };
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        // An expectation, not an assertion, so one window that fails does not keep the rest from
        // being measured.
        EXPECT_TRUE(LayoutChecks::OuverteEntiere(window.open, QString::fromUtf8(window.name), window.answer));
    }
}

} // namespace

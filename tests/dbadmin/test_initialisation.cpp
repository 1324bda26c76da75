// The initial image made by the image command from a database under another
// name, and the initialisation wizard that makes the database from it: its
// pages and buttons, its last page on success and on failure.
#include "AssistInitialisation.h"
#include "BoxAnswers.h"
#include "RefusalTable.h"
#include "SauvRestFixture.h"
#include "UBoutonsVek.h"

#include <QLabel>
#include <QProcess>
#include <QStackedWidget>

namespace {

const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

class Initialisation : public SauvRestFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first: the name of the test's database, from which `cible` is built,
        // comes from it.
        SauvRestFixture::SetUp();
        // A skip or a fatal failure in the base SetUp does not stop this function by itself, it
        // merely returns here. Leaving then keeps `cible` empty, which tells TearDown there is
        // nothing to drop.
        if (IsSkipped() || HasFatalFailure())
            return;
        cible = base + QStringLiteral("_init");
    }
    void TearDown() override
    {
        // Dropped with IF EXISTS because some tests end without having made the database. This
        // comes before the base class's TearDown, while the fixture can still run statements.
        if (!cible.isEmpty()) {
            exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(cible));
            // The account attached to the database is dropped apart, since DROP DATABASE leaves
            // accounts in place. Only %1 is filled in; the lone % of the host stays as it is.
            exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(CompteCodeBase(cible)));
        }
        SauvRestFixture::TearDown();
    }

    // The initial image of `cible`, made from the test's database.
    QString imageInitiale()
    {
        const QString image = env->path(QStringLiteral("Init/Initiale.mbk"));
        QProcess commande;
        // `base` is what gets read and `cible` the name the image is made for, so the image can be
        // restored beside its own source.
        commande.start(QStringLiteral(IMAGE_INITIALE),
                       {QStringLiteral("--parametres"), env->path(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini")),
                        QStringLiteral("--source"), base, QStringLiteral("--base"), cible, QStringLiteral("--compte"),
                        compte, QStringLiteral("--proc"), QStringLiteral("1"), QStringLiteral("--image"), image});
        // Also false when the program could not be started, not only after sixty seconds.
        EXPECT_TRUE(commande.waitForFinished(60000));
        EXPECT_EQ(commande.exitCode(), 0) << commande.readAllStandardError().toStdString();
        // The command's whole standard output is the image's path and a line end; a further
        // message there would fail this.
        EXPECT_EQ(QString::fromUtf8(commande.readAllStandardOutput()).trimmed(), image);
        return image;
    }

    // Writes a list of one entry. The database name is a parameter so that a test can name another
    // database than the one the image holds; PROC=1 agrees with the count given to the image
    // command.
    void listeAvec(const QString &nom)
    {
        writeList({{QStringLiteral("INIT"), {QStringLiteral("BASE=") + nom, QStringLiteral("USER=") + compte,
                                             QStringLiteral("PREF=INI"), QStringLiteral("DESC=Base initiale"),
                                             QStringLiteral("INIT=C:\\Init\\Initiale.mbk"), QStringLiteral("PROC=1"),
                                             QStringLiteral("VER=1.1")}}});
    }

    // The wizard run to its end; its last page's two texts.
    QStringList assistant()
    {
        // Filled only from inside the wizard's callback. If the wizard never shows, the list
        // returns empty and the caller's comparison fails.
        QStringList fin;
        // Must be set up before the click below: the texts are returned as soon as that click
        // comes back, so the whole run through the pages happens within it.
        quandAffichee<Ostrel::TfrmAssistInitialisation>([&](Ostrel::TfrmAssistInitialisation &a) {
            EXPECT_EQ(a.windowTitle(), QStringLiteral("Assistant d'initialisation de la base"));
            EXPECT_FALSE(a.btPrecedent->isEnabled());
            EXPECT_TRUE(a.btSuivant->isVisible() && a.btAnnuler->isVisible());
            EXPECT_FALSE(a.btTerminer->isVisible() || a.btFermer->isVisible());
            // Page 0 offers only the way on; page 1 swaps that button for the finishing one and
            // opens the way back.
            a.btSuivant->click();
            EXPECT_EQ(a.PageCourante(), 1);
            EXPECT_TRUE(a.btPrecedent->isEnabled() && a.btTerminer->isVisible() && a.btTerminer->isEnabled());
            EXPECT_FALSE(a.btSuivant->isVisible());
            // The initialisation runs within this click: the next line already finds the result
            // page, with no waiting.
            a.btTerminer->click();
            EXPECT_EQ(a.PageCourante(), 2);
            EXPECT_EQ(a.property("helpContext").toInt(), 52);
            EXPECT_TRUE(a.btFermer->isVisible() && a.btTerminer->isVisible());
            // On the last page there is neither cancelling nor going back, and the finishing
            // button stays visible but disabled, so the work cannot be started twice.
            EXPECT_FALSE(a.btTerminer->isEnabled() || a.btAnnuler->isVisible() || a.btPrecedent->isEnabled());
            fin << a.labResultat->text() << a.labConseil->text();
            a.btFermer->click();
        });
        form->sbInit->click();
        return fin;
    }

    // The initial image's database chosen; the wizard and its boxes as the
    // user meets them.
    void choisieTelleQuelle()
    {
        imageInitiale();
        listeAvec(cible);
        start();
        choose(QStringLiteral("Base initiale"));
        // The fixture's own window handling and its message answers are taken away, so the real
        // boxes appear. This comes last, after the start and the choice of database have run with
        // them in place.
        fenetres.reset();
        SetMessageDlgResponder(nullptr);
    }

    QString cible;
};

TEST_F(Initialisation, TheWizardMakesTheDatabaseFromItsInitialImage)
{
    imageInitiale();
    listeAvec(cible);
    start();
    choose(QStringLiteral("Base initiale"));
    // Stops the test when the buttons are wrong, as the wizard could not then be opened. After
    // success the first, fourth and fifth of them are reversed.
    ASSERT_EQ(buttons(), (QList<bool>{false, true, true, true, false}));
    EXPECT_EQ(assistant(), (QStringList{QStringLiteral("L'initialisation a été effectuée avec succès."),
                                        QStringLiteral("Avant de commencer tout travail, pensez à effectuer une sauvegarde.")}));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'\n').toStdString();
    EXPECT_EQ(buttons(), (QList<bool>{true, true, true, false, true}));
    // The source's state is passed through restauree() with the new name before it is compared.
    // Grants are not compared as a whole but searched for the one on the procedure, whatever its
    // case.
    const Etat source = restauree(etat(base), cible), faite = etat(cible);
    EXPECT_EQ(faite.lignes, source.lignes);
    EXPECT_EQ(faite.routines, source.routines);
    EXPECT_EQ(faite.declencheurs, source.declencheurs);
    EXPECT_TRUE(faite.droits.join(u'\n').contains(QStringLiteral("GRANT EXECUTE ON PROCEDURE `%1`.`SPCOMPTE`").arg(cible),
                                                  Qt::CaseInsensitive))
        << faite.droits.join(u'\n').toStdString();
}

// Leaving the wizard before its end asks first; "Non", in the real box's own
// loop, keeps it on its page; the initialisation then runs and "Fermer" ends it.
TEST_F(Initialisation, LeavingRefusedKeepsTheWizardOnItsPage)
{
    choisieTelleQuelle();
    using Assistant = Ostrel::TfrmAssistInitialisation;
    // The case is a table of small functions: one opens the wizard, one finds the button that
    // leaves it, one moves it to page 1, one reads the page that refusing must not change. The
    // work is then finished, and the last one checks that the database exists.
    RunRefusalCase({"leaving refused",
                    "Ostrel::TfrmAssistInitialisation",
                    [this] { form->sbInit->click(); },
                    [](QDialog &d) -> QAbstractButton * {
                        // The button that leaves depends on the page: cancelling is hidden on the
                        // result page, where the closing button takes over.
                        auto &a = static_cast<Assistant &>(d);
                        return a.btAnnuler->isVisible() ? static_cast<QAbstractButton *>(a.btAnnuler) : a.btFermer;
                    },
                    [](QDialog &d) { static_cast<Assistant &>(d).btSuivant->click(); },
                    {QStringLiteral("Non")},
                    {QStringLiteral("Quitter \"Assistant d'initialisation de la base\" sans terminer l'opération en "
                                    "cours\u00A0?")},
                    [](QDialog &d) { return QStringList{QString::number(static_cast<Assistant &>(d).PageCourante())}; },
                    [](QDialog &d) { return static_cast<Assistant &>(d).PageCourante() == 1; },
                    [](QDialog &d) { QTest::mouseClick(static_cast<Assistant &>(d).btTerminer, Qt::LeftButton); },
                    mrCancel,
                    [this] { return baseExiste(cible); }});
}

// Enter on the real box's question answers "Non": the wizard stays on its
// page and nothing is made.
TEST_F(Initialisation, EnterOnTheLeavingQuestionKeepsTheWizard)
{
    choisieTelleQuelle();
    using Assistant = Ostrel::TfrmAssistInitialisation;
    // In place before the wizard opens, so that the question finds its answer ready when it
    // appears.
    BoxAnswers question(BoxAnswers::Shown(
        QStringLiteral("Quitter \"Assistant d'initialisation de la base\" sans terminer l'opération en cours ?")));
    // -1 is no page and `ouvert` starts false, so both expectations fail if the steps below never
    // run.
    int page = -1;
    bool ouvert = false;
    ModalWindows assistant([&](QDialog *dialog) {
        auto *a = qobject_cast<Assistant *>(dialog);
        if (!a)
            return qobject_cast<TAideEscForm *>(dialog) != nullptr;
        // Out of this timer's call: the box runs its own loop.
        QTimer::singleShot(0, a, [&, a] {
            // To page 1 first, then cancel there: staying on page 1 can be told from a wizard that
            // went back to its start.
            a->btSuivant->click();
            QTest::mouseClick(a->btAnnuler, Qt::LeftButton);
            // The button's way out runs once its click has returned.
            (void)QTest::qWaitFor([&question] { return question.enterPressed(); }, 5000);
            // Lets what the click left pending run before the state is read; reading sooner could
            // miss a wizard about to close.
            QCoreApplication::processEvents();
            // Read before the second click on cancel, which is meant to close the wizard.
            page = a->PageCourante();
            ouvert = a->isVisible();
            // Now the user leaves for good.
            QTest::mouseClick(a->btAnnuler, Qt::LeftButton);
        });
        // Reports the wizard as handled at once; the steps above run later, from its event loop.
        // They write to this test's local variables, which are read only after the click below has
        // returned.
        return true;
    });
    form->sbInit->click();
    EXPECT_TRUE(question.enterPressed()) << question.texts().join(u'|').toStdString();
    EXPECT_EQ(page, 1);
    EXPECT_TRUE(ouvert);
    // The finishing button was never pressed, so nothing may have been created.
    EXPECT_FALSE(baseExiste(cible));
}

TEST_F(Initialisation, AnImageOfAnotherDatabaseEndsOnTheFailurePage)
{
    imageInitiale();
    // The list asks for this name while the image was made for `cible`: the mismatch alone causes
    // the failure.
    const QString autreNom = base + QStringLiteral("_autreinit");
    listeAvec(autreNom);
    start();
    choose(QStringLiteral("Base initiale"));
    EXPECT_EQ(assistant(), (QStringList{QStringLiteral("Une erreur est survenue lors de l'initialisation."),
                                        QStringLiteral("Consulter le journal de l'application pour plus de détails.")}));
    // The wizard's page stays general; the precise reason goes to the log, as a single error.
    EXPECT_EQ(messages(QStringLiteral("Erreur")), QStringList{QStringLiteral("Ostrel : La sauvegarde n'est pas valide.")});
    EXPECT_FALSE(baseExiste(autreNom));
    // The same states as before a first initialisation, so the user can try again.
    EXPECT_EQ(buttons(), (QList<bool>{false, true, true, true, false}));
}

} // namespace

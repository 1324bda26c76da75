// The main window: the enabling rules over establishments of the database,
// the exit question, the commands that work now, the registry's failure
// paths, the document windows and the screenshot of the README.

#include "MainWindowFixture.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "AideBudget.h"
#include "PdfHelp.h"
#include "ProgramTools.h"
#include "Registry.h"
#include "Select.h"
#include "ServiceUnavailable.h"
#include "StatusPanel.h"
#include "StringGridMod1.h"
#include "WindowsPath.h"

#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// One menu item or button, found by object name, with the state a case expects. Where visible is
// false, enabled says nothing about the result: {"mmExportationKelvar", false, true} passes when
// the action is hidden and reports itself disabled.
struct ItemExpectation {
    const char *name;
    bool visible;
    bool enabled;
};

// The inputs of one pass of MenuRulesFollowTheEstablishment and the states it must produce. The
// rows below fill it by position, so a new field belongs after the existing ones, or each row must
// be revised.
struct MenuCase {
    const char *title;
    QString etab;                  // empty: no establishment chosen
    QVariantMap columns;           // of its ETABLISSEMENTS row
    // Copied into the global CodeMetropole before the establishment is set. With 'E' the commands
    // for import and public procurement disappear; the same establishment under 'M' shows them.
    QChar codeMetropole = u'M';
    // Copied into the global IsEPCPEtabCourant; the cases that set it also give the row EPCP =
    // "O", so that the two agree.
    bool epcp = false;
    bool pdfReader = false;
    bool aidePdf = false;
    bool manuelPdf = false;
    std::vector<ItemExpectation> expected;
};

// A null that still carries the string type: the variant is valid but isNull() is true, which
// differs from an empty string.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

// The cases start from one ordinary establishment and change one or two columns each, so a failing
// case points at the column or global that differs from "autonome". Numbers such as 0100001A and
// 0100004D come back in several cases of the same test, so insertEtab has to accept a number
// already inserted.
std::vector<MenuCase> menuCases()
{
    // The reference row: status 1, no boarding service, no agreement, and neither EDITION_CA nor
    // RESULT_CA filled. In that state budget entry and mmPrintBeforeCA are enabled while mmResCA
    // is visible but disabled.
    const QVariantMap autonome = row({{"STATUT_JURIDIQUE", "1"}, {"SAH", "N"}, {"CONVENTION_ETAT", "N"},
                                      {"EDITION_CA", kNull}, {"RESULT_CA", kNull}, {"EPCP", "N"}});
    // The base is taken by value, so a changed copy comes back and the row it derives from stays
    // as it was. Calls can be chained: sahConvention is autonome with SAH = "O", then
    // CONVENTION_ETAT = "O".
    const auto with = [](QVariantMap base, const QString &column, const QVariant &value) {
        base[column] = value;
        return base;
    };
    // Status 3 loses the printing and recap commands and gains the SACD menu without its preview;
    // status 2 keeps printing and has the SACD menu with the preview.
    const QVariantMap rattache = with(autonome, "STATUT_JURIDIQUE", "3");
    const QVariantMap support = with(autonome, "STATUT_JURIDIQUE", "2");
    const QVariantMap sahSansOptions = with(autonome, "SAH", "O");
    const QVariantMap sahConvention = with(sahSansOptions, "CONVENTION_ETAT", "O");
    // EDITION_CA = "O" with RESULT_CA still null reverses the reference state: mmResCA becomes
    // enabled, and budget entry, recap and mmPrintBeforeCA become disabled though they stay
    // visible.
    const QVariantMap editionFaite = with(autonome, "EDITION_CA", "O");
    const QVariantMap epcp = with(autonome, "EPCP", "O");
    // After the territory letter the four booleans are epcp, pdfReader, aidePdf and manuelPdf, in
    // that order. For instance "false, true, true, false" means a reader is registered and the
    // help PDF exists but the manual does not, so ActionManuelPDF alone of the three is disabled.
    return {
        {"aucun établissement", {}, {}, u'M', false, false, false, false,
         {{"mmSaisie", true, false}, {"mmChapitre", true, false}, {"mmEtab", true, false},
          {"mmVisuBudget", true, false}, {"mmSAH", false, false}, {"mmSACD", false, false},
          {"mmPrint", false, false}, {"mmRecap", false, false}, {"mmResCA", false, false},
          {"mmexport", true, false}, {"mmChangeEtab", true, true}, {"mmImportation", true, true},
          {"mmCommandePublique", false, false}, {"sbChapitre", true, false}, {"SbEtab", true, false},
          {"sbSAH", false, false}, {"sbSACD", false, false}, {"DocumentationPDF", true, false}}},
        {"établissement autonome", QStringLiteral("0100001A"), autonome, u'M', false, false, false, false,
         {{"mmSaisie", true, true}, {"mmDeveloppement", true, true}, {"sbViewBudget", true, true},
          {"mmPrint", true, true}, {"mmPrintBeforeCA", true, true}, {"mmRecap", true, true},
          {"mmResCA", true, false}, {"mmResAUT", true, false}, {"mmSACD", false, false},
          {"mmSAH", false, false}, {"mmExportationKelvar", false, true}}},
        {"statut 3 (rattaché)", QStringLiteral("0100002B"), rattache, u'M', false, false, false, false,
         {{"mmPrint", false, false}, {"mmRecap", false, false}, {"mmResCA", false, false},
          {"mmResAUT", false, false}, {"mmSACD", true, true}, {"sbSACD", true, true},
          {"mmReceptSACD", true, true}, {"mmTransSACD", true, true}, {"mmVisuSACD", false, false},
          {"pmSACDPreview", false, false}}},
        {"statut 2 (support)", QStringLiteral("0100003C"), support, u'M', false, false, false, false,
         {{"mmSACD", true, true}, {"mmVisuSACD", true, true}, {"pmSACDPreview", true, true},
          {"mmPrint", true, true}}},
        {"territoire E", QStringLiteral("0100004D"), epcp, u'E', true, false, false, false,
         {{"mmImportation", false, true}, {"mmCommandePublique", false, true}, {"mmRubriques", false, true}}},
        {"commande publique en métropole", QStringLiteral("0100004D"), epcp, u'M', true, false, false, false,
         {{"mmImportation", true, true}, {"mmCommandePublique", true, true}, {"mmRubriques", true, true}}},
        {"SAH sans options ni convention", QStringLiteral("0100005E"), sahSansOptions, u'M', false, false, false,
         false,
         {{"mmSAH", true, false}, {"sbSAH", true, false}, {"mmSAHGeneration", true, false},
          {"mmExportationKelvar", true, true}}},
        {"SAH sous convention", QStringLiteral("0100006F"), sahConvention, u'M', false, false, false, false,
         {{"mmSAH", true, true}, {"sbSAH", true, true}, {"mmSAHGeneration", true, false}}},
        {"édition CA faite sans résultat", QStringLiteral("0100007G"), editionFaite, u'M', false, false, false,
         false,
         {{"mmResCA", true, true}, {"mmPrintBeforeCA", true, false}, {"mmDeveloppement", true, false},
          {"sbViewBudget", true, false}, {"mmRecap", true, false}}},
        {"lecteur PDF, manuel absent", QStringLiteral("0100001A"), autonome, u'M', false, true, true, false,
         {{"DocumentationPDF", true, true}, {"ActionAidePDF", true, true}, {"ActionManuelPDF", true, false}}},
        {"sans lecteur PDF", QStringLiteral("0100001A"), autonome, u'M', false, false, true, true,
         {{"DocumentationPDF", true, false}}},
    };
}

// Registers a PDF reader the way Windows associates file types, in two steps: the extension key
// names a class, and the class holds the open command. A failing ASSERT here leaves this helper
// but not the test that called it.
void registerPdfReader()
{
    Registry registry(Registry::RootKey::ClassesRoot);
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.pdf"), true));
    registry.writeString(QStringLiteral("@"), QStringLiteral("LecteurPdf"));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\LecteurPdf\\shell\\open\\command"), true));
    registry.writeString(QStringLiteral("@"), QStringLiteral("lecteur \"%1\""));
}

// The folder is created first because the test removes it before each case and QFile does not
// create directories. The name is appended directly, so DossierAide must return a path ending in a
// separator. The header line is the whole content: the menu rules need the file to exist, not to
// be readable as a document.
void writeHelpFile(const QString &name)
{
    QDir().mkpath(DossierAide(kDossierProgrammeBudget));
    QFile file(DossierAide(kDossierProgrammeBudget) + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

} // namespace

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, MenuRulesFollowTheEstablishment)
{
    // The cases share one window, one database and one registry, so their order matters wherever
    // something is not reset at the top of the loop.
    for (const MenuCase &c : menuCases()) {
        SCOPED_TRACE(c.title);
        if (!c.etab.isEmpty())
            insertEtab(c.etab, c.columns);
        // Clears what an earlier case left. Without it the reader registered for "lecteur PDF,
        // manuel absent" would still be there for "sans lecteur PDF", which expects
        // DocumentationPDF disabled. Removing the extension key is enough; the class key with the
        // command may remain.
        Registry(Registry::RootKey::ClassesRoot).deleteKey(QStringLiteral("\\.pdf"));
        QDir(DossierAide(kDossierProgrammeBudget)).removeRecursively();
        if (c.pdfReader)
            registerPdfReader();
        if (c.aidePdf)
            writeHelpFile(kAidePdf);
        if (c.manuelPdf)
            writeHelpFile(kManuelPdf);
        // Both globals must be in place before SetEtab, because the menus are checked right after
        // that call with no further update.
        CodeMetropole = c.codeMetropole;
        IsEPCPEtabCourant = c.epcp;

        main->SetEtab(c.etab);

        for (const ItemExpectation &e : c.expected) {
            SCOPED_TRACE(e.name);
            // A hidden item cannot be used whatever its enabled state.
            if (auto *item = main->findChild<QAction *>(QLatin1String(e.name))) {
                EXPECT_EQ(item->isVisible(), e.visible);
                EXPECT_EQ(item->isEnabled(), e.visible && e.enabled);
            } else {
                // A name that matches no action is looked up among the widgets, such as the tool
                // buttons. If that fails too, the ASSERT ends the whole test, so the remaining
                // cases do not run.
                QWidget *button = widget(e.name);
                ASSERT_NE(button, nullptr);
                // isHidden() tells whether the button itself was hidden. isVisible() would also
                // depend on its parents being shown, and this test does not show the window.
                EXPECT_EQ(!button->isHidden(), e.visible);
                if (e.visible) {
                    EXPECT_EQ(button->isEnabled(), e.enabled);
                }
            }
        }
    }
}

// Guards the cost of a menu update: the rules look at several columns, but one read of the row has
// to serve them all. Status 2 and SAH = "O" make both the SACD and the boarding menus depend on
// that row.
TEST_F(MainWindowTest, OneUpdateOfTheMenusReadsTheEstablishmentsRowOnce)
{
    insertEtab(QStringLiteral("0100001A"), row({{"STATUT_JURIDIQUE", "2"}, {"SAH", "O"}, {"EDITION_CA", "O"}}));
    main->SetEtab(QStringLiteral("0100001A"));
    // The server counts the rows each table gives.
    admin(QStringLiteral("SET GLOBAL userstat = 1"));
    // The counters are cumulative, so the test compares two readings. COALESCE turns the null sum
    // of a table not yet counted into 0, which keeps the subtraction valid.
    const QString rowsRead = QStringLiteral("SELECT COALESCE(SUM(ROWS_READ), 0) FROM information_schema.TABLE_STATISTICS "
                                            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'etablissements'");
    // Taken after SetEtab, so that the reads made while choosing the establishment do not count.
    // If it gives 4, the reading after MajMenus must give 5.
    const qint64 before = adminValue(rowsRead).toLongLong();
    main->MajMenus();
    const qint64 read = adminValue(rowsRead).toLongLong() - before;
    // The setting is global to the server, so it is switched back before the checks rather than
    // left on for the tests that follow.
    admin(QStringLiteral("SET GLOBAL userstat = 0"));
    EXPECT_EQ(read, 1);
    EXPECT_TRUE(main->mmSAH->menuAction()->isVisible());
    EXPECT_TRUE(main->mmSACD->menuAction()->isVisible());
}

// Yes has to come last: the two refusals must leave the window open for the next pass, while Yes
// closes it.
TEST_F(MainWindowTest, OnlyYesQuits)
{
    main->show();
    for (const auto &[answer, closes] : {std::pair{int(mrNo), false}, std::pair{int(mrCancel), false},
                                         std::pair{int(mrYes), true}}) {
        dialogs.clear();
        // Takes the place of the current responder: it still records the box for the checks below,
        // and returns this pass's answer as if the user had clicked it.
        SetMessageDlgResponder([this, answer](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return answer;
        });
        // close() returns whether the close event was accepted, so the refusal is seen here as
        // well as in isVisible() below.
        EXPECT_EQ(main->close(), closes);
        ASSERT_EQ(dialogs.size(), 1);
        // The box keeps the question mark with its word (no-break space).
        EXPECT_EQ(dialogs[0].text, QStringLiteral("Voulez-vous quitter la Préparation budgétaire\u00A0?"));
        EXPECT_EQ(dialogs[0].kind, int(mkConfirmation));
        EXPECT_EQ(dialogs[0].buttons, TMsgDlgButtons(mbYes) | mbNo);
        EXPECT_EQ(main->isVisible(), !closes);
    }
}

TEST_F(MainWindowTest, ASecondStartBringsTheWindowBack)
{
    main->show();
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    main->BringToFront();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, CreationFillsCaptionStatusBarAndLog)
{
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Préparation Budgétaire (MySQL) Version %1 ").arg(VersionApplication));
    EXPECT_EQ(main->StatusPanels[3]->Text(), QStringLiteral("Kwenuser"));
    EXPECT_EQ(main->StatusPanels[4]->Text(), QStringLiteral("Exercice : %1").arg(AnneeExercice));
    EXPECT_EQ(main->StatusPanels[1]->Text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(FormatMontant, QStringLiteral("%15.2f"));
    EXPECT_EQ(FormatMontantGrille, FormatMontant);
    EXPECT_EQ(MasqueMontant, QStringLiteral("0,.00"));
    // The welcome may stand anywhere in the log, but message and detail must match in the same
    // entry.
    bool welcomed = false;
    for (const LoggedMessage &m : logged)
        welcomed |= m.msg == QStringLiteral("Connexion réussie à la base de données")
                    && m.detail == QStringLiteral("Bienvenue KWENUSER");
    EXPECT_TRUE(welcomed);
    for (QMenu *menu : {main->mmFile, main->mmAffiche, main->mmWindow, main->mmhelp})
        EXPECT_EQ(menu->property("helpContext").toInt(), 10);
    EXPECT_EQ(main->ActionAide->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainWindowTest, ChoosingAnEstablishmentSetsCaptionStatusAndMenus)
{
    // The chooser below returns no SACD type, so the 'B' expected in TypeSACDEtabCourant can come
    // only from this row. The label and the status are given by the chooser.
    insertEtab(QStringLiteral("0100003C"), row({{"STATUT_JURIDIQUE", "2"}, {"TYPE_SACD", "B"}}));
    int shown = 0;
    CommandRegistry::RegisterEtabChooser([&shown] {
        ++shown;
        return TChoixEtab{mrOk, QStringLiteral("0100003C"), QStringLiteral("LYCEE DU PORT"), u'2'};
    });
    main->show();
    EXPECT_TRUE(main->Timer1->isActive());
    EXPECT_EQ(main->Timer1->interval(), 1000);
    // Restarting with 0 replaces the checked interval of 1000 ms; the timeout then fires as soon
    // as QTRY_COMPARE runs the event loop.
    main->Timer1->start(0);   // the choice the timer opens, without waiting the second
    QTRY_COMPARE(shown, 1);

    EXPECT_EQ(EtabCourant, QStringLiteral("0100003C"));
    EXPECT_EQ(LibelleEtabCourant, QStringLiteral("LYCEE DU PORT"));
    EXPECT_EQ(StatutEtabCourant, QChar(u'2'));
    EXPECT_EQ(TypeSACDEtabCourant, QChar(u'B'));
    EXPECT_EQ(main->windowTitle(),
              QStringLiteral("Préparation Budgétaire (MySQL) Version %1 - LYCEE DU PORT").arg(VersionApplication));
    EXPECT_EQ(main->StatusPanels[0]->Text(), QStringLiteral("0100003C"));
    EXPECT_TRUE(main->mmVisuSACD->isVisible());
    // The timer must have stopped by itself; at an interval of 0 it would otherwise reopen the
    // choice at every turn of the event loop.
    EXPECT_FALSE(main->Timer1->isActive());
}

TEST_F(MainWindowTest, WithoutTheChooserTheChoiceSaysToReadTheLog)
{
    main->mmChangeEtab->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Erreurs, consulter le log."));
    EXPECT_TRUE(logged_(QStringLiteral("Erreur"),
                        QStringLiteral("Impossible de récupérer les informations de l'établissement sélectionné")));
}

namespace {

// test_main_commands.cpp defines a constant of the same name. Both sit in unnamed namespaces, so
// they do not clash at link time, but a change of wording has to be made in both.
const QString kErreurImprevue = QStringLiteral("Une erreur imprévue est survenue. Consultez le journal de l'application "
                                               "et relevez le message d'erreur correspondant pour le transmettre au Brelm.");

} // namespace

// The exception thrown by the command must not escape trigger(). The box shows a general text, and
// the exception's own message goes to the log after the "KWEN : Erreur imprévue : " prefix.
TEST_F(MainWindowTest, AFailureNoHandlerCaughtIsShownLoggedAndRolledBack)
{
    CommandRegistry::RegisterCommand(TCommande::InitEtab, [] { throw DatabaseError(QStringLiteral("Table absente"), 1146); });
    dm->StartTrans();
    main->mmInitEtab->trigger();
    EXPECT_FALSE(dm->InTransaction());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].kind, int(mkError));
    EXPECT_EQ(dialogs[0].text, kErreurImprevue);
    EXPECT_TRUE(logged_(QStringLiteral("Erreur"), QStringLiteral("KWEN : Erreur imprévue : Table absente")));
}

// The failed rollback must not hide the first error: there is still a single box, the original
// message is logged, and the rollback failure adds its own log entry. The transaction must count
// as ended even though the connection is gone.
TEST_F(MainWindowTest, AFailedRollbackStillGivesTheBoxAndTheLog)
{
    CommandRegistry::RegisterCommand(TCommande::InitEtab, [] { throw DatabaseError(QStringLiteral("Table absente"), 1146); });
    dm->StartTrans();
    dm->Connection().close();   // the handler's rollback now fails
    main->mmInitEtab->trigger();
    EXPECT_FALSE(dm->InTransaction());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].kind, int(mkError));
    EXPECT_TRUE(logged_(QStringLiteral("Erreur"), QStringLiteral("KWEN : Erreur imprévue : Table absente")));
    EXPECT_TRUE(logged_(QStringLiteral("Erreur"), QStringLiteral("KWEN : Annulation de la transaction impossible")));
}

// Unlike a DatabaseError, ServiceUnavailable gives a warning and leaves the transaction open. The
// exception carries the name of the service, and the rest of the sentence is added to it.
TEST_F(MainWindowTest, AServiceMissingDeepInACommandIsAWarningNotAFailure)
{
    // A registered command that reaches a service of another subsystem not built yet.
    CommandRegistry::RegisterCommand(TCommande::InitEtab, [] { throw ServiceUnavailable(QStringLiteral("La migration")); });
    dm->StartTrans();
    main->mmInitEtab->trigger();
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].kind, int(mkWarning));
    EXPECT_EQ(dialogs[0].text, QStringLiteral("La migration n'est pas disponible dans cette version du programme."));
    EXPECT_TRUE(logged_(QStringLiteral("Avertissement"),
                        QStringLiteral("La migration n'est pas disponible dans cette version du programme.")));
    // The transaction is still open by design at this point, so the test ends it itself.
    dm->Rollback();
}

TEST_F(MainWindowTest, RegisteredCommandsRunAndTheEditorRelabels)
{
    int runs = 0;
    CommandRegistry::RegisterCommand(TCommande::InitEtab, [&runs] { ++runs; });
    main->mmInitEtab->trigger();
    EXPECT_EQ(runs, 1);

    // The editor changes the label through its reference and returns true; the new label must then
    // reach both the window and the global LibelleEtabCourant.
    CommandRegistry::RegisterEtabEditor([](QString &libelle) {
        libelle = QStringLiteral("COLLEGE RENOMME");
        return true;
    });
    // mmEtab is disabled while no establishment is chosen, as the first case of menuCases shows,
    // so one is set before the item is triggered.
    main->SetEtab(QStringLiteral("0100001A"));
    main->mmEtab->trigger();
    EXPECT_EQ(main->LibelleEtab(), QStringLiteral("COLLEGE RENOMME"));
    EXPECT_EQ(LibelleEtabCourant, QStringLiteral("COLLEGE RENOMME"));
}

TEST_F(MainWindowTest, DisplayCommandsHideTheBarsAndKeepTheChoice)
{
    main->show();
    ASSERT_TRUE(main->mmToolsBar->isChecked());
    main->mmToolsBar->trigger();
    EXPECT_FALSE(main->mmToolsBar->isChecked());
    EXPECT_TRUE(main->pnToolsBar->isHidden());
    main->mmStatusBar->trigger();
    EXPECT_TRUE(main->statusBar()->isHidden());
    // A separate reader on the same file, so the checks see what was saved and not just the state
    // of the window. It is asked again after the second trigger and must then return the new
    // value.
    IniFile settings(dm->KeyIniFile->FileName());
    EXPECT_EQ(settings.readString(QStringLiteral("VEK\\Options"), QStringLiteral("ToolBar")), QStringLiteral("N"));
    EXPECT_EQ(settings.readString(QStringLiteral("VEK\\Options"), QStringLiteral("StatusBar")), QStringLiteral("N"));
    main->mmToolsBar->trigger();
    EXPECT_FALSE(main->pnToolsBar->isHidden());
    EXPECT_EQ(settings.readString(QStringLiteral("VEK\\Options"), QStringLiteral("ToolBar")), QStringLiteral("O"));
}

// Just "O" shows the tool bar; the empty value and the lower-case "o" hide it as "N" does. The
// status bar has its own option, so it stays visible here.
TEST_F(MainWindowTest, AnyOtherOptionValueHidesTheBars)
{
    for (const QString &value : {QString(), QStringLiteral("N"), QStringLiteral("o")}) {
        dm->KeyIniFile->WriteValue(QStringLiteral("ToolBar"), value);
        // The option is read when a window is created, so each value needs a new one; the
        // fixture's window already exists.
        TfrmMain other(*dm);
        EXPECT_TRUE(other.pnToolsBar->isHidden()) << value.toStdString();
        EXPECT_FALSE(other.mmToolsBar->isChecked());
        EXPECT_FALSE(other.statusBar()->isHidden());
    }
}

namespace {

// A document window that may refuse to close.
class Document : public QWidget
{
public:
    // The title also identifies the window in the log, as in "Fermeture de Dernière", so windows
    // of one test need distinct titles.
    explicit Document(const QString &title, bool refuses = false) : FRefuses(refuses) { setWindowTitle(title); }
    int closeAttempts = 0;

protected:
    // Ignoring the event makes the close fail and keeps the window open. The attempt is counted
    // before the decision, so a refusal counts too.
    void closeEvent(QCloseEvent *event) override
    {
        ++closeAttempts;
        if (FRefuses)
            event->ignore();
        else
            event->accept();
    }

private:
    bool FRefuses;
};

} // namespace

TEST_F(MainWindowTest, SingleInstanceWindowsAndTheWindowMenu)
{
    int made = 0;
    // The factory counts its calls, which shows whether OuvreFenetre made a window or gave back
    // the existing one.
    CommandRegistry::RegisterWindow(TFenetre::PlanComptable, [&made] {
        ++made;
        return new Document(QStringLiteral("Plan comptable"));
    });
    main->show();
    // Called directly because the test does not open the Window menu; it sets the arrangement
    // items according to the windows open at that moment, hence the second call once a document
    // exists.
    main->mmWindowClick();
    EXPECT_FALSE(main->mmCascade->isEnabled());
    QWidget *first = main->OuvreFenetre(TFenetre::PlanComptable);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(main->OuvreFenetre(TFenetre::PlanComptable), first);
    EXPECT_EQ(made, 1);
    main->mmWindowClick();
    for (QAction *item : {main->mmCascade, main->mmMozaiqueHorizontale, main->mmMozaiqueVerticale, main->mmToutReduire})
        EXPECT_TRUE(item->isEnabled());
    main->mmToutReduire->trigger();
    EXPECT_TRUE(main->MdiArea()->subWindowList().first()->isMinimized());

    first->close();
    // The closed window is deleted by a deferred event, which does not run without a return to the
    // event loop. Sending it here completes the deletion, after which Instance must give null and
    // the next OuvreFenetre must build a second window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->Instance(TFenetre::PlanComptable), nullptr);
    EXPECT_NE(main->OuvreFenetre(TFenetre::PlanComptable), nullptr);
    EXPECT_EQ(made, 2);
}

// Windows close from the last opened to the first and stop at the first refusal: Dernière closes,
// Récalcitrante refuses, Ouverte is not asked and so has no log entry.
TEST_F(MainWindowTest, ClosingAllWindowsStopsAtAWindowThatRefuses)
{
    main->show();
    auto *open = new Document(QStringLiteral("Ouverte"));
    auto *stubborn = new Document(QStringLiteral("Récalcitrante"), true);
    auto *last = new Document(QStringLiteral("Dernière"));
    // The casts give the braced list one element type, QWidget *, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(open), static_cast<QWidget *>(stubborn), static_cast<QWidget *>(last)}) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        main->MdiArea()->addSubWindow(w)->show();
    }
    EXPECT_FALSE(main->FermeFenetres());
    EXPECT_EQ(stubborn->closeAttempts, 1);
    EXPECT_TRUE(logged_(QStringLiteral("Information"), QStringLiteral("Fermeture de Dernière")));
    EXPECT_TRUE(logged_(QStringLiteral("Information"), QStringLiteral("Fermeture de Récalcitrante")));
    EXPECT_FALSE(logged_(QStringLiteral("Information"), QStringLiteral("Fermeture de Ouverte")));

    EXPECT_FALSE(main->FermeToutesFenetres());
    EXPECT_EQ(stubborn->closeAttempts, 2);
    // Récalcitrante and Ouverte remain: the second call met the refusal first and stopped there as
    // well.
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2);
}

TEST_F(MainWindowTest, TheToolsListIsWrittenBackOnlyWhenItChanged)
{
    const QString file = WindowsPath::resolve(QStringLiteral("c:\\tools.ini"));
    // Destroying the window is what saves the list, so each reset() below stands for leaving the
    // program.
    main.reset();
    EXPECT_FALSE(QFile::exists(file)) << "une liste vide et inchangée n'écrit rien";

    // The comment line and the missing keys are deliberate: a rewrite would drop the first and add
    // the others, so comparing the bytes reveals even a save with the same programs.
    const QByteArray original = "; mes outils\r\n[Calc]\r\nTitle=Calculatrice\r\nExeName=calc.exe\r\n[Bloc]\r\nExeName=notepad.exe\r\n";
    env->writeFile(QStringLiteral("tools.ini"), original);
    main = std::make_unique<TfrmMain>(*dm);
    TProgramList &list = main->ProgramTools1->Programs();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Program(0)->Title, QStringLiteral("Calculatrice"));
    EXPECT_EQ(list.Program(1)->Title, QString());
    main.reset();
    EXPECT_EQ(TestEnvironment::contentOf(file), original);

    main = std::make_unique<TfrmMain>(*dm);
    // One added program marks the list as changed, and the whole file is then written again: the
    // comment disappears, and each section gets its five keys, empty ones included.
    main->ProgramTools1->Programs().Add(QStringLiteral("Tableur"), TProgram{QStringLiteral("Tableur"),
                                                                            QStringLiteral("oocalc"), {}, {}, {}});
    main.reset();
    EXPECT_EQ(TestEnvironment::contentOf(file),
              QByteArray("[Calc]\r\nTitle=Calculatrice\r\nExeName=calc.exe\r\nParameter=\r\nHint=\r\nDescription=\r\n"
                         "[Bloc]\r\nTitle=\r\nExeName=notepad.exe\r\nParameter=\r\nHint=\r\nDescription=\r\n"
                         "[Tableur]\r\nTitle=Tableur\r\nExeName=oocalc\r\nParameter=\r\nHint=\r\nDescription=\r\n"));
}

TEST_F(MainWindowTest, HelpOpensTheTopicOfTheContext)
{
    main->show();
    main->ActionAide->trigger();
    auto *help = QApplication::activeWindow() ? main->findChild<QWidget *>(QStringLiteral("HelpWindow")) : nullptr;
    // The help window may be a child of the main window or a top-level one, and no window may be
    // active on the test platform, so the top-level widgets are searched as a second way.
    if (!help)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("HelpWindow"))
                help = top;
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // Three kinds of context: 10 has its own page, 223 shares the page of 221, and 4242, which has
    // none, falls back to the index.
    EXPECT_EQ(HelpWindow::PageOf(10), QUrl(QStringLiteral("qrc:/help/10.html")));
    EXPECT_EQ(HelpWindow::PageOf(223), QUrl(QStringLiteral("qrc:/help/221.html")));
    EXPECT_EQ(HelpWindow::PageOf(4242), QUrl(QStringLiteral("qrc:/help/index.html")));
    // A page address alone does not show that the page exists, so the resource is opened and its
    // content checked.
    QFile page(QStringLiteral(":/help/10.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("La fenêtre principale")));
}

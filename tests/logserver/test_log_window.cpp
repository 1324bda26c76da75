// The log window of the logging server on the offscreen platform: filter,
// counters, deletion, copy, printing, properties, code word and closing.
#include "CustomAboutBox.h"
#include "BoxAnswers.h"
#include "LayoutChecks.h"
#include "LogListModel.h"
#include "MainFrm.h"
#include "MessageVek.h"
#include "fAboutBox.h"
#include "PdfReadBack.h"
#include "Properties.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TrayIcon.h"
#include "TypeDefs.h"
#include "VekError.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives the log window through its actions, list, tray tip and dialogs, then checks the store,
// the row texts and the boxes raised. The fixture installs two shared hooks before the form is
// built: a clock that reads `now`, and a box responder that records texts in `boxes` and takes
// replies from `answers`. A test sets those fields, acts on the form, and reads back through
// status, rowTexts or control. Menus and status bar lag behind the store, so pending events must
// run before they are read. The about box is tested apart, without the fixture.
class LogWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda reads `now` at each call, so a test dates the next message by assigning the
        // field, with no need to install the clock again.
        TLogList::SetClock([this] { return now; });
        // Stands in for the modal boxes, which would otherwise wait for a user. Replies are used
        // up from the front, one per box; once the list is empty each box gets mrOk.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            boxes.append(shown.text);
            return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
        });
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        // The form goes first, while both hooks still work, in case its destruction uses them.
        // They are cleared afterwards because their lambdas hold this fixture and would outlive
        // it.
        form.reset();
        SetMessageDlgResponder({});
        TLogList::SetClock({});
    }

    // The menus and status bar follow once the event loop has turned.
    void settle() { QCoreApplication::processEvents(); }
    // Turns the event loop before reading, so a caller need not settle first. Menu states read
    // after a call to it are up to date as well.
    QString status(int panel)
    {
        settle();
        return form->StatusPanel(panel)->text();
    }
    // Lists one column from the top row down, as the current filter leaves it. A column missing
    // from a row gives an empty string, because value() checks the range.
    QStringList rowTexts(int column) const
    {
        QStringList texts;
        for (int row = 0; row < form->Model()->rowCount(); ++row)
            texts.append(form->Model()->RowTexts(row).value(column));
        return texts;
    }
    // Looks only inside the properties dialog, by object name and by widget class; both must
    // match. A miss is recorded with the name that was asked for.
    template <class T> T *control(const char *name) const
    {
        T *found = form->PropertiesDialog()->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Replaces the selection with whole rows. The numbers are rows of the model, not store
    // indexes: by default the newest message is row 0.
    void selectRows(const QList<int> &rows)
    {
        form->List()->clearSelection();
        for (int row : rows)
            form->List()->selectionModel()->select(form->Model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Thirty messages: every type, three users, over two days.
    void burst()
    {
        // Two spellings of one name, to show that users are counted and filtered without regard to
        // case.
        const char *users[] = {"Dupont", "martin", "DUPONT"};
        for (int i = 0; i < 30; ++i) {
            // m0 to m11 fall on 4 March and m12 to m29 on 5 March. The index also serves as the
            // seconds, which keeps the times in order and must stay below 60.
            now = QDateTime(QDate(2024, 3, i < 12 ? 4 : 5), QTime(10, 0, i));
            // With six types, thirty messages give five of each; with three names, ten of each
            // spelling. The totals expected by the tests rest on these figures.
            form->Store().AddMsg(i % kLogTypeCount, QStringLiteral("m%1").arg(i), QString::fromLatin1(users[i % 3]),
                                 QStringLiteral("c%1").arg(i));
        }
    }

    TestEnvironment env;
    // Starting time of each test; the copy test expects it in the written line as 05/03/2024
    // 09:00:00.
    QDateTime now{QDate(2024, 3, 5), QTime(9, 0)};
    QStringList boxes;
    // Must be filled before the call that raises the boxes, in the order they appear.
    QList<int> answers;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(LogWindow, StartsHiddenWithTheToolBarHiddenAndNoMessages)
{
    EXPECT_FALSE(form->isVisible());
    // isVisible() would be false for any child of a hidden window. isVisibleTo() asks whether the
    // tool bar would show if the form did.
    EXPECT_FALSE(form->findChild<QToolBar *>(QStringLiteral("tbOutils"))->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Action(QStringLiteral("mmBarreOutils"))->isChecked());
    EXPECT_TRUE(form->Action(QStringLiteral("mmBarreEtat"))->isChecked());
    EXPECT_EQ(form->Tray()->Tip(), u"Log -  No messages  - 0 user(s) connected");
    EXPECT_EQ(status(0), u"0 objets");
    EXPECT_EQ(status(1), u"0 utilisateur(s) connecté(s)");
    // The status calls above have run the pending events, so the actions already reflect the empty
    // store.
    EXPECT_FALSE(form->Action(QStringLiteral("mmViderLog"))->isEnabled());
    EXPECT_FALSE(form->Action(QStringLiteral("mmImprimer"))->isEnabled());
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("icbType"))->currentText(), u"Tous");
    EXPECT_EQ(form->windowTitle(), u"Log");
}

// Shown at its default size on a 1280×800 screen, the window holds its five
// columns with their titles whole, "Utilisateur/Ordinateur" included.
TEST_F(LogWindow, AtItsDefaultSizeEveryColumnTitleShowsWhole)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    burst();
    form->show();
    // Header sections are measured only once the window is exposed and its remaining events have
    // run, since the layout is not settled before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    settle();
    const QHeaderView *header = form->List()->header();
    EXPECT_TRUE(LayoutChecks::TitresEntiers(header));
    EXPECT_TRUE(LayoutChecks::SectionsVisibles(header));
    EXPECT_TRUE(LayoutChecks::DansEcran(form.get()));
    LayoutChecks::Photo(form.get(), QStringLiteral("eventra"));
}

// Every window of the server a user opens, from the log window holding a
// burst of messages, measured whole on a 1280×800 screen.
TEST_F(LogWindow, EveryWindowShowsWholeOnTheSmallestScreen)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    burst();
    form->ShowLog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The tool bar starts hidden; showing it makes the log window be measured with all the room it
    // can take up.
    form->Action(QStringLiteral("mmBarreOutils"))->trigger();
    settle();
    // Builds an opener that triggers a menu item and returns null, while the "Log" entry returns
    // the form it already has. `item` is captured by value, so the opener stays valid after menu()
    // returns.
    const auto menu = [this](const char *item) {
        return [this, item]() -> QWidget * {
            form->Action(QLatin1String(item))->trigger();
            return nullptr;
        };
    };
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> windows = {
        {"Log", [this]() -> QWidget * { return form.get(); }},
        {"Propriétés", menu("mmProprietes")},
        {"Filtre", menu("mmFiltre")},
        {"A propos", menu("mmAPropos")},
    };
    for (const auto &[name, open] : windows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(LayoutChecks::OuverteEntiere(open, QString::fromUtf8(name)));
    }
}

TEST_F(LogWindow, FiltersAndCountersAreRightAfterAMixedBurst)
{
    burst();
    // The connected users are a count given to the form, separate from the user names found in the
    // messages.
    form->SetUserCount(2);
    EXPECT_EQ(status(0), u"30 objets");
    EXPECT_EQ(status(1), u"2 utilisateur(s) connecté(s)");
    EXPECT_EQ(form->Tray()->Tip(), u"Log -  30 message(s) / 5 error(s) - 2 user(s) connected");
    EXPECT_TRUE(form->isVisible()) << "errors show the window (ShowOnError)";

    // The type choice: one type, then every type again.
    auto *types = form->findChild<QComboBox *>(QStringLiteral("icbType"));
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it. Index 0 is "Tous", hence the shift by one for each type.
    types->setCurrentIndex(1 + ltError);
    emit types->activated(1 + ltError);
    EXPECT_EQ(rowTexts(LogListModel::ColType), QStringList(5, QStringLiteral("Erreur")));
    // The filter still lets errors through alone. The store counts this sixth information message
    // although the list keeps its five rows.
    form->Store().AddInfo(QStringLiteral("compté"), QStringLiteral("martin"), {});
    EXPECT_EQ(status(0), u"5 objets") << "a new message of another type is counted but gets no row";
    EXPECT_EQ(form->Store().TypeCount(ltInfo), 6);
    form->ChooseType(0);
    EXPECT_EQ(status(0), u"31 objets");

    // The statistics page.
    TfrmProperty &dialog = *form->PropertiesDialog();
    // Fills the page without entering the modal loop, so the controls can be read and changed
    // directly from here on.
    dialog.ShowValues(TfrmProperty::pgStatistics);
    auto *users = control<QTreeWidget>("lvUtilisateurs");
    ASSERT_EQ(users->topLevelItemCount(), 2);
    // "Dupont" and "DUPONT" share one line under the spelling met first: 10 + 10 = 20. martin has
    // his 10 from the burst plus the message added above, 11.
    EXPECT_EQ(users->topLevelItem(0)->text(0), u"Dupont");
    EXPECT_EQ(users->topLevelItem(0)->text(1), u"20");
    EXPECT_EQ(users->topLevelItem(1)->text(0), u"martin");
    EXPECT_EQ(users->topLevelItem(1)->text(1), u"11");
    auto *typeList = control<QTreeWidget>("lvTypes");
    ASSERT_EQ(typeList->topLevelItemCount(), kLogTypeCount);
    // The lines stand in the order of the type numbers, so a type constant serves as the index.
    EXPECT_EQ(typeList->topLevelItem(ltInfo)->text(1), u"6");
    EXPECT_EQ(typeList->topLevelItem(ltSystem)->text(0), u"Systeme");
    EXPECT_EQ(control<QLabel>("stTotal")->text(), u"31");
    EXPECT_EQ(control<QLabel>("stUtilisateurs")->text(), u"2 utilisateur(s) sont connecté(s) à ce serveur.");

    // The filter page: Information and Avertissement, of dupont, from the 5th.
    control<QCheckBox>("cbAucunFiltre")->setChecked(false);
    // Unticked before the type boxes, since ticking "Tous" checks them all again.
    control<QCheckBox>("cbTousTypes")->setChecked(false);
    // Four of the six types are cleared; cbInformation and cbAvertissement stay checked and make
    // up the filter.
    for (const char *name : {"cbInconnu", "cbErreur", "cbSysteme", "cbUtilisateur"})
        control<QCheckBox>(name)->setChecked(false);
    control<QCheckBox>("cbTousUtilisateurs")->setChecked(false);
    control<QLineEdit>("edNomUtilisateur")->setText(QStringLiteral("dupont"));
    control<QCheckBox>("cbToutesDates")->setChecked(false);
    control<QDateEdit>("dtDate")->setDate(QDate(2024, 3, 5));
    dialog.ApplyValues();
    // One bit per type: ltInfo is 1 and ltWarning is 5, so the mask is 2 + 32 = 34.
    EXPECT_EQ(form->Store().TypeFilter(), (1 << ltInfo) | (1 << ltWarning));
    EXPECT_EQ(form->Store().UserFilter(), u"dupont");
    // The date filter is held as day/month/year text, not as a date.
    EXPECT_EQ(form->Store().DateFilter(), u"05/03/2024");
    // From m12 on, the users cycle Dupont/martin/DUPONT; info is i%6==1, warning i%6==5.
    QStringList expected;
    // Counts down because new messages go to the top. The information messages m13, m19 and m25
    // are all martin's, which leaves the warnings m29, m23 and m17, signed "DUPONT" and matched by
    // "dupont". The message added later is martin's too.
    for (int i = 29; i >= 12; --i)
        if ((i % 6 == 1 || i % 6 == 5) && i % 3 != 1)
            expected.append(QStringLiteral("m%1").arg(i));
    EXPECT_EQ(rowTexts(LogListModel::ColMessage), expected);
    EXPECT_EQ(status(0), QStringLiteral("%1 objets").arg(expected.size()));

    // This box overrides the rest of the page: the type, user and date boxes are still unticked,
    // yet all 31 messages come back.
    control<QCheckBox>("cbAucunFiltre")->setChecked(true);
    dialog.ApplyValues();
    EXPECT_EQ(status(0), u"31 objets");
}

TEST_F(LogWindow, TheFilterPageEnablesItsControlsFromItsAllBoxes)
{
    form->PropertiesDialog()->ShowValues(TfrmProperty::pgFilter);
    auto *none = control<QCheckBox>("cbAucunFiltre");
    auto *all = control<QCheckBox>("cbTousTypes");
    auto *error = control<QCheckBox>("cbErreur");
    auto *name = control<QLineEdit>("edNomUtilisateur");
    auto *date = control<QDateEdit>("dtDate");
    // With no filter the whole page is disabled, but the type boxes stay checked, so lifting
    // "Aucun filtre" starts from every type.
    EXPECT_TRUE(none->isChecked());
    EXPECT_FALSE(all->isEnabled());
    EXPECT_FALSE(error->isEnabled());
    EXPECT_TRUE(error->isChecked());

    none->setChecked(false);
    EXPECT_TRUE(all->isEnabled());
    EXPECT_FALSE(error->isEnabled()) << "\"Tous\" checked keeps the type boxes checked and disabled";
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    all->setChecked(false);
    EXPECT_TRUE(error->isEnabled());
    // Cleared so that ticking "Tous" again, a few lines down, has something to restore.
    error->setChecked(false);
    control<QCheckBox>("cbTousUtilisateurs")->setChecked(false);
    EXPECT_TRUE(name->isEnabled());
    control<QCheckBox>("cbToutesDates")->setChecked(false);
    EXPECT_TRUE(date->isEnabled());
    all->setChecked(true);
    EXPECT_TRUE(error->isChecked());
    // The user and date "all" boxes are still unticked here, so it is this box alone that disables
    // the name and the date.
    none->setChecked(true);
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(date->isEnabled());
}

TEST_F(LogWindow, ThePropertiesDialogShowsAndAppliesTheOptions)
{
    TLogList &store = form->Store();
    // Chosen in the main window before the dialog is filled, to see the filter page take it up:
    // "Tous" unticked and only the warning box of the two checked.
    form->ChooseType(1 + ltWarning);
    TfrmProperty &dialog = *form->PropertiesDialog();
    dialog.ShowValues(TfrmProperty::pgGeneral);
    EXPECT_TRUE(control<QRadioButton>("rbPremier")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("cbAfficherErreur")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("cbTousTypes")->isChecked()) << "the dialog follows the type choice";
    EXPECT_TRUE(control<QCheckBox>("cbAvertissement")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("cbInformation")->isChecked());

    // Through the real modal loop: the dialog fills itself, the user changes it and clicks "OK".
    QTimer::singleShot(0, &dialog, [&] {
        control<QLineEdit>("edFichier")->setText(env.path(QStringLiteral("choisi.log")));
        control<QRadioButton>("rbDernier")->setChecked(true);
        control<QCheckBox>("cbToujoursSauver")->setChecked(true);
        control<QCheckBox>("cbAfficherInsertion")->setChecked(true);
        control<QCheckBox>("cbAfficherErreur")->setChecked(false);
        control<QCheckBox>("cbToujoursVisible")->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("btOK"))->click();
    });
    EXPECT_TRUE(dialog.Execute(TfrmProperty::pgGeneral));
    EXPECT_EQ(store.FileName(), env.path(QStringLiteral("choisi.log")));
    EXPECT_FALSE(store.InsertFirst());
    EXPECT_TRUE(store.SaveOnQuit());
    EXPECT_TRUE(store.ShowOnInsert());
    EXPECT_FALSE(store.ShowOnError());
    EXPECT_TRUE(form->StaysOnTop());
    // The warning filter set at the start is gone after OK, because "Aucun filtre" wins over the
    // unticked "Tous".
    EXPECT_EQ(store.TypeFilter(), kAllLogTypes) << "\"Aucun filtre\" was still checked";

    // Same path, left by btAnnuler: the box is changed in the dialog, but the store must keep the
    // value applied before.
    QTimer::singleShot(0, &dialog, [&] {
        control<QCheckBox>("cbToujoursSauver")->setChecked(false);
        dialog.findChild<QPushButton *>(QStringLiteral("btAnnuler"))->click();
    });
    EXPECT_FALSE(dialog.Execute(TfrmProperty::pgGeneral));
    EXPECT_TRUE(store.SaveOnQuit()) << "Annuler changes nothing";
}

TEST_F(LogWindow, DeletingSelectedRowsRemovesExactlyTheirMessages)
{
    burst();
    settle();
    // The newest message is on top, so row r holds m(29 - r): rows 0, 5 and 29 are m29, m24 and
    // m0.
    selectRows({0, 5, 29});
    settle();
    EXPECT_TRUE(form->Action(QStringLiteral("mmSupprimer"))->isEnabled());
    // The texts are copied before the deletion, since the rows cannot be asked for them
    // afterwards.
    const QStringList chosen{form->Model()->MessageAt(0)->Msg, form->Model()->MessageAt(5)->Msg,
                             form->Model()->MessageAt(29)->Msg};
    EXPECT_EQ(chosen, (QStringList{u"m29"_qs, u"m24"_qs, u"m0"_qs}));
    form->Action(QStringLiteral("mmSupprimer"))->trigger();
    EXPECT_EQ(form->Store().Count(), 27);
    for (const QString &gone : chosen)
        EXPECT_FALSE(rowTexts(LogListModel::ColMessage).contains(gone)) << gone.toStdString();
    EXPECT_EQ(form->Store().TypeCount(ltUnknown), 3) << "m24 and m0 were of the unknown type";
    EXPECT_EQ(form->Store().TypeCount(ltWarning), 4) << "m29 was a warning";
    // All three deleted messages came from Dupont under one spelling or the other, so 20 becomes
    // 17; the lower-case key finds the same entry.
    EXPECT_EQ(form->Store().Users().countOf(QStringLiteral("dupont")), 17);
    EXPECT_EQ(status(0), u"27 objets");
    // The selection went with its rows, and status() above has let the menu catch up.
    EXPECT_FALSE(form->Action(QStringLiteral("mmSupprimer"))->isEnabled());

    form->Action(QStringLiteral("mmViderLog"))->trigger();
    EXPECT_EQ(status(0), u"0 objets");
    EXPECT_EQ(form->Tray()->Tip(), u"Log -  No messages  - 0 user(s) connected");
}

TEST_F(LogWindow, CopyPutsTheFileLinesOfTheSelectedRowsInListOrder)
{
    form->Store().AddInfo(QStringLiteral("premier"), QStringLiteral("u1"), QStringLiteral("c1"));
    form->Store().AddWarning(QStringLiteral("second"), QStringLiteral("u2"), QStringLiteral("c2"));
    form->Store().AddUser(QStringLiteral("troisième"), QStringLiteral("u3"), QStringLiteral("c3"));
    // Selected from the bottom up on purpose: the copy must follow the list, not the order of
    // selection.
    selectRows({2, 0});
    form->CopySelected();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    // Each line ends with a line feed, so splitting two lines gives a third, empty piece.
    ASSERT_EQ(lines.size(), 3);
    // The store keeps the order of arrival and the list shows it reversed: row 0 is message 2 and
    // row 2 is message 0.
    EXPECT_EQ(lines[0], LogMessageToLine(*form->Store().GetMessage(2)));
    EXPECT_EQ(lines[1], LogMessageToLine(*form->Store().GetMessage(0)));
    EXPECT_TRUE(lines[1].startsWith(u"Information;premier;05/03/2024 09:00:00;u1;c1;"));
    EXPECT_EQ(lines[2], u"");
}

TEST_F(LogWindow, PrintingWritesTheColumnsAndTheRowsOrTheSelection)
{
    for (int i = 0; i < 120; ++i)
        form->Store().AddMsg(i % kLogTypeCount, QStringLiteral("message %1").arg(i), QStringLiteral("martin"), {});
    const QString pdf = env.path(QStringLiteral("log.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    form->PrintLog(printer, false);
    const QStringList pages = pdfPagesText(pdf);
    ASSERT_GE(pages.size(), 2) << "121 lines do not fit on one page";
    const QString all = squeezeSpaces(pages.join(u'\n'));
    EXPECT_TRUE(all.contains(u"Type Message Date/heure Utilisateur/Ordinateur Commentaire"));
    // First, middle and last message. The trailing blank stops a number from matching the start of
    // a longer one, such as 11 in 119.
    for (int i : {0, 57, 119})
        EXPECT_TRUE(all.contains(QStringLiteral("message %1 ").arg(i))) << i;
    EXPECT_TRUE(all.contains(u"martin sur "));

    // Row 3 from the top of 120 messages is number 119 - 3 = 116.
    selectRows({3});
    printer.setOutputFileName(env.path(QStringLiteral("selection.pdf")));
    form->PrintLog(printer, true);
    const QString selection = squeezeSpaces(pdfPagesText(env.path(QStringLiteral("selection.pdf"))).join(u'\n'));
    EXPECT_TRUE(selection.contains(u"message 116 "));
    EXPECT_FALSE(selection.contains(u"message 115 "));
    // The title line plus the one selected row.
    EXPECT_EQ(form->PrintLines(true).size(), 2);
    // Columns are padded to 20, 50, 20, 20 and 30 characters with a blank between them.
    // leftJustified does not cut: "Utilisateur/Ordinateur" has 22 characters, so it overruns its
    // 20 and the line is 146 long instead of 144.
    EXPECT_EQ(form->PrintLines(false).first(), QStringLiteral("%1 %2 %3 %4 %5")
        .arg(u"Type"_qs.leftJustified(20), u"Message"_qs.leftJustified(50), u"Date/heure"_qs.leftJustified(20),
             u"Utilisateur/Ordinateur"_qs.leftJustified(20), u"Commentaire"_qs.leftJustified(30)));
}

TEST_F(LogWindow, TheCodeWordIsTypedInCapitalsAndEscapeStartsAgain)
{
    form->SetCloseCodeWord(QStringLiteral("TWIRL"));
    form->show();
    // Small letters are not taken into the typed word, so it stays empty rather than holding a
    // wrong start.
    QTest::keyClicks(form->List(), QStringLiteral("twirl"));
    EXPECT_EQ(form->TypedWord(), u"");
    QTest::keyClicks(form->List(), QStringLiteral("XTWIRL"));
    EXPECT_EQ(form->windowTitle(), u"Log") << "a wrong letter first: the word cannot match";
    // Escape empties the word after the wrong first letter; without it the next TWIRL would not be
    // recognised.
    QTest::keyClick(form->List(), Qt::Key_Escape);
    EXPECT_EQ(form->windowTitle(), u"Log - ");
    EXPECT_EQ(form->TypedWord(), u"");
    QTest::keyClicks(form->List(), QStringLiteral("TWIRL"));
    EXPECT_EQ(form->windowTitle(), u"Attention - Vous pouvez fermer ce serveur...");
}

TEST_F(LogWindow, ClosingWithUsersConnectedNeedsTheCodeWordAndAConfirmation)
{
    // Closing is observed through this signal, so a test can tell a server that ended from a
    // window that is merely hidden.
    QSignalSpy closed(form.get(), &TMainForm::serverClosed);
    form->SetCloseCodeWord(QStringLiteral("TWIRL"));
    form->SetUserCount(2);
    form->show();

    // Without the code word the request stops at a single refusal, with no question to answer.
    form->Action(QStringLiteral("mmFermer"))->trigger();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], u"Il y a 2 utilisateur(s) connecté(s) sur ce serveur. Quitter l'application qui l'a appelé "
                        u"pour le fermer.");
    EXPECT_TRUE(form->isVisible());

    QTest::keyClicks(form->List(), QStringLiteral("TWIRL"));
    // Once the word is typed there are two boxes: a warning to acknowledge, then the question,
    // here answered no.
    answers = {mrOk, mrNo};
    boxes.clear();
    form->CloseServer();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith(u"Avertissement: il y a 2 utilisateur(s) connecté(s) sur ce serveur."));
    EXPECT_EQ(closed.count(), 0) << "answering no keeps the server";
    EXPECT_TRUE(form->isVisible());

    const QString fileName = env.path(QStringLiteral("fermeture.log"));
    form->Store().SetFileName(fileName);
    form->Store().AddInfo(QStringLiteral("gardé"), QStringLiteral("u"), QStringLiteral("c"));
    // The word is not typed again: the refusal above left it in force.
    answers = {mrOk, mrYes};
    form->CloseServer();
    EXPECT_EQ(closed.count(), 1);
    // The file holds one byte per character, E9 for the accented letter, so the comparison is made
    // on bytes and not on UTF-8 text.
    EXPECT_TRUE(TestEnvironment::contentOf(fileName).startsWith("Information;gard\xE9;"))
        << "the real close writes the default file whatever SaveOnQuit says";
}

// Enter on the real box's question answers "Non": the server the programs
// still use stays.
TEST_F(LogWindow, EnterOnTheClosingQuestionKeepsTheServer)
{
    QSignalSpy closed(form.get(), &TMainForm::serverClosed);
    form->SetCloseCodeWord(QStringLiteral("TWIRL"));
    form->SetUserCount(2);
    form->show();
    QTest::keyClicks(form->List(), QStringLiteral("TWIRL"));
    // Removes the fixture's responder, so that real boxes open and the key reaches their default
    // button.
    SetMessageDlgResponder(nullptr);
    // Must exist before the action is triggered, because trigger() does not return until the boxes
    // are answered.
    BoxAnswers question(BoxAnswers::Shown(QStringLiteral(
        "Des programmes utilisent encore ce serveur de messages : ils ne pourront plus y écrire. Voulez-vous vraiment "
        "le fermer ?")));
    form->Action(QStringLiteral("mmFermer"))->trigger();
    EXPECT_TRUE(question.enterPressed()) << question.texts().join(u'|').toStdString();
    EXPECT_EQ(question.texts().size(), 2);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(LogWindow, ClosingWithoutUsersIsImmediateAndTheCloseBoxOnlyPutsTheWindowAway)
{
    QSignalSpy closed(form.get(), &TMainForm::serverClosed);
    form->show();
    // close() is what the title bar's button does; ending the server goes through CloseServer
    // instead.
    form->close();
    if (TTrayIcon::IsAvailable()) {
        EXPECT_FALSE(form->isVisible());
    } else {
        // No icon to come back through: the window stays, minimised.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isMinimized());
    }
    EXPECT_EQ(closed.count(), 0);

    form->show();
    // With no user connected, neither the code word nor a confirmation is asked for, and the
    // signal comes at once.
    form->CloseServer();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(LogWindow, AFailedWriteAtTheEndAsksBeforeLosingTheMessages)
{
    QSignalSpy closed(form.get(), &TMainForm::serverClosed);
    // The folder "absent" does not exist, so the write is bound to fail.
    form->Store().SetFileName(env.path(QStringLiteral("absent/journal.log")));
    form->Store().SetSaveOnQuit(true);
    form->Store().AddInfo(QStringLiteral("précieux"), {}, {});

    answers = {mrNo};
    EXPECT_FALSE(form->SaveBeforeAutomaticEnd());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(u"le dossier n'existe pas")) << boxes[0].toStdString();
    // The test never showed the form, so the failed save did.
    EXPECT_TRUE(form->isVisible()) << "the window comes up to say so";

    // The first answer was used up. CloseServer meets the same failure, and a no must keep both
    // the server and its message.
    answers = {mrNo};
    form->CloseServer();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(form->Store().Count(), 1);

    form->Store().SetFileName(env.path(QStringLiteral("journal.log")));
    EXPECT_TRUE(form->SaveBeforeAutomaticEnd());
    // The literal is split because "c" is a hexadecimal digit: written in one piece, the escape
    // \xE9 would take it in.
    EXPECT_TRUE(TestEnvironment::contentOf(env.path(QStringLiteral("journal.log"))).startsWith("Information;pr\xE9" "cieux;"));
}

TEST_F(LogWindow, OpeningAFileResetsEveryOptionAndWritesTheOldStoreWhenAsked)
{
    const QString old = env.path(QStringLiteral("ancien.log"));
    // The date field is just "d"; the line must load as a message all the same.
    const QString other = env.writeFile(QStringLiteral("autre.log"), "Avertissement;lu;d;u;c;p\r\n");
    TLogList &first = form->Store();
    first.AddInfo(QStringLiteral("à garder"), {}, {});
    first.SetFileName(old);
    first.SetSaveOnQuit(true);
    // These options are moved away from their defaults, so that the reset by OpenLog can be seen.
    first.SetInsertFirst(false);
    first.SetShowOnInsert(true);
    first.SetTypeFilter(1 << ltError);

    form->OpenLog(other);
    // Store() is asked again rather than read through `first`, since the opened log comes with a
    // store of its own.
    const TLogList &opened = form->Store();
    EXPECT_TRUE(TestEnvironment::contentOf(old).startsWith("Information;\xE0 garder;"));
    EXPECT_EQ(opened.Count(), 1);
    EXPECT_EQ(opened.GetMessage(0)->Msg, u"lu");
    EXPECT_TRUE(opened.InsertFirst());
    EXPECT_TRUE(opened.ShowOnError());
    EXPECT_FALSE(opened.ShowOnInsert());
    EXPECT_FALSE(opened.SaveOnQuit());
    // The file just opened does not become the file to save to.
    EXPECT_EQ(opened.FileName(), u"");
    EXPECT_EQ(opened.TypeFilter(), kAllLogTypes);
    EXPECT_EQ(status(0), u"1 objets");

    // A store that cannot be written where it asks stays in place.
    form->Store().SetFileName(env.path(QStringLiteral("absent/x.log")));
    form->Store().SetSaveOnQuit(true);
    // `old` was written above and exists, so the error comes from saving the current store, which
    // must happen before it is replaced.
    EXPECT_THROW(form->OpenLog(old), FileError);
    EXPECT_EQ(form->Store().GetMessage(0)->Msg, u"lu");
}

TEST(LogAboutBox, MemoryIsGroupedByTheLocaleAndTheShortcutSwapsTheTexts)
{
    const QLocale french(QLocale::French, QLocale::France);
    // Taken from the locale rather than written out, because the French separator depends on Qt's
    // locale data. The amount is already in Ko: 4194304 is grouped, not divided.
    const QString group = french.groupSeparator();
    EXPECT_EQ(AboutMemoryText(4194304, french), u"4"_qs + group + u"194"_qs + group + u"304 Ko"_qs);
    EXPECT_TRUE(AboutSystemLine().startsWith(u"Linux ")) << AboutSystemLine().toStdString();

    TAboutBox box;
    box.Commentaire = {QStringLiteral("commentaire")};
    box.Secret = {QStringLiteral("secret")};
    box.ShortCut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10);
    // Visibility can be read only while the box is up, so the lambda keeps it here for the checks
    // after Execute.
    bool commentShown = false, secretShown = false;
    // Runs inside Execute's modal loop, where the form can be found as the active modal widget;
    // accept() then ends the loop and makes Execute return true.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TfrmAboutBox *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), u"A propos de ...");
        commentShown = form->Comment()->isVisible();
        form->SwapTexts();
        secretShown = form->SecretText()->isVisible() && !form->Comment()->isVisible();
        form->accept();
    });
    EXPECT_TRUE(box.Execute());
    EXPECT_TRUE(commentShown);
    EXPECT_TRUE(secretShown);
}

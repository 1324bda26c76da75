// The chapter and chart-of-accounts list windows inside the main window:
// opened through the command registry, their grid, selection and search, the
// operations driven through the dialogs and the confirmation box, the row the
// list lands on afterwards, and the list buttons of the main window.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "Chapitre.h"
#include "ChapitresData.h"
#include "DialogDriving.h"
#include "ExpandButton.h"
#include "MavoDBGrid.h"
#include "Plan.h"
#include "PlanComptesData.h"
#include "RadioGroup.h"
#include "SelectChapitre.h"
#include "SelectPlan.h"
#include "SpeedButton.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTest>

// Runs the chapter and chart-of-accounts windows inside a real main window. SetUp installs the
// responder that records each message box and answers it, then registers the windows and shows the
// main one. A test opens a list with open(), sets a dialog handler before triggering the command
// that shows the dialog, calls settle() after an operation that reopens the list, and reads the
// row it landed on with current().
class StructureWindowsTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before dm and main are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Confirmations get the answer the test sets; the other boxes OK.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            // The box is recorded before it is answered, so tests can examine its kind, text and
            // buttons. The member confirmation is read each time a box appears, which lets a test
            // change its answer between two operations.
            dialogs.append(shown);
            return shown.kind == mkConfirmation ? confirmation : int(mrOk);
        });
        // Registration comes before any call to OuvreFenetre, through which open() reaches these
        // windows.
        RegisterStructureWindows(*dm);
        showMain();
    }

    // Opens a window through the main window and waits, with events running, until its list is
    // open. The cast gives null when the window is of another type. The checks here are not fatal
    // because the function returns a value, so callers assert the pointer themselves.
    template <class W>
    W *open(TFenetre fenetre)
    {
        auto *window = qobject_cast<W *>(main->OuvreFenetre(fenetre));
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->List().isOpen(); }));
        }
        return window;
    }

    // Reads a field of the current row by name, trimmed so that padding around a stored value does
    // not affect the comparison.
    static QString current(const SqlDataSet &list, const char *field)
    {
        return list.field(QLatin1String(field)).asString().trimmed();
    }

    // Waits for the deferred reopening that an operation asked for.
    static void settle() { QTest::qWait(50); }

    // Yes unless a test says otherwise. Each test gets its own fixture object, so an answer of
    // mrNo does not carry over to the next one.
    int confirmation = mrYes;
};

TEST_F(StructureWindowsTest, TheChapterWindowOpensOnceWithItsGridAndMenu)
{
    auto *window = open<TfrmSelectChapitre>(TFenetre::Chapitres);
    ASSERT_NE(window, nullptr);
    // Asking again for an open window must return the same object, not a second list on the same
    // data set.
    EXPECT_EQ(main->OuvreFenetre(TFenetre::Chapitres), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Chapitres"));
    EXPECT_EQ(window->mmSelection->title(), QStringLiteral("&Chapitres"));
    EXPECT_EQ(window->List().recordCount(), 12);

    QStringList titles, shown;
    QAbstractItemModel *model = window->MavoDBGrid1->model();
    // Hidden columns are skipped, so both lists hold only what the user sees. The cell text is
    // taken through the delegate because the grid displays a wording where the table holds a
    // letter: "Dépenses" stands for the stored 'D'.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (window->MavoDBGrid1->isColumnHidden(c))
            continue;
        titles << model->headerData(c, Qt::Horizontal).toString();
        const QModelIndex cell = model->index(0, c);
        auto *delegate = qobject_cast<QStyledItemDelegate *>(window->MavoDBGrid1->itemDelegateForIndex(cell));
        ASSERT_NE(delegate, nullptr);
        shown << delegate->displayText(cell.data(), {}).trimmed();
    }
    EXPECT_EQ(titles, (QStringList{"Numéro", "Libellé", "Type", "Service"}));
    EXPECT_EQ(shown, (QStringList{"A1", "Enseignement", "Dépenses", "Service général"}));

    QStringList items;
    for (int i = 0; i < window->cbSelection->count(); ++i)
        items << window->cbSelection->itemText(i);
    EXPECT_EQ(items, ChapitresData::Selections());
    // isVisibleTo() asks whether the control would show with its window, so the result does not
    // depend on whether the ancestors are on screen.
    EXPECT_TRUE(window->cbSelection->isVisibleTo(window));
    EXPECT_FALSE(window->cbTri->isVisibleTo(window));
    EXPECT_FALSE(window->pnStatut->isVisibleTo(window));

    // The main window's list buttons act on the chapters while they are current.
    EXPECT_TRUE(main->sbAdd->isEnabled());
    EXPECT_TRUE(main->sbDelete->isEnabled());
    // The short wait lets the closing take effect. The window pointer is not used after it; the
    // data set and the main window's button show the result instead.
    window->close();
    QTest::qWait(20);
    EXPECT_FALSE(dm->tqSelectChapitres->isOpen());
    EXPECT_FALSE(main->sbAdd->isEnabled());
}

TEST_F(StructureWindowsTest, SelectionFiltersAndSearchFindsTheNumber)
{
    auto *window = open<TfrmSelectChapitre>(TFenetre::Chapitres);
    ASSERT_NE(window, nullptr);
    SqlDataSet &list = window->List();
    window->cbSelection->setCurrentIndex(3);   // "Recettes du service général"
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(current(list, "CHAPITRE_ID"), QStringLiteral("RG"));
    // Back to the full list, so that the searches below run over the 12 chapters and not over the
    // single filtered one.
    window->cbSelection->setCurrentIndex(0);
    EXPECT_EQ(list.recordCount(), 12);

    // The typed text is put in capitals. No chapter is called K2XX, yet the list must stand on K2,
    // the chapter that its first two characters name.
    Type(window->Edatteindre2, QStringLiteral("k2xx"));
    EXPECT_EQ(window->Edatteindre2->text(), QStringLiteral("K2XX"));
    EXPECT_EQ(current(list, "CHAPITRE_ID"), QStringLiteral("K2"));
    Type(window->Edatteindre2, QStringLiteral("zz"));    // nothing begins so: the row stays
    EXPECT_EQ(current(list, "CHAPITRE_ID"), QStringLiteral("K2"));
    Type(window->Edatteindre2, QStringLiteral("r"));
    // A single letter is enough, and it leads to R1 although RG begins with the same letter.
    EXPECT_EQ(current(list, "CHAPITRE_ID"), QStringLiteral("R1"));
}

TEST_F(StructureWindowsTest, AddModifyAndDeleteAChapterThroughTheDialogs)
{
    auto *window = open<TfrmSelectChapitre>(TFenetre::Chapitres);
    ASSERT_NE(window, nullptr);
    SqlDataSet &list = window->List();

    // The code is typed in small letters and must be stored as F2, and the button chosen here must
    // be stored as 'D'.
    WhenShown<TfrmChapitre>([](TfrmChapitre &dlg) {
        Type(dlg.edCode, QStringLiteral("f2"));
        Type(dlg.edLib, QStringLiteral("Fonds social"));
        QTest::mouseClick(dlg.rgTypeChapitre->Item(TfrmChapitre::Depenses), Qt::LeftButton);
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    window->mmSelectionAdd->trigger();
    // The list is reopened after the command has returned, so reading it without this wait could
    // still give the old rows.
    settle();
    EXPECT_EQ(list.recordCount(), 13);
    EXPECT_EQ(current(list, "CHAPITRE_ID"), QStringLiteral("F2"));
    EXPECT_EQ(current(list, "TYPE_CHAPITRE"), QStringLiteral("D"));

    // A modification keeps the list on its row.
    ASSERT_TRUE(list.locate(ChapitresData::ChampsCle(), ChapitresData::ValeursCle(QStringLiteral("C"))));
    WhenShown<TfrmChapitre>([](TfrmChapitre &dlg) {
        Type(dlg.edLib, QStringLiteral("Viabilisation et fluides"));
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    window->mmSelectionModify->trigger();
    settle();
    EXPECT_EQ(current(list, "CHAPITRE_ID"), QStringLiteral("C"));
    EXPECT_EQ(current(list, "LIBELLE"), QStringLiteral("Viabilisation et fluides"));

    // Deletion asks first; No keeps the chapter.
    ASSERT_TRUE(list.locate(ChapitresData::ChampsCle(), ChapitresData::ValeursCle(QStringLiteral("F2"))));
    // The list of boxes is cleared so that element 0 is this question, and not one left by the
    // addition or the modification.
    confirmation = mrNo;
    dialogs.clear();
    window->mmselectionDelete->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].kind, int(mkConfirmation));
    EXPECT_TRUE(dialogs[0].text.startsWith(QStringLiteral("Confirmer la suppression du chapitre F2")));
    EXPECT_EQ(dialogs[0].buttons, TMsgDlgButtons(mbYes | mbNo));
    // The wait is needed for the answer No as well: a deletion or a reopening still pending would
    // otherwise pass unseen by the count.
    settle();
    EXPECT_EQ(list.recordCount(), 13);

    // F2 is still the current row after the refusal, so the second attempt needs no new search. It
    // brings the count from 13 back to 12.
    confirmation = mrYes;
    window->mmselectionDelete->trigger();
    settle();
    EXPECT_EQ(list.recordCount(), 12);
    EXPECT_EQ(list.recNo(), 0);
}

TEST_F(StructureWindowsTest, ARefusedDeletionLeavesTheListAsItWas)
{
    // The amount is recorded before the window opens. It makes chapter B used by a budget line,
    // which is the reason the refusal gives.
    montant(kEtab, QStringLiteral("B"), QStringLiteral("D"));
    auto *window = open<TfrmSelectChapitre>(TFenetre::Chapitres);
    ASSERT_NE(window, nullptr);
    SqlDataSet &list = window->List();
    ASSERT_TRUE(list.locate(ChapitresData::ChampsCle(), ChapitresData::ValeursCle(QStringLiteral("B"))));
    window->mmselectionDelete->trigger();
    settle();
    // The default answer is Yes, so the first box is the question and the second the refusal. The
    // size is asserted before element 1 is read.
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[1].text, QStringLiteral("Impossible de supprimer ce chapitre. (Utiliser par une ligne budgétaire)"));
    EXPECT_EQ(list.recordCount(), 12);
    EXPECT_EQ(current(list, "CHAPITRE_ID"), QStringLiteral("B"));
}

TEST_F(StructureWindowsTest, UnderTheReferenceNomenclatureOnlyViewingIsOffered)
{
    // Set before the window is opened, so that its commands are worked out under this setting from
    // the start.
    IsNomenclatureRef = true;
    auto *window = open<TfrmSelectPlan>(TFenetre::PlanComptable);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->mmSelectionAdd->isEnabled());
    EXPECT_FALSE(window->mmSelectionModify->isEnabled());
    EXPECT_FALSE(window->mmselectionDelete->isEnabled());
    EXPECT_TRUE(window->mmSelectionView->isEnabled());
    // The main window's buttons must follow the commands of the current list: adding is closed,
    // viewing stays open.
    EXPECT_FALSE(main->sbAdd->isEnabled());
    EXPECT_TRUE(main->sbView->isEnabled());

    // Starts false and is set only inside the dialog handler, so a true value proves both that the
    // dialog appeared and that it had the viewing title.
    bool viewed = false;
    WhenShown<TfrmPlan>([&viewed](TfrmPlan &dlg) {
        viewed = dlg.windowTitle() == QStringLiteral("Visualisation d'un compte");
        QTest::mouseClick(dlg.BtCancel, Qt::LeftButton);
    });
    main->sbView->OnClick();
    EXPECT_TRUE(viewed);
    // Enter in the grid modifies only when Modify is offered.
    QTest::keyClick(window->MavoDBGrid1, Qt::Key_Return);
    // No modal window may be left active: with Modify disabled, the key must not open the account
    // dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(StructureWindowsTest, TheChartWindowCreatesAnAccountAndPreviewsItsList)
{
    auto *window = open<TfrmSelectPlan>(TFenetre::PlanComptable);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->mmSelection->title(), QStringLiteral("&Plan comptable"));
    EXPECT_EQ(window->mmSelectionPrint->text(), QStringLiteral("&Imprimer"));
    SqlDataSet &list = window->List();
    // The number of accounts is taken from the list itself, so the test only relies on the
    // difference of one.
    const int before = list.recordCount();

    // Only the code and the label are typed. The 'R' and '0' checked below are therefore values
    // that the dialog fills in without being asked.
    WhenShown<TfrmPlan>([](TfrmPlan &dlg) {
        Type(dlg.edCode, QStringLiteral("7089"));
        Type(dlg.edLib, QStringLiteral("Produits annexes"));
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    window->mmSelectionAdd->trigger();
    settle();
    EXPECT_EQ(list.recordCount(), before + 1);
    EXPECT_EQ(current(list, "COMPTE_ID"), QStringLiteral("7089"));
    EXPECT_EQ(current(list, "TYPE_UTILISATION"), QStringLiteral("R"));
    EXPECT_EQ(current(list, "OP_CAPITAL"), QStringLiteral("0"));

    window->cbSelection->setCurrentIndex(3);
    // The filtered count is kept to compare with the one after the report. Account 7089 was just
    // created with OP_CAPITAL at 0, whereas the row current under this selection must hold 1.
    const int capital = list.recordCount();
    QString caption;
    WhenShown<QPrintPreviewDialog>([&caption](QPrintPreviewDialog &preview) {
        caption = preview.windowTitle();
        // Rejecting closes the preview without printing and lets the trigger below return.
        preview.reject();
    });
    window->mmSelectionPrint->trigger();
    EXPECT_EQ(caption, QStringLiteral("Aperçu/Impression des comptes "));
    // The list is read again after the report, its selection kept.
    EXPECT_TRUE(list.isOpen());
    EXPECT_EQ(list.recordCount(), capital);
    EXPECT_EQ(current(list, "OP_CAPITAL"), QStringLiteral("1"));
}

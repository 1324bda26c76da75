// The budget entry window inside the main window, on the test's database:
// what the tree and the lists show at each level, the totals of the two
// sections, the rule that keeps a chapter's amount equal to its lines, the
// deletions and what blocks them, and the failed writes shown and logged.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "AddChapitres.h"
#include "DialogDriving.h"
#include "ExpandButton.h"
#include "ImageComboBox.h"
#include "LayoutChecks.h"
#include "LigneBudget.h"
#include "NumberEdit.h"
#include "PreviewBudget.h"
#include "Lines.h"
#include "SpeedButton.h"
#include "UBoutonsVek.h"
#include "UdmPrintBudget.h"
#include "UdmSaisie.h"
#include "ViewBudget.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The message box shows a question mark after a non-breaking space.
QString question(const char *text)
{
    // Callers write the question with an ordinary space and get the text the box shows: in "le
    // chapitre A2 ?" the space before the question mark becomes U+00A0 and the other spaces stay.
    // The tests compare whole texts, so with a plain space there the comparison would fail.
    return QString::fromUtf8(text).replace(QStringLiteral(" ?"), QString(QChar(0x00A0)) + u'?');
}

// montre() compares this text in full with the recorded boxes, so it has to match the window's
// warning to the letter, accents and full stop included.
const QString kDesequilibre =
    QStringLiteral("Le montant du chapitre est différent du total des lignes budgétaires saisies.");

} // namespace

// Fixture of the tests below. A test seeds the tables with chapitre() and ligneDe(), opens the
// window with ouvre(), acts on its widgets, then checks three places: the widgets, the boxes
// recorded in dialogs and the rows read back from the database. Seeding comes before opening where
// the tree must show the rows, and reloading() wraps an action that fills the tree again.
class ViewBudgetTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    // Order matters: the base set-up comes first because dm and main are used below, then the two
    // data modules are built on dm, and the window is registered before the main window is shown.
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal assertion or a skip in the base set-up returns from that function only. Without
        // this test the code below would go on to use dm and main although their set-up was cut
        // short.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Each message box is recorded and answered here in place of a user. Boxes other than
        // confirmations get OK, the chapter deletion question gets reponseChapitre, and other
        // confirmations get Yes. The chapter question is known by its beginning because the
        // chapter code follows it. The casts to int give the lambda's returns one type.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            if (shown.kind != mkConfirmation)
                return int(mrOk);
            return shown.text.startsWith(QStringLiteral("Voulez-vous supprimer le chapitre")) ? reponseChapitre
                                                                                              : int(mrYes);
        });
        saisie = std::make_unique<TdmSaisie>(*dm);
        print = std::make_unique<TdmPrintBudget>(*dm);
        // Assigned again before each test, so that a value left by an earlier test cannot change
        // what the window shows in the next one.
        ModeFenetres = 41;
        IconesLignes = false;
        LibelleCompteUnique = false;
        MontantRestant = false;
        RegisterViewBudgetWindow(*dm);
        // The establishment is the one that chapitre() and ligneDe() write into their rows, and it
        // is set before the main window is shown.
        main->SetEtab(kEtab);
        main->show();
        // No establishment choice a second after the start: it would close the windows.
        main->Timer1->stop();
    }

    // The main window goes first, while the data modules still exist, then the modules in the
    // reverse order of their creation, and the base tear-down comes last. dmMain is a plain
    // pointer that some tests aim at dm, so it is cleared before the base runs. After a set-up
    // that stopped early the module pointers are null and their resets do nothing.
    void TearDown() override
    {
        main.reset();
        dmMain = nullptr;
        print.reset();
        saisie.reset();
        EntryListFixtureOn<MainWindowFixture>::TearDown();
    }

    // Writes a chapter amount for 2011 and no line, so a test decides by itself whether amount and
    // lines agree. The code is padded to three characters, "A1" being stored as "A1 ". The total
    // is pasted into the SQL as text: it must be a valid number, and it reaches the server without
    // passing through a double.
    static void chapitre(const QString &code, const QString &type, const char *total)
    {
        admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                             "TYPE_CHAPITRE) VALUES ('%1', RPAD('%2', 3, ' '), 2011, %3, '%4')")
                  .arg(kEtab, code, QLatin1String(total), type));
    }

    // Writes one line for 2011 and leaves the chapter's amount alone. The account is padded to
    // seven characters, "6063" becoming "6063" and three spaces, and the management code is five
    // spaces, which stands for no code. The generation is empty unless a test gives one.
    static void ligneDe(const QString &code, const QString &type, const QString &compte, const char *montant,
                        const QString &generation = QString())
    {
        admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, GENERATION_AUTO, TYPE_CHAPITRE) VALUES ('%1', 2011, "
                             "RPAD('%2', 3, ' '), RPAD('%3', 7, ' '), '     ', %4, '%5', '%6')")
                  .arg(kEtab, code, compte, QLatin1String(montant), generation, type));
    }

    // Counts in the table, not in the window's list, and filters on the padded chapter code alone,
    // whatever the year or the type. Zero means that the chapter has no line left.
    static int lignes(const QString &code)
    {
        return adminValue(QStringLiteral("SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE CHAPITRE_ID = RPAD('%1', 3, ' ')")
                              .arg(code))
            .toInt();
    }

    // The same count on the chapter amounts: the tests seed one row for a chapter, so they expect
    // 1 while it stands and 0 once it is deleted.
    static int chapitres(const QString &code)
    {
        return adminValue(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES_MONTANTS WHERE CHAPITRE_ID = RPAD('%1', 3, ' ')")
                              .arg(code))
            .toInt();
    }

    // Waits until the tree has been filled and no further filling follows.
    void settle(QSignalSpy &spy)
    {
        // Generous: under a loaded machine a rebuild can take seconds.
        ASSERT_TRUE(QTest::qWaitFor([&spy] { return spy.count() > 0; }, 30000));
        // Starting from -1 makes the loop wait at least once. It ends when 100 ms pass without a
        // new signal: with a count of 1 it waits, finds 2, waits again, still finds 2 and stops. A
        // caller would otherwise hold nodes that a second filling replaces.
        int seen = -1;
        while (seen != spy.count()) {
            seen = spy.count();
            QTest::qWait(100);
        }
    }

    // Opens the window through the main window and returns it once its tree is filled. A null or a
    // window of another class gives nullptr after a recorded failure, which is why the callers
    // assert on the result before using it.
    TfrmViewBudget *ouvre()
    {
        auto *window = qobject_cast<TfrmViewBudget *>(main->OuvreFenetre(TFenetre::SaisieBudget));
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        // The spy can be attached only once the window exists, so it counts the fillings signalled
        // after OuvreFenetre has returned. settle() relies on at least one of them coming from the
        // event loop.
        QSignalSpy filled(window, &TfrmViewBudget::ArbreRempli);
        settle(filled);
        return window;
    }

    // Runs an action that reloads the tree, and waits for the reload.
    void reloading(TfrmViewBudget *window, const std::function<void()> &action)
    {
        // The spy is in place before the action runs, so a filling signalled during the action
        // itself is counted too. An action that fills nothing would make settle() wait its full 30
        // seconds and fail.
        QSignalSpy filled(window, &TfrmViewBudget::ArbreRempli);
        action();
        settle(filled);
    }

    // The window on a chapter "A1" of 100.00 made of two lines, 60.00 and 40.00.
    TfrmViewBudget *ouvreSurDeuxLignes()
    {
        // 60 and 40 make exactly 100, so the chapter starts balanced and the selection can move
        // away from it without the warning.
        chapitre(QStringLiteral("A1"), QStringLiteral("D"), "100");
        ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6063"), "60");
        ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6064"), "40");
        return ouvre();
    }

    // A missing node is recorded as a failure but does not stop the test, and nullptr is returned.
    // The node belongs to the present filling of the tree: after a reload, look it up again or ask
    // the window for its selection.
    QTreeWidgetItem *noeud(TfrmViewBudget *window, const QString &code, const QString &type)
    {
        QTreeWidgetItem *found = window->FindChapitreNode(code, type);
        EXPECT_NE(found, nullptr) << code.toStdString();
        return found;
    }

    // Reads one column from top to bottom, so comparing the result checks the order of the rows as
    // well as their texts. Trimming removes the padding of the keys, "A1 " being compared as "A1".
    static QStringList colonne(const QTreeWidget *list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column).trimmed();
        return texts;
    }

    // The line of the list whose account is `compte`, selected.
    static QTreeWidgetItem *choisitLigne(TfrmViewBudget *window, const QString &compte)
    {
        // The first row whose trimmed account matches becomes the current item, which the line
        // commands triggered afterwards act on. When no row matches, the current item is left as
        // it was and nullptr is returned.
        for (int i = 0; i < window->ListViewLines->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = window->ListViewLines->topLevelItem(i);
            if (item->text(0).trimmed() == compte) {
                window->ListViewLines->setCurrentItem(item);
                return item;
            }
        }
        return nullptr;
    }

    // Looks for the exact text among the boxes recorded since dialogs was last cleared, whatever
    // their order. Clear the list before the action under test, or an earlier box may answer for
    // it.
    bool montre(const QString &text) const
    {
        for (const MessageDlgShown &shown : dialogs)
            if (shown.text == text)
                return true;
        return false;
    }

    // Answer given to the chapter deletion question, read when the box comes up, so a test may
    // change it after opening the window. GoogleTest builds a new fixture for each test, which
    // brings back Yes.
    int reponseChapitre = mrYes;
    // Both modules are built on dm and used by the window, so TearDown releases them by hand
    // between the main window and the base fixture.
    std::unique_ptr<TdmSaisie> saisie;
    std::unique_ptr<TdmPrintBudget> print;
};

// The root lists every chapter with its amount, a type node its chapters, a
// chapter its lines with its amounts above them; the section totals are
// receipts less expenses.
TEST_F(ViewBudgetTest, EachLevelShowsItsListAndTheSectionsTheirBalance)
{
    // The two sections mirror each other: 500 of expenses and 700 of receipts for A1 and RG, 700
    // and 500 for K1 and K2. Totals put in the wrong section or subtracted the wrong way round
    // would therefore show. K1 and K2 have no line, so their figures can come from the chapter
    // amounts alone.
    chapitre(QStringLiteral("A1"), QStringLiteral("D"), "500");
    ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6063"), "300");
    ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6064"), "200");
    chapitre(QStringLiteral("RG"), QStringLiteral("R"), "700");
    ligneDe(QStringLiteral("RG"), QStringLiteral("R"), QStringLiteral("7061"), "700");
    chapitre(QStringLiteral("K1"), QStringLiteral("D"), "700");
    chapitre(QStringLiteral("K2"), QStringLiteral("R"), "500");
    TfrmViewBudget *window = ouvre();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(window->pnViewTitleText->text(), QStringLiteral(" Information sur les Chapitres saisis"));
    EXPECT_TRUE(window->ListViewInput->isVisible());
    // The rows went in as A1, RG, K1, K2, and the list is expected in the order of the codes.
    EXPECT_EQ(colonne(window->ListViewInput, 0),
              (QStringList{QStringLiteral("A1"), QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("RG")}));
    // Each chapter's amount, also where no line makes it up yet (K1, K2).
    EXPECT_EQ(colonne(window->ListViewInput, 2),
              (QStringList{QStringLiteral("500.00"), QStringLiteral("700.00"), QStringLiteral("0.00"),
                           QStringLiteral("0.00")}));
    // Expenses stand in column 2 and receipts in column 3. A chapter fills the column of its type
    // and shows 0.00 in the other, as K2 does with 0.00 and 500.00.
    EXPECT_EQ(colonne(window->ListViewInput, 3),
              (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("500.00"),
                           QStringLiteral("700.00")}));
    EXPECT_FALSE(window->epInfoChapitre->isVisible());

    // First section 500 / 700, second 700 / 500.
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->stfsd->text() != QStringLiteral("0.00"); }));
    // The wait above watches a single label. The five others are read as soon as it has left 0.00,
    // so the test counts on the six totals being up to date together.
    struct Section { QLabel *depenses, *recettes, *solde; const char *d, *r, *s; };
    const Section sections[] = {{window->stfsd, window->stfsr, window->stfsSold, "500.00", "700.00", "200.00"},
                                {window->stssd, window->stssr, window->stssSold, "700.00", "500.00", "-200.00"}};
    for (const Section &s : sections) {
        EXPECT_EQ(s.depenses->text(), QLatin1String(s.d));
        EXPECT_EQ(s.recettes->text(), QLatin1String(s.r));
        EXPECT_EQ(s.solde->text(), QLatin1String(s.s));
    }

    // Changing the current item is enough to switch the title and the list: the checks follow at
    // once, with no wait and no reload.
    window->TreeView->setCurrentItem(window->NoeudDepenses);
    EXPECT_EQ(window->pnViewTitleText->text(), QStringLiteral(" Information sur les Chapitres de Dépenses"));
    EXPECT_TRUE(window->ListViewChapitreDepense->isVisible());
    EXPECT_FALSE(window->ListViewInput->isVisible());
    EXPECT_EQ(colonne(window->ListViewChapitreDepense, 0), (QStringList{QStringLiteral("A1"), QStringLiteral("K1")}));

    window->TreeView->setCurrentItem(noeud(window, QStringLiteral("A1"), QStringLiteral("D")));
    EXPECT_EQ(window->pnViewTitleText->text(), QStringLiteral(" Lignes budgétaires du Chapitre A1 - Enseignement"));
    EXPECT_TRUE(window->ListViewLines->isVisible());
    EXPECT_TRUE(window->epInfoChapitre->isVisible());
    EXPECT_EQ(colonne(window->ListViewLines, 0), (QStringList{QStringLiteral("6063"), QStringLiteral("6064")}));
    EXPECT_EQ(colonne(window->ListViewLines, 4), (QStringList{QStringLiteral("300.00"), QStringLiteral("200.00")}));
    // The remainder is the chapter's amount less its lines: 500 - (300 + 200) = 0.00. The labels
    // are filled from the selected chapter, so they are read after the selection has moved to A1.
    EXPECT_EQ(window->stMontantTotal->text(), QStringLiteral("500.00"));
    EXPECT_EQ(window->stMontantReste->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(window->mmModify->isEnabled());
    EXPECT_TRUE(window->mmDelete->isEnabled());
}

// At the window's default size on a 1280×800 screen the lines' titles show
// whole, and "Automatique" is a column of its title's width whose values stand
// centred under it, as the title does.
TEST_F(ViewBudgetTest, TheLinesTitlesShowWholeAndOuiStandsUnderAutomatique)
{
    // The widths measured below depend on the screen, so the test stops here when it is not the
    // expected one.
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    TfrmViewBudget *window = ouvreSurDeuxLignes();
    ASSERT_NE(window, nullptr);
    window->TreeView->setCurrentItem(noeud(window, QStringLiteral("A1"), QStringLiteral("D")));
    ASSERT_TRUE(window->ListViewLines->isVisible());
    // Lets the pending layout and resize events run, so that the column widths read below are
    // those the user would see.
    QCoreApplication::processEvents();
    // This local name hides the fixture's lignes() in the rest of the test.
    QTreeWidget *lignes = window->ListViewLines;
    const QHeaderView *header = lignes->header();
    EXPECT_TRUE(LayoutChecks::TitresEntiers(header));
    ASSERT_EQ(lignes->headerItem()->text(5), QStringLiteral("Automatique"));
    // The width a title needs is its text plus the style's header margin on both sides, and the
    // column may exceed it by 24 pixels at most. With a text of 70 and a margin of 4, for
    // instance, the title takes 78 and the column must not pass 102. Using the style and the font
    // keeps the check independent of the platform's look.
    const int marge = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int titre = header->fontMetrics().horizontalAdvance(QStringLiteral("Automatique")) + 2 * marge;
    EXPECT_LE(header->sectionSize(5), titre + 24) << "the column does not stretch away from its title";
    // The column's right edge lies within the viewport, so the column can be read without
    // scrolling sideways.
    EXPECT_LE(header->sectionViewportPosition(5) + header->sectionSize(5), header->viewport()->width());
    EXPECT_TRUE(Qt::Alignment(lignes->headerItem()->textAlignment(5)) & Qt::AlignHCenter);
    // Without a row the loop below would check nothing and still pass.
    ASSERT_GT(lignes->topLevelItemCount(), 0);
    for (int i = 0; i < lignes->topLevelItemCount(); ++i)
        EXPECT_TRUE(Qt::Alignment(lignes->topLevelItem(i)->textAlignment(5)) & Qt::AlignHCenter);
    EXPECT_TRUE(Qt::Alignment(lignes->headerItem()->textAlignment(4)) & Qt::AlignRight);
    LayoutChecks::Photo(main.get(), QStringLiteral("lignes-budgetaires"));
}

// A chapter of 1000.00 whose lines total 999.99 keeps the selection when the
// user leaves it, closes the window or adds a chapter: the warning, then the
// chapter dialog prefilled with the lines' total. Accepting it balances the
// chapter and the next move goes through.
TEST_F(ViewBudgetTest, AnUnbalancedChapterCannotBeLeftUntilItsAmountIsTheLinesTotal)
{
    // 600 + 399.99 = 999.99, one cent short of the 1000 entered: the smallest gap in cents must
    // already hold the user back.
    chapitre(QStringLiteral("A1"), QStringLiteral("D"), "1000");
    ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6063"), "600");
    ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6064"), "399.99");
    chapitre(QStringLiteral("RG"), QStringLiteral("R"), "10");
    TfrmViewBudget *window = ouvre();
    ASSERT_NE(window, nullptr);
    QTreeWidgetItem *a1 = noeud(window, QStringLiteral("A1"), QStringLiteral("D"));
    window->TreeView->setCurrentItem(a1);
    ASSERT_EQ(window->Selected(), a1);
    EXPECT_FALSE(window->IsChapitreEquilibre(a1));

    struct Action { const char *name; std::function<void()> run; };
    // Three ways out of the chapter, run in turn from the same state. The click is a real mouse
    // event on the tree's viewport rather than a call to setCurrentItem(), and the close is asked
    // of the subwindow that holds the view, which must refuse it.
    const Action actions[] = {
        {"click on the root", [&] {
             const QRect rect = window->TreeView->visualItemRect(window->TreeView->topLevelItem(0));
             QTest::mouseClick(window->TreeView->viewport(), Qt::LeftButton, {}, rect.center());
         }},
        {"close", [&] { EXPECT_FALSE(window->parentWidget()->close()); }},
        {"add a chapter", [&] { window->mmAdd->trigger(); }},
    };
    for (const Action &action : actions) {
        SCOPED_TRACE(action.name);
        dialogs.clear();
        Montant propose;
        bool shown = false;
        // Armed before the action, because the chapter dialog may open while the action is still
        // running. The proposed amount is read before the dialog is cancelled, and cancelling
        // leaves the chapter unbalanced for the next way out.
        WhenShown<TfrmChapitreProperty>([&](TfrmChapitreProperty &dialog) {
            shown = true;
            propose = dialog.MontantEntre();
            dialog.BtCancel->click();
        });
        action.run();
        // The dialog may also open on a later turn of the event loop, so its arrival is awaited.
        // The handler writes to locals of this pass of the loop, another reason not to move on
        // before it has run.
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 3000));
        EXPECT_TRUE(montre(kDesequilibre));
        EXPECT_TRUE(shown);
        // The raw value counts ten-thousandths: 999.99 × 10000 = 9999900. Comparing it checks the
        // proposed total exactly, with no rounding.
        EXPECT_EQ(propose, Montant::fromRaw(9999900));
        // The same item is still current, so the selection was kept and the tree was not rebuilt
        // by the cancelled attempts.
        EXPECT_EQ(window->Selected(), a1);
        EXPECT_TRUE(window->isVisible());
    }
    // The amount is compared as text with its four decimals, so a difference smaller than a cent
    // would show too. The chapter code is written with its padding.
    EXPECT_EQ(adminValue(QStringLiteral("SELECT CAST(MONTANT_TOTAL AS CHAR) FROM CHAPITRES_MONTANTS WHERE CHAPITRE_ID = 'A1 '"))
                  .toString(),
              QStringLiteral("1000.0000"));

    // OK on the prefilled dialog: the chapter amount becomes the lines' total.
    reloading(window, [&] {
        WhenShown<TfrmChapitreProperty>([](TfrmChapitreProperty &dialog) { dialog.BtOK->click(); });
        // This move is the one that is held back: it brings up the dialog, and OK leads to the
        // write and the reload. After the reload the selection is on A1, not on the receipts.
        window->TreeView->setCurrentItem(window->NoeudRecettes);
    });
    EXPECT_EQ(adminValue(QStringLiteral("SELECT CAST(MONTANT_TOTAL AS CHAR) FROM CHAPITRES_MONTANTS WHERE CHAPITRE_ID = 'A1 '"))
                  .toString(),
              QStringLiteral("999.9900"));
    // The reload replaced the tree's items, so a1 must not be used from here on and the chapter is
    // taken from the window's selection.
    QTreeWidgetItem *balanced = window->Selected();
    ASSERT_NE(TfrmViewBudget::Chapitre(balanced), nullptr);
    EXPECT_EQ(balanced->text(0), QStringLiteral("A1"));
    EXPECT_TRUE(window->IsChapitreEquilibre(balanced));
    // The same move again, now from a balanced chapter, with the receipts node read afresh from
    // the rebuilt tree.
    window->TreeView->setCurrentItem(window->NoeudRecettes);
    EXPECT_EQ(window->Selected(), window->NoeudRecettes);
}

// A line that the chapter already holds is refused by the procedure: the
// warning, the error entry, and nothing written.
TEST_F(ViewBudgetTest, ADuplicateLineIsRefusedAndNothingIsWritten)
{
    // SetUp leaves this pointer alone. The two tests that go through the line dialog set it to the
    // test's data module before opening the window, and TearDown clears it.
    dmMain = dm.get();
    TfrmViewBudget *window = ouvreSurDeuxLignes();
    ASSERT_NE(window, nullptr);
    window->TreeView->setCurrentItem(noeud(window, QStringLiteral("A1"), QStringLiteral("D")));
    // Photograph of the table in one string, here "6063=60.0000,6064=40.0000". The ORDER BY makes
    // two photographs comparable, and any row added, removed or changed alters the text.
    const QString avant = texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(TRIM(COMPTE_ID), '=', MONTANT) ORDER BY "
                                               "COMPTE_ID) FROM LIGNES_BUDGETAIRES"));
    // Drops what opening the window recorded, so that the counts below concern the two writes
    // alone.
    dialogs.clear();
    logged.clear();

    TLigneBudget ligne;
    // Fills the line's keys for chapter A1, after which the account and the amount are set. The
    // amount of 15 differs from the stored 60, so a write that replaced the existing line would
    // show in the photograph.
    InitLigneBudget(kEtab, QStringLiteral("A1"), QStringLiteral("D"), kAnnee, nullptr, ligne);
    ligne.Compte = QStringLiteral("6063");
    ligne.Montant = Montant::fromUnits(15);
    // A first argument of 0 with empty old keys asks for a new line. The call below passes 1 with
    // the account and code of the line to change, the code being the five spaces stored for a line
    // without one.
    EXPECT_FALSE(window->WriteLigne(0, ligne, QString(), QString()));
    // The same through a modification of the other line onto it.
    EXPECT_FALSE(window->WriteLigne(1, ligne, QStringLiteral("6064"), QStringLiteral("     ")));

    // Fatal, and so is the check on the journal's size, because what follows counts on exactly one
    // box and one error entry for each of the two refusals.
    ASSERT_EQ(dialogs.size(), 2);
    for (const MessageDlgShown &shown : dialogs) {
        EXPECT_EQ(shown.text, QStringLiteral("Ligne budgétaire déjà saisie pour ce chapitre."));
        EXPECT_EQ(shown.kind, int(mkWarning));
    }
    const auto erreurs = journal(QStringLiteral("Erreur"));
    ASSERT_EQ(erreurs.size(), 2);
    EXPECT_EQ(erreurs[0].msg, QStringLiteral("Erreur PRIMARY KEY dans LIGNES_BUDGETAIRES (Code:1)"));
    EXPECT_EQ(erreurs[0].detail, QStringLiteral("Insertion d'une ligne"));
    EXPECT_EQ(texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(TRIM(COMPTE_ID), '=', MONTANT) ORDER BY COMPTE_ID) "
                                   "FROM LIGNES_BUDGETAIRES")),
              avant);

    // As the user meets it: an account managed with codes, entered again
    // with one of its codes through the line dialog.
    admin(QStringLiteral("INSERT INTO CODE_GESTIONS (GESTION_ID, ETABLISSEMENT_ID, LIBELLE) VALUES ('AB   ', '%1', "
                         "'Atelier bois')").arg(kEtab));
    // Written in full because ligneDe() can store only a blank management code. The account and
    // the code carry their padding, seven and five characters, to match what the dialog's entry
    // will be compared with.
    admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                         "MONTANT, GENERATION_AUTO, TYPE_CHAPITRE) VALUES ('%1', 2011, 'A1 ', '6067   ', 'AB   ', 5, '', "
                         "'D')").arg(kEtab));
    // A second photograph, taken after the new row and including the code, so that it ends with
    // "6067AB=5.0000". The earlier one, without this row, could no longer serve.
    const QString avecCode = texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(TRIM(COMPTE_ID), TRIM(GESTION_ID), '=', "
                                                  "MONTANT) ORDER BY COMPTE_ID) FROM LIGNES_BUDGETAIRES"));
    dialogs.clear();
    // The handler is armed before the command is triggered, as the dialog opens from it. The
    // amount typed is 7 where the table holds 5, so an overwrite would not go unnoticed.
    WhenShown<TfrmLines>([](TfrmLines &dialog) {
        Type(dialog.cbCompte->lineEdit(), QStringLiteral("6067"));
        Type(dialog.cbGestion->lineEdit(), QStringLiteral("AB"));
        Type(dialog.edMontant, QStringLiteral("7"));
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
    });
    window->mmAddLine->trigger();
    // Guards last(), which must not be called on an empty list. The last box is the one looked at,
    // as others may come before it.
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Ligne budgétaire déjà saisie pour ce chapitre."));
    EXPECT_EQ(texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(TRIM(COMPTE_ID), TRIM(GESTION_ID), '=', MONTANT) ORDER "
                                   "BY COMPTE_ID) FROM LIGNES_BUDGETAIRES")),
              avecCode);
}

// A chapter holding a line of the boarding-service generation cannot be
// deleted: its delete commands are off and the Delete key does nothing; a
// chapter without one is deleted from the key after the confirmation, and
// the root is selected once the tree is filled again.
TEST_F(ViewBudgetTest, TheDeleteKeyActsOnlyWhereTheDeleteCommandIsEnabled)
{
    // The two chapters are alike but for the generation of their line: "B4" on A1, empty on A2.
    // Both are balanced, so going from one to the other does not raise the warning about the
    // amount.
    chapitre(QStringLiteral("A1"), QStringLiteral("D"), "100");
    ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6063"), "100", QStringLiteral("B4"));
    chapitre(QStringLiteral("A2"), QStringLiteral("D"), "50");
    ligneDe(QStringLiteral("A2"), QStringLiteral("D"), QStringLiteral("6064"), "50");
    TfrmViewBudget *window = ouvre();
    ASSERT_NE(window, nullptr);
    // The window is current: the budget tool bar is its own.
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->ToolsBarBudget->isVisible(); }));

    struct Case { const char *code; bool generee; };
    for (const Case c : {Case{"A1", true}, Case{"A2", false}}) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        dialogs.clear();
        window->TreeView->setCurrentItem(noeud(window, code, QStringLiteral("D")));
        // The count of generated lines is the reason for the states checked next: one such line,
        // as in A1, is enough to turn the chapter's commands off.
        EXPECT_EQ(window->CountLignesGenerees(window->Selected()), c.generee ? 1 : 0);
        EXPECT_EQ(window->mmDelete->isEnabled(), !c.generee);
        EXPECT_EQ(window->pmDelete->isEnabled(), !c.generee);
        EXPECT_EQ(main->sbDeleteChapitre->isEnabled(), !c.generee);
        // The line commands depend on a current line, so one is chosen before their state is read.
        // The same generation that blocks the chapter blocks changing or deleting the line.
        choisitLigne(window, c.generee ? QStringLiteral("6063") : QStringLiteral("6064"));
        EXPECT_EQ(window->mmModifyLine->isEnabled(), !c.generee);
        EXPECT_EQ(window->mmDeleteLine->isEnabled(), !c.generee);
        EXPECT_EQ(main->sbDeleteLines->isEnabled(), !c.generee);

        window->TreeView->setFocus();
        if (c.generee) {
            // Sent without reloading(), since nothing should fill the tree again: no question, and
            // the chapter amount still in the table.
            QTest::keyClick(window->TreeView, Qt::Key_Delete);
            EXPECT_TRUE(dialogs.isEmpty());
            EXPECT_EQ(chapitres(code), 1);
            continue;
        }
        // The responder answers Yes to the question, and the wait covers the new filling that
        // follows the deletion. The checks below then look at the rebuilt tree.
        reloading(window, [&] { QTest::keyClick(window->TreeView, Qt::Key_Delete); });
        ASSERT_FALSE(dialogs.isEmpty());
        EXPECT_EQ(dialogs[0].text, question("Voulez-vous supprimer le chapitre A2 ?"));
        EXPECT_EQ(chapitres(code), 0);
        // Deleting the chapter amount takes its lines with it, so that no line is left without its
        // chapter.
        EXPECT_EQ(lignes(code), 0);
        EXPECT_EQ(window->Selected(), window->TreeView->topLevelItem(0));
        EXPECT_EQ(window->FindChapitreNode(code, QStringLiteral("D")), nullptr);
        EXPECT_TRUE(logged_(QStringLiteral("Information"),
                            QStringLiteral("Suppression de A2 réussie dans CHAPITRES_MONTANTS (Code: 0)")));
    }
}

// Deleting the last line of a chapter offers to delete the chapter amount;
// No keeps a chapter with its total and no line, which is then unbalanced.
TEST_F(ViewBudgetTest, DeletingTheLastLineOffersToDeleteTheChapter)
{
    // A single line carries the whole 80, so deleting it empties the chapter and brings the second
    // question.
    chapitre(QStringLiteral("A1"), QStringLiteral("D"), "80");
    ligneDe(QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6063"), "80");
    TfrmViewBudget *window = ouvre();
    ASSERT_NE(window, nullptr);
    window->TreeView->setCurrentItem(noeud(window, QStringLiteral("A1"), QStringLiteral("D")));
    ASSERT_NE(choisitLigne(window, QStringLiteral("6063")), nullptr);
    reponseChapitre = mrNo;
    dialogs.clear();
    window->mmDeleteLine->trigger();

    QStringList textes;
    for (const MessageDlgShown &shown : dialogs)
        textes << shown.text;
    // The whole list is compared: the line's question first, answered Yes, then the chapter's,
    // answered No. An extra box or another order fails the test.
    EXPECT_EQ(textes, (QStringList{question("Voulez-vous supprimer cette ligne budgétaire ?"),
                                   question("Voulez-vous supprimer le chapitre A1 ?")}));
    EXPECT_EQ(lignes(QStringLiteral("A1")), 0);
    EXPECT_EQ(chapitres(QStringLiteral("A1")), 1);
    EXPECT_EQ(window->ListViewLines->topLevelItemCount(), 0);
    // With no line left the remainder is the full amount, 80 - 0 = 80.00, which is why the chapter
    // no longer counts as balanced.
    EXPECT_EQ(window->stMontantReste->text(), QStringLiteral("80.00"));
    EXPECT_FALSE(window->IsChapitreEquilibre(window->Selected()));
    EXPECT_TRUE(logged_(QStringLiteral("Information"), QStringLiteral("Suppression réussie dans LIGNES_BUDGETAIRES (Code: 0)")));
}

// A write refused by its procedure or whose call raises is shown and logged;
// the database and the window's lists stay as they were.
TEST_F(ViewBudgetTest, AFailedWriteIsShownAndLoggedAndNothingChanges)
{
    TfrmViewBudget *window = ouvreSurDeuxLignes();
    ASSERT_NE(window, nullptr);
    // End of the CREATE TRIGGER statements below. The trigger raises an SQL error on each row
    // concerned, which makes the window's call fail on the server without touching the
    // application's code.
    const QString signal = QStringLiteral("FOR EACH ROW SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Refus$*$'");

    struct Case {
        const char *name;
        QString avant, apres;          // the test's own statements around the action
        std::function<void()> action;
        QString box, log;
    };
    // Chooses the line again on each use, as the two deletion cases need 6064 current before the
    // command is triggered.
    const auto supprimeLigne = [&] {
        choisitLigne(window, QStringLiteral("6064"));
        window->mmDeleteLine->trigger();
    };
    // Account 6061 is not in the chapter, so a duplicate cannot be what makes this write fail: the
    // trigger is.
    const auto ecritLigne = [&] {
        TLigneBudget ligne;
        InitLigneBudget(kEtab, QStringLiteral("A1"), QStringLiteral("D"), kAnnee, nullptr, ligne);
        ligne.Compte = QStringLiteral("6061");
        ligne.Montant = Montant::fromUnits(5);
        EXPECT_FALSE(window->WriteLigne(0, ligne, QString(), QString()));
    };
    // The cases share the trigger name T_REFUS, so each must drop its own before the next creates
    // one. For the refused deletion the row is removed behind the window's back: the list still
    // shows it, the procedure answers code 2, and the closing statement puts the row back.
    const Case cases[] = {
        {"line deletion raises", QStringLiteral("CREATE TRIGGER T_REFUS BEFORE DELETE ON LIGNES_BUDGETAIRES ") + signal,
         QStringLiteral("DROP TRIGGER T_REFUS"), supprimeLigne,
         QStringLiteral("Impossible de supprimer cette ligne budgétaire. Impossible de lancer la requête."),
         QStringLiteral("Impossible de supprimer dans LIGNES_BUDGETAIRES. Impossible de lancer la requête. ")},
        {"line deletion refused", QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE COMPTE_ID = '6064'"),
         QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                        "MONTANT, TYPE_CHAPITRE) VALUES ('0750001U', 2011, 'A1 ', '6064   ', '     ', 40, 'D')"),
         supprimeLigne, QStringLiteral("Impossible de supprimer cette ligne budgétaire."),
         QStringLiteral("Impossible de supprimer dans LIGNES_BUDGETAIRES (Code: 2)")},
        {"line write raises", QStringLiteral("CREATE TRIGGER T_REFUS BEFORE INSERT ON LIGNES_BUDGETAIRES ") + signal,
         QStringLiteral("DROP TRIGGER T_REFUS"), ecritLigne,
         QStringLiteral("Erreur de création ou de mise à jour de LIGNES_BUDGETAIRES. Impossible de lancer la requête."),
         QStringLiteral("Impossible d'insérer ou de mettre à jour dans LIGNES_BUDGETAIRES. Impossible de lancer la "
                        "requête. ")},
        {"chapter deletion raises", QStringLiteral("CREATE TRIGGER T_REFUS BEFORE DELETE ON CHAPITRES_MONTANTS ") + signal,
         QStringLiteral("DROP TRIGGER T_REFUS"), [&] { window->mmDelete->trigger(); },
         QStringLiteral("Impossible de supprimer ce chapitre. Impossible de lancer la requête."),
         QStringLiteral("Impossible de supprimer A1 dans CHAPITRES_MONTANTS. Impossible de lancer la requête. ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->TreeView->setCurrentItem(noeud(window, QStringLiteral("A1"), QStringLiteral("D")));
        // Counted before the database is tampered with, so the later comparison tells whether the
        // failed action changed the list.
        const int affichees = window->ListViewLines->topLevelItemCount();
        admin(c.avant);
        dialogs.clear();
        logged.clear();
        c.action();
        // Undone before any check: a fatal assertion leaves the test at once, and the trigger
        // would otherwise stay in the database.
        admin(c.apres);
        ASSERT_FALSE(dialogs.isEmpty());
        EXPECT_EQ(dialogs.last().text, c.box);
        EXPECT_EQ(dialogs.last().kind, int(mkError));
        const auto erreurs = journal(QStringLiteral("Erreur"));
        ASSERT_EQ(erreurs.size(), 1);
        EXPECT_EQ(erreurs[0].msg, c.log);
        EXPECT_TRUE(journal(QStringLiteral("Information")).isEmpty());
        // Read after the closing statement, so the refused deletion also finds its two lines
        // again, the restored one included.
        EXPECT_EQ(lignes(QStringLiteral("A1")), 2);
        EXPECT_EQ(chapitres(QStringLiteral("A1")), 1);
        EXPECT_EQ(window->ListViewLines->topLevelItemCount(), affichees);
        // A failed write must leave this flag off, as it changed nothing that the window shows.
        EXPECT_FALSE(window->DonneesPerimees);
    }
}

// While the window is open the working establishment cannot change; closing
// it gives the commands back, the boarding service's only where it runs one.
TEST_F(ViewBudgetTest, ClosingGivesTheEstablishmentCommandsBack)
{
    struct Case { const char *sah; bool sahShown; };
    for (const Case c : {Case{"O", true}, Case{"N", false}}) {
        SCOPED_TRACE(c.sah);
        // Has no WHERE clause, so each establishment gets the value, and it is written before the
        // window opens. No chapter is seeded in this test: the window opens on an empty budget,
        // and its tree must signal a filling all the same.
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = '%1'").arg(QLatin1String(c.sah)));
        TfrmViewBudget *window = ouvre();
        ASSERT_NE(window, nullptr);
        // Two of the four are menus, whose enabled state is read and set through their
        // menuAction().
        for (QAction *item : {main->mmEtab, main->mmChangeEtab, main->mmMigrate->menuAction(), main->mmSAH->menuAction()})
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_FALSE(main->SbEtab->isEnabled());
        EXPECT_FALSE(main->sbSelectEtab->isEnabled());
        EXPECT_TRUE(main->sbRefresh->isEnabled());

        // The view sits in a subwindow, so that is what gets closed. With no unbalanced chapter to
        // hold it back, the close is accepted.
        ASSERT_TRUE(window->parentWidget()->close());
        // The window is still listed for a moment after the close, so its removal is awaited
        // before the commands are checked.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !main->Instance(TFenetre::SaisieBudget); }));
        EXPECT_EQ(frmViewBudget, nullptr);
        for (QAction *item : {main->mmEtab, main->mmChangeEtab, main->mmMigrate->menuAction()})
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        EXPECT_TRUE(main->SbEtab->isEnabled());
        EXPECT_TRUE(main->sbSelectEtab->isEnabled());
        // Given back for a boarding service, then as the main window's rules say.
        EXPECT_EQ(main->mmSAH->menuAction()->isVisible(), c.sahShown);
        // Compared with what the main window's own rules give rather than with a fixed value, so
        // the test holds whether those rules enable the menu or not.
        EXPECT_EQ(main->mmSAH->menuAction()->isEnabled(), main->EtatMenus().SAH.Enabled);
        EXPECT_FALSE(main->sbRefresh->isEnabled());
        EXPECT_FALSE(main->ToolsBarBudget->isVisible());
        EXPECT_FALSE(saisie->tqGetViewChapitres->isOpen());
    }
}

// A line changed through the line dialog moves the chapter's entered total at
// once and exactly; "Appliquer" saves a new line and opens the dialog again
// for the next one, empty as the saved line has no management code.
TEST_F(ViewBudgetTest, TheLineDialogWritesAndTheChapterTotalFollows)
{
    dmMain = dm.get();
    TfrmViewBudget *window = ouvreSurDeuxLignes();
    ASSERT_NE(window, nullptr);
    window->TreeView->setCurrentItem(noeud(window, QStringLiteral("A1"), QStringLiteral("D")));
    // The amounts are typed with the separator of the current settings, "45,5" or "45.5", so the
    // test does not depend on the machine's locale.
    const QString virgule(FormatSettings::current().decimalSeparator);

    WhenShown<TfrmLines>([&](TfrmLines &dialog) {
        Type(dialog.edMontant, QStringLiteral("45") + virgule + QStringLiteral("5"));
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
    });
    QTreeWidgetItem *ligne = choisitLigne(window, QStringLiteral("6064"));
    ASSERT_NE(ligne, nullptr);
    QTest::mouseDClick(window->ListViewLines->viewport(), Qt::LeftButton, {},
                       window->ListViewLines->visualItemRect(ligne).center());
    EXPECT_EQ(texte(QStringLiteral("SELECT CAST(MONTANT AS CHAR) FROM LIGNES_BUDGETAIRES WHERE COMPTE_ID = '6064'")),
              QStringLiteral("45.5000"));
    EXPECT_EQ(colonne(window->ListViewLines, 4), (QStringList{QStringLiteral("60.00"), QStringLiteral("45.50")}));
    EXPECT_EQ(window->ListViewLines->currentItem()->text(0).trimmed(), QStringLiteral("6064"));
    // 100 - (60 + 45.50) = -5.50: the remainder goes below zero when the lines exceed the
    // chapter's amount, and the chapter is then unbalanced.
    EXPECT_EQ(window->stMontantReste->text(), QStringLiteral("-5.50"));
    EXPECT_FALSE(window->IsChapitreEquilibre(window->Selected()));

    bool suivante = false;
    // A start value that no account has, so that an empty text read from the second dialog cannot
    // be confused with a dialog that never came.
    QString compteSuivant = QStringLiteral("?");
    WhenShown<TfrmLines>([&](TfrmLines &dialog) {
        Type(dialog.cbCompte->lineEdit(), QStringLiteral("6061"));
        Type(dialog.edMontant, QStringLiteral("12"));
        // Armed inside the first handler, just before the click that saves the line and opens the
        // next dialog. Cancelling that one ends the chain, so a single line is added.
        WhenShown<TfrmLines>([&](TfrmLines &next) {
            suivante = true;
            compteSuivant = next.cbCompte->currentText();
            next.BtCancel->click();
        });
        QTest::mouseClick(dialog.btAppliquer, Qt::LeftButton);
    });
    window->mmAddLine->trigger();
    EXPECT_TRUE(suivante);
    EXPECT_EQ(compteSuivant, QString());
    EXPECT_EQ(lignes(QStringLiteral("A1")), 3);
    EXPECT_EQ(window->ListViewLines->currentItem()->text(0).trimmed(), QStringLiteral("6061"));
    // The remainder moves on from the previous one: -5.50 - 12 = -17.50, with three lines now in
    // the chapter and the new one current.
    EXPECT_EQ(window->stMontantReste->text(), QStringLiteral("-17.50"));
    EXPECT_TRUE(logged_(QStringLiteral("Information"),
                        QStringLiteral("Insertion/ Mise à jour réussie dans LIGNES_BUDGETAIRES (Code:0)")));
}

// A chapter amount added through the chapter dialog is written, the tree
// rebuilt and the new chapter selected, its amounts shown.
TEST_F(ViewBudgetTest, AnAddedChapterIsSelectedOnceTheTreeIsRebuilt)
{
    chapitre(QStringLiteral("RG"), QStringLiteral("R"), "10");
    TfrmViewBudget *window = ouvre();
    ASSERT_NE(window, nullptr);
    const QString virgule(FormatSettings::current().decimalSeparator);
    reloading(window, [&] {
        WhenShown<TfrmChapitreProperty>([&](TfrmChapitreProperty &dialog) {
            // The entries begin with the chapter code followed by a space. Looking for "A2 " with
            // its space keeps a longer code such as "A21" from matching.
            for (int i = 0; i < dialog.cbChapitres->count(); ++i)
                if (dialog.cbChapitres->itemText(i).startsWith(QStringLiteral("A2 ")))
                    dialog.cbChapitres->setCurrentIndex(i);
            Type(dialog.edMontant, QStringLiteral("1500") + virgule + QStringLiteral("25"));
            QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        });
        window->mmAdd->trigger();
    });
    // The type and the amount are read together. The handler chooses a chapter and types an
    // amount, nothing more, so the "D" is supplied by the dialog or the window.
    EXPECT_EQ(texte(QStringLiteral("SELECT CONCAT(TYPE_CHAPITRE, CAST(MONTANT_TOTAL AS CHAR)) FROM CHAPITRES_MONTANTS "
                                   "WHERE CHAPITRE_ID = 'A2 '")),
              QStringLiteral("D1500.2500"));
    QTreeWidgetItem *selected = window->Selected();
    // The number of boxes is printed on failure: a box shown on the way hints that the write was
    // refused.
    ASSERT_NE(TfrmViewBudget::Chapitre(selected), nullptr) << dialogs.size();
    EXPECT_EQ(selected->text(0), QStringLiteral("A2"));
    EXPECT_EQ(selected->parent(), window->NoeudDepenses);
    EXPECT_EQ(window->stMontantTotal->text(), QStringLiteral("1500.25"));
    // The new chapter has no line yet, so the whole 1500.25 remains.
    EXPECT_EQ(window->stMontantReste->text(), QStringLiteral("1500.25"));
    EXPECT_TRUE(window->ListViewLines->isVisible());
    EXPECT_TRUE(logged_(QStringLiteral("Information"),
                        QStringLiteral("Insertion de A2 réussie dans CHAPITRES_MONTANTS (Code:0)")));
}

// The print command offers the choice that fits the selected node.
TEST_F(ViewBudgetTest, PrintingOffersTheSelectedNodesChoice)
{
    // Amounts of zero with no line are balanced, so the selection can go from node to node without
    // the warning coming in the way.
    chapitre(QStringLiteral("A1"), QStringLiteral("D"), "0");
    chapitre(QStringLiteral("RG"), QStringLiteral("R"), "0");
    TfrmViewBudget *window = ouvre();
    ASSERT_NE(window, nullptr);
    // The choice is a pointer to a member of the dialog, since the dialog does not exist yet when
    // the cases are written. It is applied to the dialog once that one is shown.
    struct Case { const char *name; QTreeWidgetItem *node; QRadioButton *TfrmPreviewBudget::*choice; const char *chap; };
    // The nodes are taken once for the four cases. That holds because the dialog is rejected each
    // time and nothing in the loop reloads the tree.
    const Case cases[] = {
        {"root", window->TreeView->topLevelItem(0), &TfrmPreviewBudget::rbAll, ""},
        {"receipts", window->NoeudRecettes, &TfrmPreviewBudget::rbChapRec, ""},
        {"expenses", window->NoeudDepenses, &TfrmPreviewBudget::rbChapDep, ""},
        {"chapter", noeud(window, QStringLiteral("A1"), QStringLiteral("D")), &TfrmPreviewBudget::rbSelect, "A1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->TreeView->setCurrentItem(c.node);
        bool checked = false;
        // Differs from the empty text expected for the first three cases, so a dialog that did not
        // open cannot pass for one without a chapter.
        QString chap = QStringLiteral("?");
        // The states are copied out before the dialog is rejected, as the checks run after the
        // print command has returned.
        WhenShown<TfrmPreviewBudget>([&](TfrmPreviewBudget &dialog) {
            checked = (dialog.*c.choice)->isChecked();
            chap = dialog.stChap->text();
            dialog.reject();
        });
        window->mmPrint->trigger();
        EXPECT_TRUE(checked);
        EXPECT_EQ(chap, QLatin1String(c.chap));
    }
}

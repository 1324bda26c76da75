// The rules of the budget printing that need no database: where the
// first-section total goes whatever the mix of services, and the choice
// dialog of the budget entry window's print command.
#include "BudgetTotals.h"
#include "PreviewBudget.h"
#include "RadioGroup.h"
#include "UBoutonsVek.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The first number is the one read back as preparation in the tests below, the second the other
// amount of the pair.
BudgetAmounts Amounts(qint64 preparation, qint64 enCours)
{
    return {Montant::fromUnits(preparation), Montant::fromUnits(enCours)};
}

} // namespace

// Rows of one type in the report's order; the first-section row follows the
// last general or special service group, and the type total adds every group.
TEST(BudgetTotalsRules, FirstSectionClosesWithItsLastServiceGroupWhateverTheMix)
{
    // closing is the service whose group ends the first section. An empty text can mean the empty
    // service or no closing group at all; the contains check further down tells the two apart.
    struct Case { const char *name; QStringList services; const char *closing; };
    const Case cases[] = {
        {"général, spécial, capital", {"G", "G", "S", "Z"}, "S"},
        {"général et capital", {"G", "Z", "Z"}, "G"},
        {"spécial seul", {"S"}, "S"},
        {"capital seul", {"Z", "Z"}, ""},
        {"service inconnu", {"", "Z"}, ""},
    };
    for (const Case &c : cases) {
        BudgetTotals totals;
        // Row n weighs n * 100, so no two rows of a case weigh the same and a row put in the wrong
        // total shows. For G, G, S, Z the rows are 100, 200, 300 and 400: all ends at 1000 and
        // first at 600.
        qint64 first = 0, all = 0, n = 0;
        for (const QString &service : c.services) {
            ++n;
            totals.Add(QStringLiteral("D"), service, Amounts(n * 100, n));
            all += n * 100;
            // Only Z stays out of the first section. An empty service counts in it, so the last
            // case expects 100 there out of a type total of 300.
            if (service != QLatin1String("Z"))
                first += n * 100;
        }
        EXPECT_EQ(totals.Type(QStringLiteral("D")).preparation, Montant::fromUnits(all)) << c.name;
        EXPECT_EQ(totals.FirstSection(QStringLiteral("D")).preparation, Montant::fromUnits(first)) << c.name;
        for (const char *service : {"G", "S", "Z", ""}) {
            // A service closes the section only if the case has rows of it. With Z alone, the
            // empty closing matches the empty service but no such row was added, so nothing
            // closes; with an empty service and Z, the empty one does.
            const bool closes = QString::fromLatin1(service) == QString::fromLatin1(c.closing)
                                && c.services.contains(QString::fromLatin1(service));
            EXPECT_EQ(totals.ClosesFirstSection(QStringLiteral("D"), QString::fromLatin1(service)), closes)
                << c.name << " / " << service;
        }
        // Nothing was added under R, so its total stays at zero and no group closes there, even
        // the service that closes D.
        EXPECT_EQ(totals.Type(QStringLiteral("R")), BudgetAmounts()) << c.name;
        EXPECT_FALSE(totals.ClosesFirstSection(QStringLiteral("R"), QString::fromLatin1(c.closing))) << c.name;
    }
}

// D receives G twice and Z once, R receives G once. The G rows add up to 1500 and 900, which is
// also the first section of D; Z brings the type to 3500 and 1000, and none of the R amounts leak
// in.
TEST(BudgetTotalsRules, TypesAndServicesAreKeptApart)
{
    BudgetTotals totals;
    totals.Add(QStringLiteral("D"), QStringLiteral("G"), Amounts(1000, 900));
    totals.Add(QStringLiteral("D"), QStringLiteral("G"), Amounts(500, 0));
    totals.Add(QStringLiteral("D"), QStringLiteral("Z"), Amounts(2000, 100));
    totals.Add(QStringLiteral("R"), QStringLiteral("G"), Amounts(700, 650));
    EXPECT_EQ(totals.Service(QStringLiteral("D"), QStringLiteral("G")), Amounts(1500, 900));
    EXPECT_EQ(totals.Service(QStringLiteral("D"), QStringLiteral("Z")), Amounts(2000, 100));
    EXPECT_EQ(totals.FirstSection(QStringLiteral("D")), Amounts(1500, 900));
    EXPECT_EQ(totals.Type(QStringLiteral("D")), Amounts(3500, 1000));
    EXPECT_EQ(totals.Type(QStringLiteral("R")), Amounts(700, 650));
    EXPECT_TRUE(totals.ClosesFirstSection(QStringLiteral("R"), QStringLiteral("G")));
    totals.Clear();
    EXPECT_EQ(totals.Type(QStringLiteral("D")), BudgetAmounts());
}

// Where the dialog opens: the root on "Tous", a type node on its type, a
// chapter on "Sélection" with the chapter shown.
TEST(PreviewBudgetDialog, OpensOnThePresetChoice)
{
    // The expected button is held as a pointer to member, because the table is built before any
    // dialog exists and each case opens a fresh one.
    struct Case { int preset; const char *chapitre; QRadioButton *TfrmPreviewBudget::*checked; int selection; };
    const Case cases[] = {
        {0, "", &TfrmPreviewBudget::rbAll, 0},
        {2, "", &TfrmPreviewBudget::rbChapDep, 2},
        {3, "", &TfrmPreviewBudget::rbChapRec, 3},
        {1, "A1", &TfrmPreviewBudget::rbSelect, 1},
    };
    for (const Case &c : cases) {
        TfrmPreviewBudget dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Impression / Aperçu des pièces de développement"));
        dialog.SetSelection(c.preset);
        dialog.stChap->setText(QString::fromLatin1(c.chapitre));
        dialog.stChapLib->setText(QStringLiteral("Enseignement"));
        // The checks on visibility need this: Qt reports a child widget as not visible while its
        // window is hidden.
        dialog.show();
        // Fixed at the size its choices need: the user cannot cut them.
        EXPECT_EQ(dialog.size(), dialog.sizeHint());
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        // True for "A1" only. The other cases expect the chapter choice disabled and both labels
        // hidden, although stChapLib was given a text each time.
        const bool withChapter = *c.chapitre != 0;
        EXPECT_TRUE((dialog.*c.checked)->isChecked()) << c.preset;
        EXPECT_EQ(dialog.Selection, c.selection) << c.preset;
        EXPECT_EQ(dialog.rbSelect->isEnabled(), withChapter) << c.preset;
        EXPECT_EQ(dialog.stChap->isVisible(), withChapter) << c.preset;
        EXPECT_EQ(dialog.stChapLib->isVisible(), withChapter) << c.preset;
        EXPECT_TRUE(dialog.rbDetails->isChecked());
        EXPECT_EQ(dialog.rgLevel->ItemIndex(), 0);
    }
}

// Selection goes from the preset 1 to 2, then to 4 for the balance, and back to 2 when details are
// chosen again.
TEST(PreviewBudgetDialog, BalanceDisablesTheDetailChoicesUntilDetailsAgain)
{
    TfrmPreviewBudget dialog;
    dialog.SetSelection(1);
    // A chapter text is needed here: without one the dialog opens with rbSelect disabled, while
    // this test expects it enabled after the balance and clicks it at the end.
    dialog.stChap->setText(QStringLiteral("B"));
    dialog.show();
    dialog.rbChapDep->click();
    EXPECT_EQ(dialog.Selection, 2);
    dialog.rbEquilibre->click();
    EXPECT_EQ(dialog.Selection, 4);
    for (QWidget *w : std::initializer_list<QWidget *>{dialog.gbPrint, dialog.rbAll, dialog.rbChapDep, dialog.rbChapRec,
                                                       dialog.rbSelect, dialog.rgLevel})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    dialog.rbDetails->click();
    // The choice made before the balance comes back, not the preset 1 the dialog started with.
    EXPECT_EQ(dialog.Selection, 2);
    for (QWidget *w : std::initializer_list<QWidget *>{dialog.gbPrint, dialog.rbAll, dialog.rbChapDep, dialog.rbChapRec,
                                                       dialog.rbSelect, dialog.rgLevel})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    dialog.rbSelect->click();
    EXPECT_EQ(dialog.Selection, 1);
}

// The routine of the budget window: the choice and the level on OK, nothing
// on Cancel, and the dialog gone in both cases.
TEST(PreviewBudgetDialog, ShowPreviewBudgetGivesTheChoiceOnOkOnly)
{
    // act plays the user inside the open dialog; ok, selection and level are what the caller must
    // hold once the routine has returned.
    struct Case { int preset; const char *chapitre; std::function<void(TfrmPreviewBudget &)> act; bool ok; int selection; int level; };
    const Case cases[] = {
        {1, "A1", [](TfrmPreviewBudget &d) { QTest::mouseClick(d.BtOK, Qt::LeftButton); }, true, 1, 0},
        {0, "", [](TfrmPreviewBudget &d) {
             // The level is the zero-based index of the item clicked, so the second item gives 1;
             // the cases that leave the group alone and press OK get 0.
             d.rgLevel->Item(1)->click();
             d.rbChapRec->click();
             QTest::mouseClick(d.BtOK, Qt::LeftButton);
         }, true, 3, 1},
        {2, "", [](TfrmPreviewBudget &d) {
             d.rbEquilibre->click();
             QTest::mouseClick(d.BtOK, Qt::LeftButton);
         }, true, 4, 0},
        {2, "", [](TfrmPreviewBudget &d) {
             // Another choice is clicked before Cancel so that the dialog no longer agrees with
             // the preset. The caller must still find its own 2 and -1 untouched.
             d.rbAll->click();
             QTest::mouseClick(d.BtCancel, Qt::LeftButton);
         }, false, 2, -1},
    };
    for (const Case &c : cases) {
        bool acted = false;
        // ShowPreviewBudget returns only when its dialog closes, so the clicks are queued first
        // and run from the dialog's own event loop. The assertion leaves just this lambda, and
        // acted then stays false for the check after the call.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(frmPreviewBudget);
            EXPECT_EQ(frmPreviewBudget->stChap->text(), QString::fromLatin1(c.chapitre));
            c.act(*frmPreviewBudget);
            acted = true;
        });
        // -1 is no item's index, so a level left unwritten on OK would fail the comparison.
        int niveau = -1;
        int selection = c.preset;
        EXPECT_EQ(ShowPreviewBudget(QStringLiteral("D"), QString::fromLatin1(c.chapitre), QStringLiteral("Libellé"), niveau,
                                    selection), c.ok);
        EXPECT_TRUE(acted);
        EXPECT_EQ(selection, c.selection) << c.preset;
        EXPECT_EQ(niveau, c.level) << c.preset;
        // The global pointer must be null again after OK and after Cancel alike, before the next
        // case opens its own dialog.
        EXPECT_FALSE(frmPreviewBudget);
    }
}

// The chapter and account dialogs driven as a user would: the modes, the
// rules that enable their groups and buttons, and what ShowChapitre and
// ShowPlan give back.
#include "Chapitre.h"
#include "DialogDriving.h"
#include "Globales.h"
#include "MessageVek.h"
#include "Plan.h"
#include "RadioGroup.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Fixture shared by the chapter and account dialog tests. Its responder answers each message box
// with mrOk, so a test never waits on one, and keeps what was shown in shown_ for the test to
// check.
class DialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // These are globals of the whole test program, so each test sets them again instead of
        // inheriting what an earlier one left.
        IsNomenclatureRef = false;
        StatutEtabCourant = u'1';
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            shown_.append(shown);
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture. Left installed, it would append to a destroyed
        // shown_ at the next message box of another test.
        SetMessageDlgResponder(nullptr);
        // The modification test ends its loop with the flag at true, so it is put back here for
        // the tests that follow.
        IsNomenclatureRef = false;
    }
    QList<MessageDlgShown> shown_;
};

} // namespace

using ChapitreDialog = DialogTest;
using PlanDialog = DialogTest;

TEST_F(ChapitreDialog, CreationTypesANumberInCapitalsAndReturnsTheChoices)
{
    // The actions are registered before ShowChapitre is called, because that call returns only
    // once the dialog is closed. The same order holds in the other dialog tests.
    WhenShown<TfrmChapitre>([](TfrmChapitre &dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Création d'un chapitre"));
        EXPECT_EQ(dlg.focusWidget(), dlg.edCode);
        EXPECT_FALSE(dlg.BtOK->isEnabled());
        // Four characters are typed in lower case. The field turns them into capitals and keeps
        // three, so "x1z9" becomes "X1Z" and the 9 is dropped.
        Type(dlg.edCode, QStringLiteral("x1z9"));
        EXPECT_EQ(dlg.edCode->text(), QStringLiteral("X1Z"));
        // In creation the number alone enables OK: the label is still empty here.
        EXPECT_TRUE(dlg.BtOK->isEnabled());
        Type(dlg.edLib, QStringLiteral("Voyages scolaires"));
        // Both clicks move away from the values passed in, "G" and "R", so the "Z" and "D" read
        // back can only come from the user's choices.
        QTest::mouseClick(dlg.rgCodeService->Item(TfrmChapitre::OperationCapital), Qt::LeftButton);
        QTest::mouseClick(dlg.rgTypeChapitre->Item(TfrmChapitre::Depenses), Qt::LeftButton);
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    QString code, libelle, service = QStringLiteral("G"), type = QStringLiteral("R");
    EXPECT_EQ(ShowChapitre(0, code, libelle, service, type, QStringLiteral(" "), 0, 0), int(mrOk));
    EXPECT_EQ(code, QStringLiteral("X1Z"));
    EXPECT_EQ(libelle, QStringLiteral("Voyages scolaires"));
    EXPECT_EQ(service, QStringLiteral("Z"));
    EXPECT_EQ(type, QStringLiteral("D"));
}

TEST_F(ChapitreDialog, TheSpecialServiceClearsTheTypeAndAGeneralChapterNeedsOne)
{
    WhenShown<TfrmChapitre>([this](TfrmChapitre &dlg) {
        Type(dlg.edCode, QStringLiteral("S2"));
        QTest::mouseClick(dlg.rgCodeService->Item(TfrmChapitre::ServiceSpecial), Qt::LeftButton);
        // An index of -1 means no button is chosen: the "R" passed in is cleared, not merely
        // greyed.
        EXPECT_EQ(dlg.rgTypeChapitre->ItemIndex(), -1);
        EXPECT_FALSE(dlg.rgTypeChapitre->isEnabled());
        QTest::mouseClick(dlg.rgCodeService->Item(TfrmChapitre::ServiceGeneral), Qt::LeftButton);
        EXPECT_TRUE(dlg.rgTypeChapitre->isEnabled());
        // After the return to the general service the type group is enabled but still empty. OK
        // can be pressed, yet it shows the message and leaves the dialog open.
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
        // Lets pending events run, so that a dialog that was closing would no longer be visible at
        // the next check.
        QTest::qWait(30);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(shown_.size(), 1);
        EXPECT_EQ(shown_[0].text, QStringLiteral("Vous devez préciser si c'est un chapitre de dépenses ou de recettes"));
        EXPECT_EQ(shown_[0].kind, int(mkInformation));
        // A special chapter needs no type, so going back to it lets the same OK button close the
        // dialog.
        QTest::mouseClick(dlg.rgCodeService->Item(TfrmChapitre::ServiceSpecial), Qt::LeftButton);
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    QString code, libelle, service = QStringLiteral("G"), type = QStringLiteral("R");
    ASSERT_EQ(ShowChapitre(0, code, libelle, service, type, QStringLiteral(" "), 0, 0), int(mrOk));
    EXPECT_EQ(service, QStringLiteral("S"));
    // The absence of a type is returned as one blank, not as an empty string; a caller comparing
    // with "" would miss it.
    EXPECT_EQ(type, QStringLiteral(" "));
}

TEST_F(ChapitreDialog, ModificationKeepsTheNumberAndFollowsTheNomenclature)
{
    for (bool reference : {false, true}) {
        // Set before ShowChapitre so that the dialog opens with it. With the reference
        // nomenclature the service and the type are locked, while the label can still be edited
        // and saved.
        IsNomenclatureRef = reference;
        WhenShown<TfrmChapitre>([reference](TfrmChapitre &dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Modification d'un chapitre"));
            EXPECT_FALSE(dlg.edCode->isEnabled());
            EXPECT_TRUE(dlg.edCode->isReadOnly());
            // In modification the locked number has a background other than that of a normal edit.
            // The view mode is the opposite case: there the disabled number keeps the active
            // background.
            EXPECT_NE(dlg.edCode->palette().color(QPalette::Disabled, QPalette::Base),
                      dlg.edLib->palette().color(QPalette::Active, QPalette::Base));
            EXPECT_EQ(dlg.focusWidget(), dlg.edLib);
            EXPECT_EQ(dlg.rgCodeService->isEnabled(), !reference);
            EXPECT_EQ(dlg.rgTypeChapitre->isEnabled(), !reference);
            EXPECT_TRUE(dlg.cbImmobilier->isChecked());
            EXPECT_FALSE(dlg.cbImmobilier->isEnabled());
            Type(dlg.edLib, QStringLiteral("Entretien courant"));
            QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
        });
        // Declared inside the loop because ShowChapitre writes into them: the second pass must
        // start again from "Entretien", not from the label typed in the first.
        QString code = QStringLiteral("D"), libelle = QStringLiteral("Entretien"), service = QStringLiteral("G"),
                type = QStringLiteral("D");
        // The reserve passed is a string holding one null character, which is not an empty string.
        // The 1 after it is the mark shown by cbImmobilier, and the last argument is the one shown
        // by cbRestauration.
        ASSERT_EQ(ShowChapitre(1, code, libelle, service, type, QString(QChar(0)), 1, 0), int(mrOk));
        EXPECT_EQ(code, QStringLiteral("D"));
        EXPECT_EQ(libelle, QStringLiteral("Entretien courant"));
        EXPECT_EQ(type, QStringLiteral("D"));
    }
}

TEST_F(ChapitreDialog, ViewShowsTheRowAndClosesWithoutWriting)
{
    WhenShown<TfrmChapitre>([](TfrmChapitre &dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Visualisation d'un chapitre"));
        EXPECT_TRUE(dlg.BtOK->isHidden());
        EXPECT_EQ(dlg.BtCancel->text(), QStringLiteral("Fermer"));
        EXPECT_EQ(dlg.focusWidget(), dlg.BtCancel);
        // The casts give the braced list a single element type; with four different widget
        // pointers the loop could not deduce one.
        for (QWidget *w : {static_cast<QWidget *>(dlg.edCode), static_cast<QWidget *>(dlg.edLib),
                           static_cast<QWidget *>(dlg.rgCodeService), static_cast<QWidget *>(dlg.rgTypeChapitre)})
            EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(dlg.edCode->palette().color(QPalette::Disabled, QPalette::Base),
                  dlg.edCode->palette().color(QPalette::Active, QPalette::Base));
        // A special-service chapter: no type chosen, and the catering mark shown.
        EXPECT_EQ(dlg.rgCodeService->ItemIndex(), int(TfrmChapitre::ServiceSpecial));
        EXPECT_EQ(dlg.rgTypeChapitre->ItemIndex(), -1);
        EXPECT_TRUE(dlg.cbRestauration->isChecked());
        // The reserve "D" with the status '1' set in SetUp shows the mark, in agreement with the
        // '1', 'D' row of the ChapitreReserve table.
        EXPECT_TRUE(dlg.cbReserve->isChecked());
        QTest::mouseClick(dlg.BtCancel, Qt::LeftButton);
    });
    QString code = QStringLiteral("R1"), libelle = QStringLiteral("Restauration"), service = QStringLiteral("S"),
            type = QStringLiteral(" ");
    // Only a result other than mrOk is required, since that is what tells a caller to write
    // nothing.
    EXPECT_NE(ShowChapitre(2, code, libelle, service, type, QStringLiteral("D"), 0, 1), int(mrOk));
    EXPECT_EQ(libelle, QStringLiteral("Restauration"));
}

// Needs no fixture: the function takes both values as arguments. In the table 'D' counts for
// statuses 1 and 3, 'A' for 1 and 2 but not 3, 'S' for 3 but not 1, and a null character does not
// count.
TEST(ChapitreReserve, TheMarkReadsByTheEstablishmentsStatus)
{
    struct Case { char statut, reserve; bool avec; };
    const Case cases[] = {
        {'3', 'A', false}, {'3', 'S', true}, {'3', 'D', true},
        {'1', 'A', true}, {'1', 'S', false}, {'1', 'D', true}, {'2', 'A', true}, {'1', '\0', false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsChapitreAvecReserve(QChar::fromLatin1(c.statut), QChar::fromLatin1(c.reserve)), c.avec)
            << c.statut << c.reserve;
}

// The account's class decides its use: 6 expenses, 7 receipts, both locked
// and outside capital operations; any other class is a capital account whose
// use the user picks.
TEST_F(PlanDialog, TheFirstDigitSetsTheUseAndTheCapitalMark)
{
    WhenShown<TfrmPlan>([](TfrmPlan &dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Création d'un compte"));
        // The "D" passed in is shown but locked as long as there is no number, because the class
        // is not known yet.
        EXPECT_EQ(dlg.rgTypeUtilisation->ItemIndex(), int(TfrmPlan::Depenses));
        EXPECT_FALSE(dlg.rgTypeUtilisation->isEnabled());
        EXPECT_FALSE(dlg.BtOK->isEnabled());
        EXPECT_FALSE(dlg.cbOperationCapital->isEnabled());
        struct Step { const char *typed; int use; bool locked, capital; };
        // The order matters, since each number replaces the previous one in the same dialog. 7
        // must move the use to receipts and clear the capital mark, 6 must bring expenses back,
        // and 1 must unlock the group that 6 had locked.
        const Step steps[] = {
            {"2", TfrmPlan::Depenses, false, true},
            {"7", TfrmPlan::Recettes, true, false},
            {"6", TfrmPlan::Depenses, true, false},
            {"1", TfrmPlan::Depenses, false, true},
        };
        for (const Step &step : steps) {
            Type(dlg.edCode, QString::fromLatin1(step.typed));
            EXPECT_EQ(dlg.rgTypeUtilisation->ItemIndex(), step.use) << step.typed;
            EXPECT_EQ(dlg.rgTypeUtilisation->isEnabled(), !step.locked) << step.typed;
            EXPECT_EQ(dlg.cbOperationCapital->isChecked(), step.capital) << step.typed;
            EXPECT_TRUE(dlg.BtOK->isEnabled());
        }
        Type(dlg.edCode, QString());
        EXPECT_FALSE(dlg.BtOK->isEnabled());
        // Class 2 leaves the use free, which the click below depends on. The letter at the end is
        // accepted and put in capitals.
        Type(dlg.edCode, QStringLiteral("2184a"));
        EXPECT_EQ(dlg.edCode->text(), QStringLiteral("2184A"));
        QTest::mouseClick(dlg.rgTypeUtilisation->Item(TfrmPlan::RecettesEtDepenses), Qt::LeftButton);
        Type(dlg.edLib, QStringLiteral("Mobilier"));
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    QString code, libelle, utilisation = QStringLiteral("D");
    int capital = 0;
    ASSERT_EQ(ShowPlan(0, code, libelle, utilisation, capital), int(mrOk));
    EXPECT_EQ(code, QStringLiteral("2184A"));
    EXPECT_EQ(libelle, QStringLiteral("Mobilier"));
    // An account for both receipts and expenses is returned as an empty string, replacing the "D"
    // passed in.
    EXPECT_EQ(utilisation, QString());
    // The user never touched this mark: it went from 0 to 1 because 2184A begins with 2.
    EXPECT_EQ(capital, 1);
}

TEST_F(PlanDialog, ModificationNeedsALabelAndKeepsTheClassRule)
{
    struct Case { const char *code; bool useEnabled; };
    for (const Case c : {Case{"6063", false}, Case{"2184", true}}) {
        WhenShown<TfrmPlan>([c](TfrmPlan &dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Modification d'un compte"));
            EXPECT_FALSE(dlg.edCode->isEnabled());
            EXPECT_EQ(dlg.rgTypeUtilisation->isEnabled(), c.useEnabled) << c.code;
            // In modification OK depends on the label, since the number cannot change; erasing the
            // label disables it and typing one enables it again.
            EXPECT_TRUE(dlg.BtOK->isEnabled());
            Type(dlg.edLib, QString());
            EXPECT_FALSE(dlg.BtOK->isEnabled());
            Type(dlg.edLib, QStringLiteral("Nouveau"));
            EXPECT_TRUE(dlg.BtOK->isEnabled());
            QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
        });
        // These values contradict the class rule: an empty use does not fit 6063, which the rule
        // makes an expense, and a capital mark of 0 does not fit 2184. Opening and saving must not
        // correct them.
        QString code = QString::fromLatin1(c.code), libelle = QStringLiteral("Ancien"), utilisation;
        int capital = 0;
        ASSERT_EQ(ShowPlan(1, code, libelle, utilisation, capital), int(mrOk));
        EXPECT_EQ(libelle, QStringLiteral("Nouveau"));
        // The row's values stay, whatever the number rule would say.
        EXPECT_EQ(utilisation, QString());
        EXPECT_EQ(capital, 0);
    }
}

TEST_F(PlanDialog, ViewShowsTheAccountAndCancelLeavesTheArguments)
{
    WhenShown<TfrmPlan>([](TfrmPlan &dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Visualisation d'un compte"));
        EXPECT_TRUE(dlg.BtOK->isHidden());
        EXPECT_EQ(dlg.BtCancel->text(), QStringLiteral("Fermer"));
        // 1021 is of class 1, whose use would be free in creation, so the lock here comes from the
        // view mode and not from the number.
        EXPECT_FALSE(dlg.rgTypeUtilisation->isEnabled());
        EXPECT_EQ(dlg.rgTypeUtilisation->ItemIndex(), int(TfrmPlan::Recettes));
        EXPECT_TRUE(dlg.cbOperationCapital->isChecked());
        QTest::mouseClick(dlg.BtCancel, Qt::LeftButton);
    });
    QString code = QStringLiteral("1021"), libelle = QStringLiteral("Dotation"), utilisation = QStringLiteral("R");
    int capital = 1;
    EXPECT_NE(ShowPlan(2, code, libelle, utilisation, capital), int(mrOk));
    EXPECT_EQ(utilisation, QStringLiteral("R"));
    EXPECT_EQ(capital, 1);
}

// The chapter amount dialog driven as a user would (the amount limits, the
// list of chapters that may still take an amount and the type each one
// gets), and the checks of the "Pièces de développement" command before the
// budget entry window opens.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "AddChapitres.h"
#include "Developpement.h"
#include "DialogDriving.h"
#include "FormatSettings.h"
#include "ImageComboBox.h"
#include "LigneBudget.h"
#include "NumberEdit.h"
#include "QtPrinters.h"
#include "RadioGroup.h"
#include "UBoutonsVek.h"
#include "UdmSaisie.h"

#include <QRadioButton>
#include <QTest>

namespace {

// The three refusals of the amount. Zero or negative is tested first; below the minimum, the text
// depends on whether something is still to be allocated.
const QString kNulOuNegatif = QStringLiteral("Vous ne pouvez saisir un montant nul ou négatif.");
const QString kInferieurEtAAffecter =
    QStringLiteral("Vous ne pouvez saisir un montant inférieur au montant affecté automatiquement et à affecter.");
const QString kInferieur = QStringLiteral("Vous ne pouvez saisir un montant inférieur au montant affecté automatiquement.");

// The text must be a valid amount, because the result of the parse is dereferenced without a test.
// Use it for literals, not for what a dialog shows.
Montant Amount(const char *text)
{
    return *Montant::parse(QString::fromLatin1(text));
}

// The dialog must be the active window for the focus to move as with a user.
void Activate(QDialog &dialog)
{
    dialog.activateWindow();
    // Activation is granted by the window system some time after the request, so the helper waits
    // for it. Without it, focusWidget() could still be null when a test reads it.
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }));
}

// What ShowChapitreProperty gave back.
struct Resultat
{
    int modalResult = 0;
    QString chapitre;
    Montant montant;
    QString type;
};

// Fixture for the tests that need no database: the chapter is given to the dialog instead of being
// picked from a list. Messages are answered with mrOk and recorded.
class ChapitrePropertyDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The number of decimals is a shared setting that decides how the edit shows an amount, so
        // it is fixed here and does not depend on the machine or on an earlier test.
        FormatSettings::current().currencyDecimals = 2;
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            shown_.append(shown);
            return int(mrOk);
        });
    }
    // The responder captures this fixture and must not outlive it.
    void TearDown() override { SetMessageDlgResponder(nullptr); }

    QList<MessageDlgShown> shown_;
};

} // namespace

// Every limit of the amount: what the user types, the minimum it is held to
// (allocated + still to allocate), the type given; then whether OK may be
// pressed, the message it gives, and the amount returned when the dialog closes.
TEST_F(ChapitrePropertyDialog, TheChapterAmountLimitsAsOneTable)
{
    struct Case
    {
        const char *name;
        int mode;
        const char *typed;          // nullptr: the text is erased
        const char *alloue;
        const char *aAllouer;
        const char *type;
        bool okEnabled;
        QString message;            // empty: none
        const char *returned;       // nullptr: the dialog stays open
    };
    // With 500 allocated and 200 to allocate the minimum is 700: 650 and 699.99 are refused, 700
    // passes. With 700 and 0 the minimum is the same but the message changes. -5 under a minimum
    // of 700 still gets the message for negative amounts. The ceiling itself, 999999999999.99,
    // already disables OK, while one cent less is accepted.
    const Case cases[] = {
        {"zero", 1, "0", "0", "0", "D", true, kNulOuNegatif, nullptr},
        {"zero with decimals", 0, "0.00", "0", "0", "R", true, kNulOuNegatif, nullptr},
        {"negative", 1, "-5", "0", "0", "D", true, kNulOuNegatif, nullptr},
        {"negative below the minimum", 1, "-5", "500", "200", "D", true, kNulOuNegatif, nullptr},
        {"below the minimum, something to allocate", 1, "650", "500", "200", "D", true, kInferieurEtAAffecter, nullptr},
        {"below the minimum, nothing to allocate", 1, "650", "700", "0", "D", true, kInferieur, nullptr},
        {"a cent below the minimum", 0, "699.99", "500", "200", "R", true, kInferieurEtAAffecter, nullptr},
        {"exactly the minimum", 1, "700", "500", "200", "D", true, {}, "700"},
        {"above the minimum", 0, "700.01", "500", "200", "R", true, {}, "700.01"},
        {"no minimum", 1, "0.01", "0", "0", "D", true, {}, "0.01"},
        {"just below the ceiling", 1, "999999999999.98", "0", "0", "D", true, {}, "999999999999.98"},
        {"the ceiling", 1, "999999999999.99", "0", "0", "D", false, {}, nullptr},
        {"above the ceiling", 1, "1000000000000", "0", "0", "D", false, {}, nullptr},
        {"no type chosen", 1, "100", "0", "0", "", false, {}, nullptr},
        {"no amount", 1, nullptr, "0", "0", "D", false, {}, nullptr},
    };
    // No case types 42, so finding it again after a cancelled dialog shows that the argument was
    // not written.
    const Montant initial = Amount("42");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown_.clear();
        bool okEnabled = false;
        bool stillOpen = false;
        WhenShown<TfrmChapitreProperty>([&](TfrmChapitreProperty &dlg) {
            Activate(dlg);
            if (c.typed)
                Type(dlg.edMontant, QString::fromLatin1(c.typed));
            else
                Type(dlg.edMontant, QString());
            // Read before the click, because OK has two ways to refuse: it stays disabled, without
            // a message, or it can be pressed and then shows one. The table tells them apart.
            okEnabled = dlg.BtOK->isEnabled();
            if (okEnabled) {
                QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
                // Leaves time for the dialog to close or for the message to be answered before its
                // visibility is read.
                QTest::qWait(20);
            }
            stillOpen = dlg.isVisible();
        });
        QString chapitre = QStringLiteral("A1");
        Montant montant = initial;
        QString type = QString::fromLatin1(c.type);
        // The amount still to allocate comes before the allocated one, the reverse of the order in
        // the table. The first argument is true when the caller gives the chapter, and false when
        // it is to be picked from the list, as in nouveau().
        const int result = ShowChapitreProperty(true, c.mode, chapitre, Amount(c.aAllouer), Amount(c.alloue),
                                                Montant(), montant, type);
        EXPECT_EQ(okEnabled, c.okEnabled);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown_.isEmpty()) << shown_.value(0).text.toStdString();
        } else {
            ASSERT_EQ(shown_.size(), 1);
            EXPECT_EQ(shown_[0].text, c.message);
            EXPECT_EQ(shown_[0].kind, int(mkInformation));
        }
        // A case whose OK is disabled also counts as still open: nothing was clicked.
        EXPECT_EQ(stillOpen, c.returned == nullptr);
        if (c.returned) {
            EXPECT_EQ(result, int(mrOk));
            EXPECT_EQ(montant, Amount(c.returned));
            EXPECT_EQ(chapitre, QStringLiteral("A1"));
            EXPECT_EQ(type, QString::fromLatin1(c.type));
        } else {
            // A dialog that the callback leaves open ends with mrCancel, which is why the
            // callbacks need not close it themselves.
            EXPECT_EQ(result, int(mrCancel));
            EXPECT_EQ(montant, initial);
        }
    }
}

// Modifying a chapter prefilled with the total of its lines: OK gives that
// total back to the ten-thousandth, even where the edit shows it rounded.
TEST_F(ChapitrePropertyDialog, ModifyPrefilledWithATotalReturnsItUnchanged)
{
    // 1234.5678 cannot be held by a text with two decimals, so the amount returned cannot simply
    // be read back from the edit when the user has not changed it.
    for (const char *total : {"1234.56", "1234.5678", "0.0050", "999999999.995"}) {
        SCOPED_TRACE(total);
        QString shownText;
        WhenShown<TfrmChapitreProperty>([&](TfrmChapitreProperty &dlg) {
            Activate(dlg);
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Modification d'un chapitre"));
            EXPECT_FALSE(dlg.cbChapitres->isEnabled());
            EXPECT_FALSE(dlg.rgTypeChapitre->isEnabled());
            EXPECT_EQ(dlg.rgTypeChapitre->ItemIndex(), int(TfrmChapitreProperty::Depenses));
            EXPECT_EQ(QApplication::focusWidget(), dlg.edMontant);
            // The text must be taken before Return, which accepts the dialog as OK does.
            shownText = dlg.edMontant->text();
            QTest::keyClick(dlg.edMontant, Qt::Key_Return);
        });
        QString chapitre = QStringLiteral("B");
        Montant montant = Amount(total);
        QString type = QStringLiteral("D");
        // Both parts of the minimum are zero, so even 0.0050 is above it. The total is given
        // twice, as the chapter's total and as the amount to modify.
        EXPECT_EQ(ShowChapitreProperty(true, 1, chapitre, Montant(), Montant(), Amount(total), montant, type),
                  int(mrOk));
        // The expected text comes from the edit's own formatting function, so the test does not
        // repeat its rounding rule.
        EXPECT_EQ(shownText, TNumberEdit::TextOf(Amount(total), 2));
        EXPECT_EQ(montant, Amount(total));
        EXPECT_EQ(chapitre, QStringLiteral("B"));
        EXPECT_EQ(type, QStringLiteral("D"));
    }
}

TEST_F(ChapitrePropertyDialog, TheModesSetCaptionAndControls)
{
    struct Case { int mode; const char *caption; bool combo; bool amount; };
    const Case cases[] = {{0, "Saisie d'un chapitre", true, true},
                          {1, "Modification d'un chapitre", false, true},
                          {2, "Visualisation d'un chapitre", false, false}};
    for (const Case &c : cases) {
        // The dialog is built but never shown: SetMode alone must set the caption and the
        // controls.
        TfrmChapitreProperty dialog;
        dialog.SetMode(c.mode);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.cbChapitres->isEnabled(), c.combo) << c.mode;
        EXPECT_EQ(dialog.edMontant->isEnabled(), c.amount) << c.mode;
        // The type is locked in all three modes until a chapter opens the choice; the list tests
        // below show when that happens.
        EXPECT_FALSE(dialog.rgTypeChapitre->isEnabled());
        EXPECT_FALSE(dialog.edMontantAff->isEnabled());
        EXPECT_FALSE(dialog.BtOK->isEnabled());
        // A mode outside 0 to 2 is ignored: the previous mode and its caption stay as they were.
        dialog.SetMode(7);
        EXPECT_EQ(dialog.Mode, c.mode);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
    }
}

// --- The list of chapters, on the database -----------------------------------

class ChapitrePropertyList : public EntryListFixture
{
protected:
    void SetUp() override
    {
        EntryListFixture::SetUp();
        // A fatal failure or a skip in the base set-up only leaves that function. Without this
        // test the code below would go on and use dm when it may not be ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        FormatSettings::current().currencyDecimals = 2;
        // Built on the data module of the base fixture, hence its release before the base in
        // TearDown.
        saisie = std::make_unique<TdmSaisie>(*dm);
        // A1 general with its amount; R1 special with its expense amount; FC
        // special with both; the others without any.
        montant(kEtab, QStringLiteral("A1"), QStringLiteral("D"));
        montant(kEtab, QStringLiteral("R1"), QStringLiteral("D"));
        montant(kEtab, QStringLiteral("FC"), QStringLiteral("D"));
        // With both its amounts entered, FC has nothing left to take and must leave the list. A1
        // leaves it with a single amount because a general chapter takes only one.
        montant(kEtab, QStringLiteral("FC"), QStringLiteral("R"));
        // Another establishment's amounts change nothing here.
        creeEtablissement(kAutreEtab, QStringLiteral("Lycée Voltaire"));
        montant(kAutreEtab, QStringLiteral("A2"), QStringLiteral("D"));
    }

    void TearDown() override
    {
        // Released first, because it was built on dm, which belongs to the base fixture.
        saisie.reset();
        EntryListFixture::TearDown();
    }

    // Reads the chapter attached to each item, not its text, and trims the code so that padding
    // does not disturb comparisons.
    static QStringList codes(const QComboBox *combo)
    {
        QStringList found;
        for (int i = 0; i < combo->count(); ++i)
            found << ChapitreOfItem(combo, i)->Chapitre.trimmed();
        return found;
    }

    // Opens a new chapter amount without a given chapter, runs `act`, gives what came back.
    static Resultat nouveau(std::function<void(TfrmChapitreProperty &)> act)
    {
        WhenShown<TfrmChapitreProperty>([act](TfrmChapitreProperty &dlg) {
            Activate(dlg);
            act(dlg);
        });
        Resultat r;
        r.montant = Amount("0");
        // The three zero amounts mean that no minimum applies, and the chapter and type start
        // empty, so what they hold afterwards was given by the dialog. If act leaves the dialog
        // open, the result is mrCancel.
        r.modalResult = ShowChapitreProperty(false, 0, r.chapitre, Montant(), Montant(), Montant(), r.montant, r.type);
        return r;
    }

    std::unique_ptr<TdmSaisie> saisie;
};

// The chapters that may still take an amount, the type each one gets once
// typed (before the combo is left), and whether the user may change it.
TEST_F(ChapitrePropertyList, TheListAndTheTypeOfEachChapter)
{
    // Counted in the database so that the expected size of the list follows the test data instead
    // of being a fixed number.
    const int chapitres = adminValue(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES WHERE ETABLISSEMENT_ID = '%1' "
                                                    "AND ANNEE = 2011").arg(kEtab)).toInt();
    struct Case { const char *typed; const char *code; int type; bool choice; };
    // Typed in lower case: the combo shows capitals and completes with the first item.
    const Case cases[] = {
        {"a2", "A2", TfrmChapitreProperty::Depenses, false},
        {"rg", "RG", TfrmChapitreProperty::Recettes, false},
        {"r1", "R1", TfrmChapitreProperty::Recettes, false},   // special, expense already entered
        {"n", "N", TfrmChapitreProperty::Recettes, true},      // special, no amount yet
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        QStringList listed;
        QString texte;
        // -2 can be neither a button nor -1, the value for no choice, so a callback that did not
        // run cannot pass for a real result.
        int type = -2;
        int typeTape = -2;   // before the combo is left
        bool choice = false;
        // Compared only as addresses once the dialog is closed; they must not be dereferenced
        // there.
        QWidget *focus = nullptr;
        QRadioButton *recettes = nullptr;
        nouveau([&](TfrmChapitreProperty &dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Saisie d'un chapitre"));
            listed = codes(dlg.cbChapitres);
            EXPECT_TRUE(dlg.cbChapitres->currentText().isEmpty());
            QTest::keyClicks(dlg.cbChapitres, QString::fromLatin1(c.typed));
            texte = dlg.cbChapitres->currentText();
            // Taken while the focus is still in the combo, then again after Tab: the type must be
            // right as soon as the text is complete, and leaving the combo must not change it.
            typeTape = dlg.rgTypeChapitre->ItemIndex();
            QTest::keyClick(dlg.cbChapitres, Qt::Key_Tab);
            type = dlg.rgTypeChapitre->ItemIndex();
            choice = dlg.rgTypeChapitre->isEnabled();
            focus = QApplication::focusWidget();
            recettes = dlg.rgTypeChapitre->Item(TfrmChapitreProperty::Recettes);
        });
        // Two fewer than the establishment's chapters: A1 and FC are complete. The amount of A2 in
        // the other establishment does not remove it here.
        EXPECT_EQ(listed.size(), chapitres - 2);
        EXPECT_FALSE(listed.contains(QStringLiteral("A1")));
        EXPECT_FALSE(listed.contains(QStringLiteral("FC")));
        // A special chapter with one amount entered is listed once, for the amount it still lacks:
        // R1 has its expenses, so it gets receipts and no choice.
        EXPECT_EQ(listed.count(QStringLiteral("R1")), 1);
        EXPECT_TRUE(listed.contains(QStringLiteral("A2")));
        EXPECT_TRUE(texte.startsWith(QString::fromLatin1(c.code).leftJustified(3) + QStringLiteral(" - ")))
            << texte.toStdString();
        EXPECT_EQ(typeTape, c.type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(choice, c.choice);
        // When the type may be chosen, Tab leads to the button already proposed, so the user can
        // change it at once with the keyboard.
        if (c.choice) {
            EXPECT_EQ(focus, recettes);
        }
    }
    // The query behind the list must not stay open once the dialog is gone.
    EXPECT_FALSE(dmSaisie->tqGetChapitreAvailable->isOpen());
}

// Chapters picked one after the other with the mouse from the combo's list,
// the focus staying in the combo: each gives its type at once, OK follows,
// and the last one comes back with its type.
TEST_F(ChapitrePropertyList, TheTypeFollowsEachChapterPickedWithTheMouse)
{
    struct Pick { const char *code; int type; bool choice; };
    // The order tests the passage from one state to another. N opens the choice and R1 must close
    // it again; A2 comes back at the end, so that the type must return from receipts to expenses.
    const Pick picks[] = {
        {"A2", TfrmChapitreProperty::Depenses, false},
        {"RG", TfrmChapitreProperty::Recettes, false},
        {"N", TfrmChapitreProperty::Recettes, true},     // special, no amount yet
        {"R1", TfrmChapitreProperty::Recettes, false},   // special, expense already entered
        {"A2", TfrmChapitreProperty::Depenses, false},
    };
    struct Seen { int type = -2; bool choice = false; bool ok = false; };
    QList<Seen> seen;
    const Resultat r = nouveau([&](TfrmChapitreProperty &dlg) {
        // The amount is typed first, so that afterwards the state of OK depends only on the
        // chapter and its type.
        Type(dlg.edMontant, QStringLiteral("100"));
        for (const Pick &pick : picks) {
            // Items begin with the code padded to three characters and then " - ". Searching for
            // "N   - " therefore cannot stop on a longer code beginning with N.
            const int item = dlg.cbChapitres->findText(QString::fromLatin1(pick.code).leftJustified(3)
                                                           + QStringLiteral(" - "),
                                                       Qt::MatchStartsWith);
            // Inside the callback an assertion only leaves the callback. The test itself is
            // stopped by the size check on seen further down.
            ASSERT_GE(item, 0) << pick.code;
            PickWithTheMouse(dlg.cbChapitres, item);
            EXPECT_EQ(dlg.cbChapitres->currentIndex(), item) << pick.code;
            seen.append({dlg.rgTypeChapitre->ItemIndex(), dlg.rgTypeChapitre->isEnabled(), dlg.BtOK->isEnabled()});
        }
        if (dlg.BtOK->isEnabled())
            QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    // Must come before the loop, which uses the same index in picks and in seen.
    ASSERT_EQ(seen.size(), std::size(picks));
    for (qsizetype i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "pick " << i << " " << picks[i].code);
        EXPECT_EQ(seen[i].type, picks[i].type);
        EXPECT_EQ(seen[i].choice, picks[i].choice);
        EXPECT_TRUE(seen[i].ok);
    }
    EXPECT_EQ(r.modalResult, int(mrOk));
    EXPECT_EQ(r.chapitre, QStringLiteral("A2"));
    EXPECT_EQ(r.type, QStringLiteral("D"));
}

// The chosen chapter comes back as its code with the type and amount entered;
// a special chapter without amount takes the type the user chooses.
TEST_F(ChapitrePropertyList, OKGivesTheCodeTheTypeAndTheAmount)
{
    struct Case { const char *typed; bool depenses; const char *amount; const char *code; const char *type; };
    const Case cases[] = {{"R1", false, "150.25", "R1", "R"},
                          {"N", true, "80", "N", "D"},
                          {"N", false, "80.5", "N", "R"},
                          {"B", false, "1200", "B", "D"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const Resultat r = nouveau([&](TfrmChapitreProperty &dlg) {
            QTest::keyClicks(dlg.cbChapitres, QString::fromLatin1(c.typed));
            QTest::keyClick(dlg.cbChapitres, Qt::Key_Tab);
            // N proposes receipts, so expenses have to be clicked. The other cases keep the type
            // the dialog gave: receipts for R1 and N, expenses for B.
            if (c.depenses)
                QTest::mouseClick(dlg.rgTypeChapitre->Item(TfrmChapitreProperty::Depenses), Qt::LeftButton);
            Type(dlg.edMontant, QString::fromLatin1(c.amount));
            EXPECT_TRUE(dlg.BtOK->isEnabled());
            QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
        });
        EXPECT_EQ(r.modalResult, int(mrOk));
        EXPECT_EQ(r.chapitre, QString::fromLatin1(c.code));
        EXPECT_EQ(r.type, QString::fromLatin1(c.type));
        EXPECT_EQ(r.montant, Amount(c.amount));
    }
}

// A text that names no listed chapter keeps the focus in the combo without a
// message, and OK cannot take it; Cancel may still be reached.
TEST_F(ChapitrePropertyList, AChapterOutsideTheListIsNotAccepted)
{
    // Starts at true, so that the check for false fails if the callback never ran.
    bool okEnabled = true;
    QWidget *focus = nullptr;
    QWidget *combo = nullptr;
    QWidget *focusOnCancel = nullptr;
    QWidget *cancel = nullptr;
    const Resultat r = nouveau([&](TfrmChapitreProperty &dlg) {
        combo = dlg.cbChapitres;
        cancel = dlg.BtCancel;
        QTest::keyClicks(dlg.cbChapitres, QStringLiteral("ZZ"));
        // The type is set directly and an amount typed, so that the chapter is the only thing
        // missing and OK can be disabled for no other reason.
        dlg.rgTypeChapitre->SetItemIndex(TfrmChapitreProperty::Depenses);
        Type(dlg.edMontant, QStringLiteral("10"));   // leaves the combo: the focus comes back
        focus = QApplication::focusWidget();
        okEnabled = dlg.BtOK->isEnabled();
        // Return must not accept the dialog either; the mrCancel expected below would otherwise be
        // mrOk.
        QTest::keyClick(dlg.cbChapitres, Qt::Key_Return);
        QTest::qWait(20);
        // The reason given is that of a mouse click. The combo takes the focus back from the other
        // fields but must let it go to Cancel, or the user could not leave with the mouse.
        dlg.BtCancel->setFocus(Qt::MouseFocusReason);
        focusOnCancel = QApplication::focusWidget();
    });
    EXPECT_EQ(focus, combo);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(focusOnCancel, cancel);
    EXPECT_EQ(r.modalResult, int(mrCancel));
    EXPECT_TRUE(r.chapitre.isEmpty());
    // The messages recorded by the base fixture: the refusal is silent.
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(ChapitrePropertyList, QueryToChapitresPadsTheFieldsAndCarriesTheChapter)
{
    SqlDataSet &query = *saisie->tqGetChapitreAvailable;
    query.setParam(QStringLiteral("AEtab"), kEtab);
    query.setParam(QStringLiteral("AYear"), kAnnee);
    QComboBox combo;
    // An item left from before. The count returned must equal the number of items in the combo, so
    // the old one has to be removed and not added to.
    combo.addItem(QStringLiteral("ancien"));
    const int count = QueryToChapitres(query, {QStringLiteral("Chapitre_id"), QStringLiteral("Libelle")}, &combo);
    EXPECT_EQ(count, combo.count());
    // The function opens the query and leaves it open; closing it is up to the caller, as at the
    // end of this test.
    EXPECT_TRUE(query.isOpen());
    const int r1 = combo.findText(QStringLiteral("R1 "), Qt::MatchStartsWith);
    ASSERT_GE(r1, 0);
    // The code is padded to 3 characters and the label to 30. This label has 27, so the item ends
    // with three blanks and is 36 characters long.
    EXPECT_EQ(combo.itemText(r1), QStringLiteral("R1  - ") + QStringLiteral("Restauration et hébergement").leftJustified(30));
    const TInfoChapitre *chapitre = ChapitreOfItem(&combo, r1);
    ASSERT_NE(chapitre, nullptr);
    EXPECT_EQ(chapitre->Libelle, QStringLiteral("Restauration et hébergement"));
    EXPECT_EQ(chapitre->Etablissement, kEtab);
    EXPECT_EQ(chapitre->CodeService, QStringLiteral("S"));
    // The record says "D", although the dialog proposes receipts for this chapter. Do not take
    // this field for the type still to be entered.
    EXPECT_EQ(chapitre->TypeChapitre, QStringLiteral("D"));
    EXPECT_EQ(chapitre->Total, Montant());
    // An index one past the last item gives a null pointer, so callers can test the result instead
    // of checking the index first.
    EXPECT_EQ(ChapitreOfItem(&combo, count), nullptr);
    query.close();
}

// --- The "Pièces de développement" command --------------------------------------

class DeveloppementCommand : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RegisterDeveloppementCommand(*dm);
        // A plain widget stands in for the budget entry window, so the tests check only whether
        // the command opens it. The object name lets them find it among the children of the main
        // window.
        CommandRegistry::RegisterWindow(TFenetre::SaisieBudget, [] {
            auto *window = new QWidget;
            window->setObjectName(QStringLiteral("saisieBudget"));
            return window;
        });
        showMain();
    }

    // The establishment's columns the command reads; nullptr stores NULL.
    static void parametres_(const char *collectivite, const char *sah, const char *chapPrepa)
    {
        // An invalid QVariant is bound as NULL, which the command must tell from a column filled
        // with blanks.
        const auto value = [](const char *text) { return text ? QVariant(QString::fromLatin1(text)) : QVariant(); };
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.prepare(QStringLiteral("UPDATE ETABLISSEMENTS SET COLLECTIVITE_RAT = ?, SAH = ?, "
                                                 "CHAP_PREPA = ? WHERE ETABLISSEMENT_ID = ?")));
        // The values are bound by position: this order must follow the question marks of the
        // statement, the establishment coming last.
        for (const QVariant &v : {value(collectivite), value(sah), value(chapPrepa), QVariant(kEtab)})
            query.addBindValue(v);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
};

// Each check stops the command with its own message, in order; the question
// before the first line opens the window only on Yes.
TEST_F(DeveloppementCommand, ThePreconditionsAsATable)
{
    const QString parametres = QStringLiteral("L'établissement 0750001U n'a pas renseigné ses paramètres.");
    const QString restauration = QStringLiteral("L'établissement 0750001U gère un Service Annexe d'Hébergement. "
                                                "Vous devez saisir le chapitre de restauration.");
    // The family's box keeps the "?" on the line of its last word.
    const QString question = QStringLiteral("Avez-vous renseigné correctement les paramètres établissement "
                                            "(modification ultérieure impossible)\u00A0?");
    struct Case
    {
        const char *name;
        const char *collectivite;   // nullptr: NULL
        const char *sah;
        const char *chapPrepa;      // nullptr: NULL
        bool lignes;
        int answer;
        QString message;
        int kind;
        bool opened;
    };
    // The first row fails on all counts, with no parameters, no restaurant chapter and no line,
    // yet gives only the first message: this fixes the order of the checks. Three blanks count as
    // no parameters. Once a line exists the question is no longer asked, so those rows expect no
    // message at all.
    const Case cases[] = {
        {"no parameters, whatever else", nullptr, "O", nullptr, false, mrYes, parametres, mkWarning, false},
        {"blank parameters", "   ", "N", "R1", true, mrYes, parametres, mkWarning, false},
        {"boarding service without restaurant chapter", "C0750", "O", nullptr, true, mrYes, restauration, mkWarning,
         false},
        {"boarding service with its chapter", "C0750", "O", "R1", true, mrYes, {}, 0, true},
        {"no boarding service, lines", "C0750", "N", nullptr, true, mrYes, {}, 0, true},
        {"no line yet, No", "C0750", "N", nullptr, false, mrNo, question, mkConfirmation, false},
        {"no line yet, Yes", "C0750", "O", "R1", false, mrYes, question, mkConfirmation, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without any budget line, since the line added by the previous one would
        // suppress the question.
        admin(QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES"));
        if (c.lignes)
            ligne(kEtab, QStringLiteral("A1"), QStringLiteral("6063"), QStringLiteral("D"));
        parametres_(c.collectivite, c.sah, c.chapPrepa);
        // The old window is destroyed before the new one is built; a direct assignment would
        // create the second while the first still exists. A new main window also has no budget
        // entry window left from the previous case.
        main.reset();
        main = std::make_unique<TfrmMain>(*dm);
        showMain();
        // Cleared after the window is shown, so that only messages from the command itself are
        // counted.
        dialogs.clear();
        // Replaces the fixture's responder so that the question gets the answer of the case. The
        // warnings get mrYes too, which must not let the command go on.
        SetMessageDlgResponder([this, &c](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return c.answer;
        });
        main->ExecuteCommande(TCommande::Developpement);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.isEmpty()) << dialogs.value(0).text.toStdString();
        } else {
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs[0].text, c.message);
            EXPECT_EQ(dialogs[0].kind, c.kind);
            // Only the question must offer both Yes and No; the buttons of the warnings are not
            // checked.
            if (c.kind == mkConfirmation) {
                EXPECT_EQ(dialogs[0].buttons, TMsgDlgButtons(mbYes | mbNo));
            }
        }
        // Checked in two ways: the main window must know the instance, and the widget must really
        // be among its children.
        EXPECT_EQ(main->Instance(TFenetre::SaisieBudget) != nullptr, c.opened);
        EXPECT_EQ(main->findChild<QWidget *>(QStringLiteral("saisieBudget")) != nullptr, c.opened);
    }
}

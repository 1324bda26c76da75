// The installation properties dialog on the offscreen platform, and the
// conversion of date masks.
#include "ShellFixture.h"

#include "Install.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

// Mask conversion is checked as a plain function, then the dialog is driven by clicks and keys,
// and what it saved is read back from CONSTANTES. The dialog shows masks in French letters and
// stores them in program letters, so the conversion tested here also links the combo box to the
// stored value. The fixture sets the two years and then builds the dialog, and each test picks a
// territory, may change the choices it unlocks, and presses OK.
TEST(TraduitFormatDate, ConvertsBetweenProgramAndFrenchLetters)
{
    // The year letter decides the direction: a small y leads to French letters, a small a to
    // program letters. Day letters come out small whatever their case, as in "DD.MM.yy" to
    // "jj.MM.aa", while month letters stay as written.
    const struct { const char *in, *out; } cases[] = {
        {"dd/mm/yy", "jj/mm/aa"}, {"jj/mm/aa", "dd/mm/yy"}, {"dd/MM/yy", "jj/MM/aa"},
        {"mm/jj/aa", "mm/dd/yy"}, {"DD.MM.yy", "jj.MM.aa"}, {"JJ-mm-aa", "dd-mm-yy"},
        {"dd/MM/YY", "dd/MM/YY"},   // neither a lower-case y nor a lower-case a: unchanged
        {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TraduitFormatDate(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // Two conversions give the mask back only if its day letters are small: "DD.MM.yy" would
    // return as "dd.MM.yy". A mask added to the list must respect that.
    for (const QString &mask : MasquesDates())
        EXPECT_EQ(TraduitFormatDate(TraduitFormatDate(mask)), mask);
}

struct TerritoireCase
{
    const char *name;
    // A pointer to member, because the table is built before any dialog exists. The test applies
    // it to its own dialog.
    QRadioButton *TfrmInstall::*button;
    QChar code;
    const char *monnaie;       // selected currency, "" for none
    const char *decimales;
    bool decimalesEditable;
    bool formatEditable;
    const char *decimalesTyped;  // typed before OK when editable
    int masque;                  // index chosen before OK when editable
    const char *storedFormat;
    int storedDecimales;
};

class InstallDialogTest : public ShellFixture, public testing::WithParamInterface<TerritoireCase>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A fatal failure or a skip in the base SetUp only leaves that function, so without this
        // test the code below would go on with a fixture that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Set before the dialog is built, since the range and the value of its year box are
        // expected to come from these two years.
        AnneeEnCours = 2026;
        AnneeExercice = 2027;
        dialog = std::make_unique<TfrmInstall>(*dm);
        dialog->show();
    }

    void TearDown() override
    {
        // The dialog was built on *dm, so it goes before the base class takes its own objects
        // down.
        dialog.reset();
        ShellFixture::TearDown();
    }

    // On the button's indicator: a radio button takes clicks on its indicator
    // and caption only, not on the whole width the layout gives it.
    static void clickRadio(QRadioButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    int pressOK()
    {
        QTest::mouseClick(dialog->btOK, Qt::LeftButton);
        QApplication::processEvents();
        return dialog->result();
    }

    std::unique_ptr<TfrmInstall> dialog;
};

TEST_P(InstallDialogTest, TerritoryShapesTheDialogAndIsSaved)
{
    const TerritoireCase &c = GetParam();
    ASSERT_EQ(dialog->cbMonnaie->count(), 12);   // every national currency but the euro
    EXPECT_EQ(dialog->seExercice->minimum(), 2026);
    EXPECT_EQ(dialog->seExercice->maximum(), 2027);
    EXPECT_EQ(dialog->seExercice->value(), 2027);

    clickRadio((*dialog).*c.button);
    EXPECT_EQ(dialog->CodeTerritoire(), c.code);
    const TMonnaie *monnaie = dialog->MonnaieCourante();
    // MonnaieCourante() may return null when the territory has no currency, and the table writes
    // that as an empty text.
    EXPECT_EQ(monnaie ? monnaie->Id : QString(), QString::fromLatin1(c.monnaie));
    EXPECT_EQ(dialog->edDecimal->text(), QString::fromLatin1(c.decimales));
    EXPECT_EQ(dialog->edDecimal->isEnabled(), c.decimalesEditable);
    EXPECT_EQ(dialog->UpDownDecimal->isEnabled(), c.decimalesEditable);
    EXPECT_EQ(dialog->cmbFormatDates->isEnabled(), c.formatEditable);
    EXPECT_EQ(dialog->cmbFormatDates->currentText(), QStringLiteral("jj/mm/aa"));
    EXPECT_FALSE(dialog->cbMonnaie->isVisible());
    EXPECT_FALSE(dialog->cbZoneEuro->isVisible());

    if (c.decimalesEditable) {
        QTest::keyClick(dialog->edDecimal, Qt::Key_5);
        QTest::keyClick(dialog->edDecimal, Qt::Key_Backspace);
        QTest::keyClick(dialog->edDecimal, Qt::Key_A);
        // A paste or a drop passes the validator: a lone minus is no number.
        dialog->edDecimal->selectAll();
        dialog->edDecimal->insert(QStringLiteral("-"));
        EXPECT_EQ(dialog->edDecimal->text(), QString::fromLatin1(c.decimales));
        // The typed digit replaces the restored value instead of joining it: with "2" restored,
        // typing "3" must give "3", not "23".
        QTest::keyClicks(dialog->edDecimal, QString::fromLatin1(c.decimalesTyped));
        EXPECT_EQ(dialog->edDecimal->text(), QString::fromLatin1(c.decimalesTyped));
        EXPECT_EQ(dialog->UpDownDecimal->value(), QString::fromLatin1(c.decimalesTyped).toInt());
    }
    if (c.formatEditable)
        dialog->cmbFormatDates->setCurrentIndex(c.masque);

    EXPECT_EQ(pressOK(), int(mrOk));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(adminValue(QStringLiteral("SELECT CODE_METROPOLE FROM CONSTANTES")).toString(), QString(c.code));
    const QVariant stored = adminValue(QStringLiteral("SELECT EXPRESSION_EURO_ID FROM CONSTANTES"));
    if (*c.monnaie)
        EXPECT_EQ(stored.toString(), QString::fromLatin1(c.monnaie));
    else
        EXPECT_TRUE(stored.isNull());
    EXPECT_EQ(adminValue(QStringLiteral("SELECT NB_DECIMALES FROM CONSTANTES")).toInt(), c.storedDecimales);
    // Stored in program letters with a capital month, since in Qt's date formats MM is the month
    // and mm the minutes. The "jj/mm/aa" on screen is thus "dd/MM/yy" in the table.
    EXPECT_EQ(adminValue(QStringLiteral("SELECT FORMAT_DATE FROM CONSTANTES")).toString(),
              QString::fromLatin1(c.storedFormat));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT NOMENCLATURE_REFERENCE FROM CONSTANTES")).toString(), QStringLiteral("O"));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT ANNEE_EXERCICE FROM CONSTANTES")).toInt(), 2027);
    EXPECT_TRUE(dm->IsConstantesRenseignees());
}

// The abroad territory comes twice, to save two masks and two numbers of decimals. The "0" shows
// that zero is kept as a real choice and not taken for an empty field.
INSTANTIATE_TEST_SUITE_P(
    Territoires, InstallDialogTest,
    testing::Values(
        TerritoireCase{"Metropole", &TfrmInstall::rbMetropole, u'M', "FRF", "2", false, false, "", 0, "dd/MM/yy", 2},
        TerritoireCase{"DOM", &TfrmInstall::rbDOM, u'D', "FRF", "2", false, false, "", 0, "dd/MM/yy", 2},
        TerritoireCase{"TOM", &TfrmInstall::rbTOM, u'T', "", "0", false, false, "", 0, "dd/MM/yy", 0},
        TerritoireCase{"Etranger", &TfrmInstall::rbEtranger, u'E', "", "2", true, true, "3", 1, "MM/dd/yy", 3},
        TerritoireCase{"EtrangerAnsi", &TfrmInstall::rbEtranger, u'E', "", "2", true, true, "0", 8, "yy.MM.dd", 0}),
    [](const testing::TestParamInfo<TerritoireCase> &info) { return std::string(info.param.name); });

// A TEST_F on the parameterized fixture runs once and has no parameter, so GetParam() must not be
// called here.
TEST_F(InstallDialogTest, BackToMetropoleLocksTheChoicesAgain)
{
    clickRadio(dialog->rbEtranger);
    dialog->cmbFormatDates->setCurrentIndex(5);
    QTest::keyClick(dialog->edDecimal, Qt::Key_4);
    clickRadio(dialog->rbMetropole);
    // Both choices made while abroad are dropped: the 4 goes back to 2 decimals and the mask to
    // the first one shown.
    EXPECT_EQ(dialog->edDecimal->text(), QStringLiteral("2"));
    EXPECT_FALSE(dialog->edDecimal->isEnabled());
    EXPECT_EQ(dialog->cmbFormatDates->currentText(), QStringLiteral("jj/mm/aa"));
    EXPECT_EQ(dialog->MonnaieCourante()->Id, QStringLiteral("FRF"));
    EXPECT_EQ(dialog->MonnaieCourante()->Decimales, 2);
    EXPECT_EQ(dialog->cbMonnaie->currentText(), QStringLiteral("Franc français"));
}

TEST_F(InstallDialogTest, SaveFailureRollsBackClosesAsCancelledAndSaysSo)
{
    // With its row gone the save has nothing to update and must fail. The count at the end checks
    // that it did not insert a row instead.
    admin(QStringLiteral("DELETE FROM CONSTANTES"));
    // A failed save still closes the dialog, with the result of a cancellation, so a caller can't
    // take it for a success.
    EXPECT_EQ(pressOK(), int(mrCancel));
    EXPECT_FALSE(dm->InTransaction());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("Impossible d'enregistrer les constantes"));
    EXPECT_EQ(dialogs.at(0).kind, int(mkError));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COUNT(*) FROM CONSTANTES")).toInt(), 0);
}

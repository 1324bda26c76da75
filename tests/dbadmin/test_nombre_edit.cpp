// The database manager's numeric edits, driven with real key events on the
// offscreen platform.
#include "FormatSettings.h"
#include "NombreEdit.h"
#include "WidgetDriving.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Ostrel::TNombreCurrency;
using Ostrel::TNombreEditNew;
using Ostrel::TNombreEntier;

namespace {

// A form holding the edit and a second control, which has the focus at first.
template <class Edit>
struct Form
{
    QWidget window;
    // Both edits are made without a parent. The layout hands them to the window, which deletes
    // them with itself, so nothing else may delete them.
    Edit *edit = new Edit;
    QLineEdit *next = new QLineEdit;
    int exits = 0;

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(next);
        layout->addWidget(edit);
        // The lambda keeps this form's address, so a Form must stay where it was built and not be
        // copied.
        QObject::connect(edit, &TNombreEditNew::OnExit, [this] { ++exits; });
        ShowActive(&window);
        // With the focus elsewhere, setting it on the edit later is a real entry, and no exit is
        // counted before leave().
        next->setFocus();
    }
    // Enters the edit, puts the text and the selection, types.
    QString type(const QString &start, int selectionStart, int selectionLength, const QString &keys)
    {
        // The focus comes before the text because entering rewrites what the edit shows: an amount
        // loses its thousands separators. Set in this order, the start text is the one the keys
        // meet.
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(start);
        // At -1 the caret stays where setText puts it, at the end. A length of 0 selects nothing
        // and moves the caret: at 0, typing 9 into 12.34 gives 912.34.
        if (selectionStart >= 0)
            edit->setSelection(selectionStart, selectionLength);
        // The keys go one by one, so each is judged against the text left by those before it.
        QTest::keyClicks(edit, keys);
        return edit->text();
    }
    void leave() { next->setFocus(Qt::TabFocusReason); }
};

// One row of typing. The text held and the text shown after leaving are kept apart because leaving
// rewrites it: "-" is held while editing and becomes "0".
struct KeyCase
{
    const char *name;
    bool signe;
    QString start;
    int selectionStart;   // -1: caret at the end
    int selectionLength;
    QString typed;
    QString text;         // what the edit holds then
    QString left;         // what it shows once left
};

} // namespace

class NombreEdits : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process. They are copied before the change, and
        // TearDown puts the copy back for the tests that follow.
        saved = FormatSettings::current();
        FormatSettings::current().decimalSeparator = u'.';
        FormatSettings::current().currencyDecimals = 2;
    }
    void TearDown() override { FormatSettings::current() = saved; }
    FormatSettings saved;
};

TEST_F(NombreEdits, WholeNumberKeys)
{
    // With the 7 of "75" selected, a minus takes its place and leaves "-5". In "123456" the last
    // two digits are dropped, and the first four stay.
    const KeyCase cases[] = {
        {"digits only", true, "", -1, 0, "a1b2 3", "123", "123"},
        {"no sign: minus refused anywhere", false, "", -1, 0, "-12-", "12", "12"},
        {"sign: minus first", true, "", -1, 0, "-12", "-12", "-12"},
        {"sign: minus refused after a digit", true, "", -1, 0, "1-2", "12", "12"},
        {"sign: a second minus at the start refused", true, "-5", 0, 0, "-", "-5", "-5"},
        {"sign: minus replacing a selection from the start", true, "75", 0, 1, "-", "-5", "-5"},
        {"four digits at most", true, "", -1, 0, "123456", "1234", "1234"},
        {"minus alone leaves as zero", true, "", -1, 0, "-", "-", "0"},
        {"empty leaves as zero", true, "", -1, 0, "", "", "0"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Form<TNombreEntier> form;
        form.edit->SetSigne(c.signe);
        EXPECT_EQ(form.type(c.start, c.selectionStart, c.selectionLength, c.typed), c.text);
        form.leave();
        EXPECT_EQ(form.edit->text(), c.left);
        // The expected text also gives the expected number, which works because it holds at most
        // four digits and a sign, with no thousands separator.
        EXPECT_EQ(form.edit->Valeur(), c.left.toInt());
        EXPECT_EQ(form.exits, 1);
    }
}

TEST_F(NombreEdits, AmountKeys)
{
    // In "12.34" the selection 2, 2 covers ".3", so a new separator leaves "12.4", padded to
    // "12.40" on leaving. The limit of fourteen counts what is typed: the grouped text shown
    // afterwards is longer.
    const KeyCase cases[] = {
        {"third decimal refused", true, "", -1, 0, "12.345", "12.34", "12.34"},
        {"second separator refused", true, "", -1, 0, "12.3.4", "12.34", "12.34"},
        {"separator replacing a selection that holds it", true, "12.34", 2, 2, ".", "12.4", "12.40"},
        {"separator over a selection without it refused", true, "12.34", 0, 1, ".", "12.34", "12.34"},
        {"digit before the separator with full decimals", true, "12.34", 0, 0, "9", "912.34", "912.34"},
        {"digit over a selected decimal", true, "12.34", 4, 1, "7", "12.37", "12.37"},
        {"letters and blanks refused, a comma is the separator", true, "", -1, 0, "1a,2 5", "1.25", "1.25"},
        {"a comma after the separator refused", true, "", -1, 0, "1.2,5", "1.25", "1.25"},
        {"sign: minus first", true, "", -1, 0, "-1234.5", "-1234.5", "-1 234.50"},
        {"no sign: minus refused", false, "", -1, 0, "-12", "12", "12.00"},
        {"minus alone leaves as zero", true, "", -1, 0, "-", "-", "0.00"},
        {"fourteen characters at most", true, "", -1, 0, "123456789012345", "12345678901234",
         "12 345 678 901 234.00"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Form<TNombreCurrency> form;
        form.edit->SetSigne(c.signe);
        EXPECT_EQ(form.type(c.start, c.selectionStart, c.selectionLength, c.typed), c.text);
        form.leave();
        EXPECT_EQ(form.edit->text(), c.left);
        EXPECT_EQ(form.exits, 1);
    }
}

TEST_F(NombreEdits, AmountIsExactAndShownByFocus)
{
    Form<TNombreCurrency> form;
    EXPECT_EQ(form.edit->Decimales(), 2) << "the currency decimals";
    EXPECT_EQ(form.edit->text(), QStringLiteral("0.00"));
    // The edit does not have the focus here, so the value shows grouped and padded: 1234567.1
    // becomes "1 234 567.10".
    form.edit->SetValeur(*Montant::parse(u"1234567.1"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("1 234 567.10"));
    EXPECT_EQ(form.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    form.edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.edit->text(), QStringLiteral("1234567.10")) << "no thousands while editing";
    EXPECT_EQ(form.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The caret is after "0.1", so the key makes 0.11, a value a binary double cannot hold
    // exactly.
    form.edit->setText(QStringLiteral("0.1"));
    QTest::keyClicks(form.edit, QStringLiteral("1"));
    EXPECT_EQ(form.edit->Valeur(), *Montant::parse(u"0.11")) << "never through a double";
    form.leave();
    EXPECT_EQ(form.edit->text(), QStringLiteral("0.11"));
    EXPECT_EQ(form.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Texts set by the program read by the rule of the edit.
    struct Case { QString text; const char16_t *value; };
    // Text without a digit reads as zero, blanks and the euro sign are passed over, and a comma
    // counts as the separator.
    const Case cases[] = {{"", u"0"}, {" - ", u"0"}, {"abc", u"0"}, {"1 234.5 €", u"1234.5"},
                          {"-7.25", u"-7.25"}, {"1,5", u"1.5"}};
    for (const Case &c : cases) {
        form.edit->setText(c.text);
        EXPECT_EQ(form.edit->Valeur(), *Montant::parse(c.value)) << c.text.toStdString();
    }
}

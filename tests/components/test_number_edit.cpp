// The amount edit driven with real key events on the offscreen platform.
#include "MessageVek.h"
#include "NumberEdit.h"
#include "StringGridMod1.h"
#include "WidgetDriving.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Dereferences the parse result unchecked, so the text must be a plain number with a point that
// Montant reads, such as "12.34".
Montant amount(const char *text) { return *Montant::parse(QString::fromLatin1(text)); }

// A form holding the edit and a second control, which has the focus at first.
struct Form
{
    // Owns both controls: adding them to the layout makes them its children, and they are deleted
    // with it when the form goes out of scope.
    QWidget window;
    TNumberEdit *edit = new TNumberEdit;
    QLineEdit *next = new QLineEdit;
    // Counts OnExit, so a test can check that one departure gives exactly one signal.
    int exits = 0;

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(next);
        layout->addWidget(edit);
        QObject::connect(edit, &TNumberEdit::OnExit, [this] { ++exits; });
        ShowActive(&window);
        // The focus starts away from the edit, so that enter() is a real focus change and leave()
        // has somewhere to send it.
        next->setFocus();
    }
    void enter() { edit->setFocus(Qt::TabFocusReason); }
    void leave() { next->setFocus(Qt::TabFocusReason); }
};

// One row of the table, filled by position. The last three fields have defaults, so a row spells
// them out only as far as the last one it changes: a drop has to give negatives first, a length
// limit both negatives and dropped.
struct EditCase
{
    const char *name;
    int decimals;
    QString start;            // text in the edit before the user acts
    int selectionStart;       // -1: caret at the end
    // With a start of 0 or more, a length of 0 only places the caret: (0, 0) on "12" followed by a
    // typed "-" gives "-12".
    int selectionLength;
    QString typed;            // typed key by key
    QString pasted;           // when not null: put on the clipboard and pasted with Ctrl+V
    QString textTyped;        // what the edit holds then
    QString textLeft;         // what it shows once left
    const char *valueLeft;
    bool negatives = true;    // the edit allows negative amounts
    QString dropped = {};     // when not null: dragged from elsewhere and dropped at the start (selection 0) or further on
    // The default is QLineEdit's own limit, so rows without a value here leave the edit as it was.
    int maxLength = 32767;    // characters the edit holds
};

// Text dragged from another program and dropped before the text or further on.
void Drop(TNumberEdit *edit, const QString &text, bool atStart)
{
    // An edit with the focus is aligned left, so one pixel in is before the first character, and
    // two pixels from the right edge is past the end of a short text.
    const QPointF at(atStart ? 1 : edit->width() - 2, edit->height() / 2);
    QMimeData mime;
    mime.setText(text);
    // The enter must be sent first: QApplication hands a drop to the widget that accepted the
    // drag, and without one the drop would reach nobody. Both events only point to the mime data,
    // which outlives them because sendEvent returns once the event is handled.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
}

// Each row goes through the same path: set the limits, enter, put the start text and selection,
// then type, paste or drop, and read the edit before and after leaving. For example, in "12.34"
// the selection (2, 2) covers ".3"; typing "." over it is accepted because the old separator goes
// with it, giving "12.4", then "12.40" once left.
TEST(NumberEdit, TypingPastingDroppingAndLeaving)
{
    // A null string, which the isNull() checks below take as no paste or no drop.
    const QString none;
    const EditCase cases[] = {
        {"third decimal refused", 2, "", -1, 0, "12.345", none, "12.34", "12.34", "12.34"},
        {"second separator refused", 2, "", -1, 0, "12.3.4", none, "12.34", "12.34", "12.34"},
        {"separator replacing a selection that holds the separator", 2, "12.34", 2, 2, ".", none, "12.4",
         "12.40", "12.4"},
        {"typed decimals replace selected decimals", 2, "12.34", 3, 2, "56", none, "12.56", "12.56", "12.56"},
        {"digit before the separator with full decimals", 2, "12.34", 0, 0, "9", none, "912.34", "912.34",
         "912.34"},
        {"no decimals: separator but no digit after it", 0, "", -1, 0, "12.5", none, "12.", "12", "12"},
        {"letters and other signs dropped", 2, "", -1, 0, "a1b2 e3%", none, "123", "123.00", "123"},
        {"reformatted on leaving", 2, "", -1, 0, "12.5", none, "12.5", "12.50", "12.5"},
        {"minus alone leaves as zero", 2, "", -1, 0, "-", none, "-", "0.00", "0"},
        {"a minus after the first character is refused", 0, "", -1, 0, "1-2", none, "12", "12", "12"},
        {"1- keeps its digit", 2, "", -1, 0, "1-", none, "1", "1.00", "1"},
        {"one minus only", 2, "", -1, 0, "--5", none, "-5", "-5.00", "-5"},
        {"a minus typed before the digits", 2, "12", 0, 0, "-", none, "-12", "-12.00", "-12"},
        {"negative amount", 2, "", -1, 0, "-1234.5", none, "-1234.5", "-1234.50", "-1234.5"},
        {"no minus where negatives are not allowed", 2, "", -1, 0, "-5", none, "5", "5.00", "5", false},
        {"fourteen integer digits at most", 2, "", -1, 0, "123456789012345", none, "12345678901234",
         "12345678901234.00", "12345678901234"},
        {"pasting text is refused", 2, "7", -1, 0, "", "abc", "7", "7.00", "7"},
        {"pasting a number", 2, "", -1, 0, "", "-3.5", "-3.5", "-3.50", "-3.5"},
        {"pasting a number between blanks", 2, "", -1, 0, "", "  42.25\n", "42.25", "42.25", "42.25"},
        {"pasting more decimals than accepted is refused", 2, "", -1, 0, "", "1.234", "", "0.00", "0"},
        {"pasting a second separator is refused", 2, "1.5", -1, 0, "", "2.5", "1.5", "1.50", "1.5"},
        {"pasting an exponent is refused", 2, "", -1, 0, "", "1e3", "", "0.00", "0"},
        {"pasting a minus inside the number is refused", 2, "12", 1, 0, "", "-3", "12", "12.00", "12"},
        {"pasting 3-5 is refused", 2, "", -1, 0, "", "3-5", "", "0.00", "0"},
        {"pasting a negative where negatives are not allowed", 2, "", -1, 0, "", "-3.5", "", "0.00", "0", false},
        {"pasting more than the edit holds is refused, not cut", 0, "", -1, 0, "", "1 234", "", "0", "0", true, none,
         2},
        {"pasting what the edit holds", 0, "", -1, 0, "", "12", "12", "12", "12", true, none, 2},
        {"dropping a negative number before the digits", 2, "12", 0, 0, "", none, "-112", "-112.00", "-112", true,
         "-1"},
        {"dropping a minus after the digits is refused", 2, "12", -1, 0, "", none, "12", "12.00", "12", true, "-1"},
        {"dropping a negative where negatives are not allowed", 2, "12", 0, 0, "", none, "12", "12.00", "12", false,
         "-1"},
        {"dropping digits", 2, "12", 0, 0, "", none, "3412", "3412.00", "3412", true, "34"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each row, so that exits starts at 0 and no text or limit is carried over
        // from the row before.
        Form form;
        form.edit->SetDecimalCount(c.decimals);
        form.edit->SetNegativeAllowed(c.negatives);
        form.edit->setMaxLength(c.maxLength);
        // Entering comes before setText: a QLineEdit reached by Tab selects its whole text, and
        // setText then clears that selection and puts the caret at the end, which is what a
        // selectionStart of -1 relies on.
        form.enter();
        // Without the focus, leave() would change nothing and the checks after it would have no
        // meaning, so the test stops here.
        ASSERT_TRUE(form.edit->hasFocus());
        form.edit->setText(c.start);
        if (c.selectionStart >= 0)
            form.edit->setSelection(c.selectionStart, c.selectionLength);
        // Every character is a key press of its own, so a refused one is skipped and the next
        // still counts: "12.3.4" loses only its second point and gives "12.34".
        QTest::keyClicks(form.edit, c.typed);
        if (!c.pasted.isNull()) {
            QGuiApplication::clipboard()->setText(c.pasted);
            QTest::keySequence(form.edit, QKeySequence::Paste);
        }
        if (!c.dropped.isNull())
            Drop(form.edit, c.dropped, c.selectionStart == 0);
        // Read before leaving, since leaving rewrites the text: a lone "-" is still there now and
        // becomes "0.00" afterwards.
        EXPECT_EQ(form.edit->text(), c.textTyped);
        form.leave();
        EXPECT_EQ(form.edit->text(), c.textLeft);
        EXPECT_EQ(form.edit->Value(), amount(c.valueLeft));
        EXPECT_EQ(form.exits, 1);
    }
}

// TextOf is called without a widget, so only rounding and formatting are checked here. 12.5 with
// no decimals must give 13, where rounding ties to the even digit would give 12. -0.004 with two
// decimals rounds to zero and must lose its minus.
TEST(NumberEdit, TextOfValuesAndDecimalCounts)
{
    struct Case
    {
        const char *value;
        int decimals;
        const char *text;
    };
    // Ties go away from zero, whatever the digit before them.
    const Case cases[] = {
        {"0", 0, "0"},           {"0", 2, "0.00"},       {"12.5", 0, "13"},      {"13.5", 0, "14"},
        {"-12.5", 0, "-13"},     {"12.345", 2, "12.35"}, {"12.355", 2, "12.36"}, {"-0.004", 2, "0.00"},
        {"1234567.8", 2, "1234567.80"}, {"0.0001", 4, "0.0001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TNumberEdit::TextOf(amount(c.value), c.decimals), QString::fromLatin1(c.text));
    }
}

// The edit keeps the value given by SetValue apart from the text on show, and a new decimal count
// formats that value again. 12.5 shows as "13" with no decimals, yet comes back as "12.50" with
// two, so the rounding touched only the display.
TEST(NumberEdit, DecimalCountShowsTheStoredValueNotTheTypedOne)
{
    Form form;
    EXPECT_EQ(form.edit->text(), "0");
    form.edit->SetDecimalCount(1);
    form.edit->SetValue(amount("12.5"));
    EXPECT_EQ(form.edit->text(), "12.5");
    form.edit->SetDecimalCount(0);
    EXPECT_EQ(form.edit->text(), "13");

    form.enter();
    // Selects the "13" on show so that the key replaces it; otherwise the 7 would be added to it.
    form.edit->selectAll();
    QTest::keyClicks(form.edit, "7");
    EXPECT_EQ(form.edit->Value(), amount("7"));
    // Value() already follows the typed 7, but the new count formats the 12.5 from SetValue, and
    // the 7 disappears from the edit.
    form.edit->SetDecimalCount(2);
    EXPECT_EQ(form.edit->text(), "12.50");

    // A count above the maximum is brought down to MaxDecimals, not refused; the text "12.5000"
    // shows that this is 4.
    form.edit->SetDecimalCount(9);
    EXPECT_EQ(form.edit->DecimalCount(), TNumberEdit::MaxDecimals);
    EXPECT_EQ(form.edit->text(), "12.5000");
}

// The flags are tested with & because alignment() also carries the vertical alignment.
// SetAlignment is called here without the focus and shows at once.
TEST(NumberEdit, RightAlignedOnlyWithoutTheFocus)
{
    Form form;
    EXPECT_TRUE(form.edit->alignment() & Qt::AlignRight);
    form.enter();
    EXPECT_TRUE(form.edit->alignment() & Qt::AlignLeft);
    form.leave();
    EXPECT_TRUE(form.edit->alignment() & Qt::AlignRight);
    form.edit->SetAlignment(Qt::AlignHCenter);
    EXPECT_TRUE(form.edit->alignment() & Qt::AlignHCenter);
    form.edit->SetAlignment(Qt::AlignLeft);
    EXPECT_TRUE(form.edit->alignment() & Qt::AlignLeft);
}

// A drop or an input method inserts without key presses: the edit checks those too.
TEST(NumberEdit, TextInsertedWithoutKeysIsCheckedToo)
{
    Form form;
    form.edit->SetDecimalCount(2);
    form.enter();
    form.edit->setText("5");
    form.edit->insert("x");
    // An insertion is taken or refused whole: at the caret after the 5 this would make "51.234",
    // with one decimal too many, so nothing of it is kept. The ".25" below fits and gives "5.25".
    form.edit->insert("1.234");
    EXPECT_EQ(form.edit->text(), "5");
    form.edit->insert(".25");
    EXPECT_EQ(form.edit->text(), "5.25");
}

TEST(NumberEdit, ContextMenuPasteFollowsThePasteRule)
{
    for (const QString &pasted : {QString("abc"), QString("8.75")}) {
        SCOPED_TRACE(pasted.toStdString());
        Form form;
        form.edit->SetDecimalCount(2);
        form.enter();
        // Empties the edit, so that the text found at the end can only come from the paste.
        form.edit->setText(QString());
        QGuiApplication::clipboard()->setText(pasted);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), form.edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(form.edit, &event);
        // The menu is open but does not block, so sendEvent has already returned and the menu is
        // found as the active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Looked up by object name, since the label depends on the language.
        auto *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        // Closed by hand, so that the next round does not find this menu as the active popup.
        menu->close();
        EXPECT_EQ(form.edit->text(), pasted == "abc" ? QString() : pasted);
    }
}

// A grid with an amount column of two decimals, as the boarding tables have, its
// cursor on the amount; the box a refusal shows is answered.
struct GridForm
{
    QWidget window;
    TStringGridMod *grid = new TStringGridMod;

    // The responder is global and would otherwise go on answering boxes in later tests.
    ~GridForm() { SetMessageDlgResponder(nullptr); }
    GridForm()
    {
        // Set before the grid is used, so that no refusal leaves a box waiting for a user.
        SetMessageDlgResponder([](const MessageDlgShown &) { return int(mrOk); });
        grid->Columns().Clear();
        grid->Columns().AddColumn("Libellé", "LIBELLE", false, 120, ctString, Qt::AlignLeft);
        grid->Columns().AddColumn("Tarif", "MONTANT_2", false, 80, ctFloat, Qt::AlignRight);
        grid->Loaded();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(400, 200);
        ShowActive(&window);
        // The cell that TypeIntoBoth reads back with Cells(1, 1).
        grid->SetCurrentCell(1, 1);
        grid->setFocus();
    }
};

// Keys as a French keyboard types them, each to the widget `target` gives; from
// the keypad its decimal key, which gives a comma or a point by the layout.
void TypeKeys(const std::function<QWidget *()> &target, const QString &typed, bool keypad)
{
    // The target is asked for again at each key, because the first key can open an editor over the
    // cell and the following ones must go to that editor.
    for (const QChar c : typed) {
        const bool decimalKey = c == u',' || c == u'.';
        // For digits, the minus and capital letters, Qt's key codes equal the character codes, so
        // only the two separators are named.
        const Qt::Key key = c == u',' ? Qt::Key_Comma : c == u'.' ? Qt::Key_Period : Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, target(), key, QString(c),
                            keypad && decimalKey ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

struct Typed
{
    QString edit, cell;
};

// What the number edit (two decimals) and the grid's amount cell hold after the keys and the paste.
Typed TypeIntoBoth(const QString &typed, bool keypad, const QString &pasted)
{
    // The two blocks keep the forms apart: the first window is gone before the grid's window opens
    // and takes the focus.
    Typed result;
    {
        Form form;
        form.edit->SetDecimalCount(2);
        form.enter();
        form.edit->setText(QString());
        TypeKeys([&form] { return form.edit; }, typed, keypad);
        if (!pasted.isNull()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(form.edit, QKeySequence::Paste);
        }
        // Read while the edit still has the focus, so the text is as typed: "-0.5" and not
        // "-0.50".
        result.edit = form.edit->text();
    }
    {
        GridForm form;
        // The grid, then the editor it opens over the cell.
        const auto gridOrEditor = [&form]() -> QWidget * {
            // An editor that exists but is hidden does not count; the keys then go to the grid.
            auto *editor = form.grid->findChild<QLineEdit *>();
            return editor && editor->isVisible() ? static_cast<QWidget *>(editor) : form.grid;
        };
        TypeKeys(gridOrEditor, typed, keypad);
        if (!pasted.isNull()) {
            // When nothing was typed no editor is open yet, and the paste needs one. After typed
            // digits the editor is already there and keeps them: "12" followed by a pasted ",5"
            // gives "12.5".
            if (!form.grid->EditorMode())
                form.grid->SetEditorMode(true);
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(gridOrEditor(), QKeySequence::Paste);
        }
        // Read without closing the editor, so the cell has to follow the text while it is being
        // edited.
        result.cell = form.grid->Cells(1, 1);
    }
    return result;
}

// The comma, and the keypad's decimal key, type the program's separator under
// the rules of the point; a pasted decimal comma reads the same way.
TEST(DecimalComma, TypedAndPastedInTheNumberEditAndTheGrid)
{
    const QString none;
    struct Case
    {
        const char *name;
        QString typed;
        bool keypad;
        QString pasted;
        QString edit, cell;
    };
    // Blanks are dropped only where they group thousands: "12 000,50" gives "12000.50", while "12
    // 00,50" has two digits after the blank and is refused whole. In "2.5,1" the comma is refused
    // as a second separator and the 1 still follows, giving "2.51".
    const Case cases[] = {
        {"a chapter amount with a decimal comma", "12000,50", false, none, "12000.50", "12000.50"},
        {"the keypad's decimal key giving a comma", "7,25", true, none, "7.25", "7.25"},
        {"the keypad's decimal key giving a point", "7.25", true, none, "7.25", "7.25"},
        {"a comma after a point is a second separator", "2.5,1", false, none, "2.51", "2.51"},
        {"decimals limited after a comma", "3,14159", false, none, "3.14", "3.14"},
        {"a negative rate", "-0,5", false, none, "-0.5", "-0.5"},
        {"a pasted decimal comma", "", false, "12000,50", "12000.50", "12000.50"},
        {"a pasted amount between blanks", "", false, " 42,25\n", "42.25", "42.25"},
        {"a pasted comma after typed digits", "12", false, ",5", "12.5", "12.5"},
        {"a pasted amount grouped by thousands", "", false, "12 000,50", "12000.50", "12000.50"},
        {"a pasted amount grouped by non-breaking blanks", "", false, "1\u00A0234\u202F567,5", "1234567.5", "1234567.5"},
        {"pasted blanks that group no thousands are refused", "", false, "12 00,50", "", ""},
        {"a pasted text with two commas", "", false, "1,5,0", "", none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Typed comma = TypeIntoBoth(c.typed, c.keypad, c.pasted);
        EXPECT_EQ(comma.edit, c.edit);
        // A null cell means the row states no fixed text for the grid; the comparison with the
        // point below still applies to it.
        if (!c.cell.isNull()) {
            EXPECT_EQ(comma.cell, c.cell);
        }
        // Exactly what the point gives.
        const auto point = [](QString text) { return text.isNull() ? text : text.replace(u',', u'.'); };
        // The same row again with each comma turned into a point: "12000,50" is run as "12000.50",
        // and edit and cell must match the first run. A null paste stays null, so neither run
        // pastes.
        const Typed withPoint = TypeIntoBoth(point(c.typed), c.keypad, point(c.pasted));
        EXPECT_EQ(comma.edit, withPoint.edit);
        EXPECT_EQ(comma.cell, withPoint.cell);
    }
}

} // namespace

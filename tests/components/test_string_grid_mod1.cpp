// The amount grids driven offscreen with real key and mouse events, and loaded from the
// boarding-service lines of a real database.
#include "MessageVek.h"
#include "QtPrinters.h"
#include "SqlDataSet.h"
#include "StringGridMod1.h"
#include "TestDatabase.h"
#include "WidgetDriving.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Plays key scripts on the amount grids and compares the cells, the cursor and the order of the
// grid's signals with tables of expected results. A Form shows one grid and logs its events; a
// GridSetup prepares columns, rows or owner handlers, and Then chains several of them. Setups run
// after the Form has connected its log, so a test that wants only the script's events clears the
// log in between. Grid rows count from 1 here, row 0 being the header. The last tests fill grids
// from database rows through LoadFromQuery.
Montant amount(const char *text)
{
    return *Montant::parse(QString::fromLatin1(text));
}

// The short form carries no trailing zeros, which is why the expected logs read calc(6) and
// calc(7.5).
QString format(Montant value)
{
    return value.toShortString();
}

// The grid's amount format for one test, put back afterwards.
class GridFormat
{
public:
    // The old format is saved before the global is overwritten. As the destructor restores it, a
    // test left early by an ASSERT does not pass its format on to the next one.
    explicit GridFormat(const QString &format) : FSaved(FormatMontantGrille) { FormatMontantGrille = format; }
    ~GridFormat() { FormatMontantGrille = FSaved; }

private:
    QString FSaved;
};

// A form holding the grid above another control, with the owner's events logged.
struct Form
{
    // The window takes over the grid and the edit through its layout and deletes them with itself,
    // so the pointers below own nothing.
    QWidget window;
    TStringGridMod *grid;
    QLineEdit *next = new QLineEdit;
    QStringList log;

    explicit Form(TStringGridMod *g) : grid(g)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(next);
        window.resize(760, 320);
        // The signal also carries a reference through which a handler can forbid the move; the log
        // leaves it untouched.
        QObject::connect(grid, &TStringGridMod::OnCellChange, [this](QObject *, int c, int r, bool &) {
            log << QStringLiteral("change(%1,%2)").arg(c).arg(r);
        });
        QObject::connect(grid, &TStringGridMod::OnCalculCell,
                         [this](QObject *, Montant value) { log << "calc(" + format(value) + ")"; });
        QObject::connect(grid, &TStringGridMod::OnExit, [this](QObject *) { log << "exit"; });
        // Only the rate table has this signal, so it is connected when the grid turns out to be
        // one.
        if (auto *rates = qobject_cast<TStringGridMod6 *>(grid)) {
            QObject::connect(rates, &TStringGridMod6::OnCellClick, [this](QObject *, TGridColumn *column) {
                log << QStringLiteral("cellclick(%1)").arg(column->Index());
            });
        }
        // Answers message boxes with OK and logs their text, so none waits for a user and its
        // place among the other events can be checked.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            log << "message(" + shown.text + ")";
            return int(mrOk);
        });
        ShowActive(&window);
        grid->setFocus();
    }
    // The responder captures this form and must not outlive it.
    ~Form() { SetMessageDlgResponder(nullptr); }

    // The model holds data rows only: grid row 1 is model row 0.
    QRect cellRect(int col, int row) const { return grid->visualRect(grid->model()->index(row - 1, col)); }
    void click(int col, int row) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(col, row).center()); }

    // Text typed key by key into whatever has the focus; {Name} for a named key or action.
    void run(const QString &script)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        for (qsizetype i = 0; i < script.size(); ++i) {
            if (script[i] != u'{') {
                // The focus widget is looked up again for each key, because the first character
                // can open an editor that takes the focus from the grid.
                QTest::keyClick(QApplication::focusWidget(), script[i].toLatin1());
                continue;
            }
            // For "{Up}" at 0 the brace closes at 3, and the name is the two characters from 1.
            // Setting i to the brace lets the loop step past it.
            const qsizetype end = script.indexOf(u'}', i);
            action(script.mid(i + 1, end - i - 1));
            i = end;
        }
    }

    void action(const QString &name)
    {
        static const QHash<QString, Qt::Key> keys = {
            {"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},   {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},
            {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right}, {"Esc", Qt::Key_Escape}, {"Home", Qt::Key_Home},
        };
        if (keys.contains(name)) {
            QTest::keyClick(QApplication::focusWidget(), keys[name]);
        } else if (name == "BackTab") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        } else if (name == "Leave") {
            // Focus moves as if the user had clicked the other control, without a key reaching the
            // grid.
            next->setFocus(Qt::MouseFocusReason);
        } else if (name == "Recalc") {
            grid->Recalc();
        } else if (name.startsWith("Click ")) {
            const QStringList cell = name.mid(6).split(u',');
            click(cell[0].toInt(), cell[1].toInt());
        } else if (name.startsWith("Commit ")) {
            // Committed text comes without key events, as from an input method. This is also how
            // accented letters get in, since the plain keys of a script are sent as Latin-1
            // characters.
            QInputMethodEvent event;
            event.setCommitString(name.mid(7));
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        } else if (name.startsWith("Paste ")) {
            QGuiApplication::clipboard()->setText(name.mid(6));
            // The platform's paste shortcut is sent to the focus widget, so the text goes through
            // the same handling as a user's paste.
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
        } else {
            ADD_FAILURE() << "unknown action " << name.toStdString();
        }
    }

    // Each data row as its cells joined by "|", a line code written "#code" after its text.
    QStringList rows() const
    {
        QStringList rows;
        for (int r = 1; r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->ColCount(); ++c) {
                // A negative code means that the cell has none, so a code of 0 would still be
                // written out.
                const int code = grid->LineCode(c, r);
                cells << grid->Cells(c, r) + (code >= 0 ? QStringLiteral("#%1").arg(code) : QString());
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
    bool focusInGrid() const
    {
        const QWidget *focus = QApplication::focusWidget();
        // The cell editor is a descendant of the grid, so focus in it counts as focus in the grid.
        return focus == grid || grid->isAncestorOf(focus);
    }
};

using GridSetup = std::function<void(TStringGridMod &)>;

// The columns a receipt table of the boarding service gives a variant 1 grid.
void ReceiptColumns(TStringGridMod &grid)
{
    grid.Columns().Clear();
    grid.Columns().AddColumn("Libellé", "LIBELLE", false, 120, ctString, Qt::AlignLeft);
    grid.Columns().AddColumn("Nombre", "MONTANT_1", false, 80, ctInteger, Qt::AlignRight);
    grid.Columns().AddColumn("Tarif", "MONTANT_2", false, 80, ctFloat, Qt::AlignRight);
    // The result column is read-only and has no field name: its text comes from the calculation.
    grid.Columns().AddColumn("Montant", QString(), true, 80, ctFloat, Qt::AlignRight);
    // Loaded() comes last, when the grid has the columns it is to work with.
    grid.Loaded();
}

// Text columns, "r" marking a read-only one, then loaded.
GridSetup TextColumns(const QString &kinds)
{
    // The string is captured by value, because the setup runs long after this function has
    // returned.
    return [kinds](TStringGridMod &grid) {
        grid.Columns().Clear();
        for (QChar kind : kinds)
            grid.Columns().AddColumn(QStringLiteral("C"), QString(), kind == u'r', 60, ctString, Qt::AlignLeft);
        grid.Loaded();
    };
}

GridSetup Then(GridSetup first, GridSetup second)
{
    // Both setups are copied into the result. The order matters: At has to come after Rows, which
    // creates the row it moves to.
    return [first, second](TStringGridMod &grid) {
        first(grid);
        second(grid);
    };
}

// Rows typed by code: each row's cells joined by "|".
GridSetup Rows(const QStringList &rows)
{
    return [rows](TStringGridMod &grid) {
        // One row more than given, for the header.
        grid.SetRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r) {
            // Empty parts are kept: "||" fills three cells with empty text. Columns beyond the
            // parts given are not touched.
            const QStringList cells = rows[r].split(u'|');
            for (int c = 0; c < cells.size(); ++c)
                grid.SetCells(c, r + 1, cells[c]);
        }
    };
}

GridSetup At(int col, int row)
{
    return [col, row](TStringGridMod &grid) { grid.SetCurrentCell(col, row); };
}

void VetoEveryMove(TStringGridMod &grid)
{
    // The flag is a reference, so writing false tells the grid to stay where it is.
    QObject::connect(&grid, &TStringGridMod::OnCellChange, [](QObject *, int, int, bool &can) { can = false; });
}

// The owner's cap on the tarif: above 1.3 it is refused, the cell keeping its earlier text.
void RefuseTarifAboveCap(TStringGridMod &grid)
{
    QObject::connect(&grid, &TStringGridMod::OnSetEditText, [&grid](QObject *, int c, int, const QString &text) {
        // Called on each change of the text: typing 1.4 passes "1" and "1.", then "1.4" is above
        // the cap and the cell goes back to "1.".
        if (c == 2 && CellToFloat(text) > amount("1.3"))
            grid.RefuseEdit();
    });
}

// The owner refuses column 1 whatever asks for it.
void RefuseColumn1(TStringGridMod &grid)
{
    QObject::connect(&grid, &TStringGridMod::OnSelectCell, [](QObject *, int c, int, bool &can) { can = c != 1; });
}

// The owner's key filter: no sign, and the comma typed for the point.
void OwnerKeys(TStringGridMod &grid)
{
    // The key is passed by reference: a null character swallows it, another one replaces it, and
    // the grid's own filter then sees the result.
    QObject::connect(&grid, &TStringGridMod::OnKeyPress, [](QObject *, QChar &key) {
        if (key == u'-')
            key = QChar();
        else if (key == u',')
            key = u'.';
    });
}

TStringGridMod *Plain() { return new TStringGridMod; }
TStringGridMod *Variant1() { return new TStringGridMod1; }

// A row of the key table: how to make and prepare the grid, the script, then the state expected
// after it. The current cell is a point with the column as x and the row as y.
struct KeyCase
{
    const char *name;
    std::function<TStringGridMod *()> make;
    GridSetup setup;
    QString script;
    QStringList rows;
    QPoint current;
    bool editing;
    QStringList log;
    // True when the script ends with the focus outside the grid; the default lets the other cases
    // omit it.
    bool leaves = false;
};

TEST(StringGridMod, KeySequences)
{
    const GridSetup receipts = ReceiptColumns;
    const GridSetup tabKey = [](TStringGridMod &grid) { grid.SetMoveTabKey(tkTab); };
    // In the first case, Enter after "Pain" logs change(0,1), the 3 gives calc(0) as the tarif is
    // still empty, and "2", "2.", "2.5" give 6, 6 and 7.5. The last Enter adds row 2 because the
    // first cell is filled; the second case leaves it empty and goes back to row 1. In the third,
    // the integer column drops the point, so "-1.5" is stored as -15, and -15 x -2.5 = 37.5.
    const KeyCase cases[] = {
        {"Enter at the end of the last row adds a row", Variant1, receipts, "Pain{Enter}3{Enter}2.5{Enter}",
         {"Pain|3|2.5|7.5", "|||"}, {0, 2}, false,
         {"change(0,1)", "calc(0)", "change(1,1)", "calc(6)", "calc(6)", "calc(7.5)", "change(2,1)"}},
        {"Enter at the end of a last row without first cell goes back to row 1", Variant1, receipts,
         "{Right}3{Enter}2{Enter}", {"|3|2|6"}, {0, 1}, false,
         {"change(0,1)", "calc(0)", "change(1,1)", "calc(6)", "change(2,1)"}},
        {"letters refused, minus and digits taken, the point only in amounts", Variant1, receipts,
         "{Right}a-1.5{Right}x-2.5", {"|-15|-2.5|37.5"}, {2, 1}, true,
         {"change(0,1)", "calc(0)", "calc(0)", "calc(0)", "change(1,1)", "calc(0)", "calc(30)", "calc(30)",
          "calc(37.5)"}},
        {"a paste into an amount takes only what could be typed", Variant1, receipts,
         "{Right}{Right}1{Paste 2a}{Paste 2.5}", {"||12.5|0"}, {2, 1}, true,
         {"change(0,1)", "change(1,1)", "calc(0)", "calc(0)"}},
        {"Right at the last column stays", Plain, Then(TextColumns("ttt"), At(2, 1)), "{Right}", {"||"}, {2, 1}, false,
         {}},
        {"Right before read-only columns asks for a read-only column 0", Plain, TextColumns("rtr"), "{Right}",
         {"||"}, {1, 1}, false, {}},
        {"Right before read-only columns goes to an editable column 0", Plain, Then(TextColumns("ttr"), At(1, 1)),
         "{Right}", {"||"}, {0, 1}, false, {"change(1,1)"}},
        {"Up from a row with an empty first cell removes it, codes stay with their rows", Plain,
         Then(TextColumns("tt"), Then(Rows({"a|1", "|5", "c|3"}), [](TStringGridMod &grid) {
                  // Codes equal to the row numbers: once Up has removed row 2, the codes 1 and 3
                  // must still stand beside "a" and "c".
                  for (int r = 1; r <= 3; ++r)
                      grid.SetLignePCC(0, r, r);
                  grid.SetCurrentCell(0, 2);
              })),
         "{Up}", {"a#1|1", "c#3|3"}, {0, 1}, false, {}},
        {"Up from a filled row only moves", Plain, Then(TextColumns("tt"), Then(Rows({"a|1", "b|2"}), At(1, 2))),
         "{Up}", {"a|1", "b|2"}, {1, 1}, false, {"change(1,2)"}},
        {"leaving with an empty last row removes it", Plain, Then(TextColumns("tt"), Rows({"a|1", "|"})),
         "{Leave}", {"a|1"}, {0, 1}, false, {"exit"}, true},
        {"leaving a single empty-labelled row clears it", Plain, Then(TextColumns("tt"), Rows({"|5"})), "{Leave}",
         {"|"}, {0, 1}, false, {"exit"}, true},
        {"a veto keeps the cursor and the editor against Enter", Plain, Then(TextColumns("tt"), VetoEveryMove),
         "ab{Enter}", {"ab|"}, {0, 1}, true, {"change(0,1)"}},
        {"a veto keeps the cursor and the editor against an arrow", Plain, Then(TextColumns("tt"), VetoEveryMove),
         "ab{Right}", {"ab|"}, {0, 1}, true, {"change(0,1)"}},
        {"a veto keeps the cursor and the editor against a click", Plain, Then(TextColumns("tt"), VetoEveryMove),
         "ab{Click 1,1}", {"ab|"}, {0, 1}, true, {"change(0,1)"}},
        {"the owner's selection veto is asked by the move key and the arrows", Plain,
         Then(TextColumns("ttt"), RefuseColumn1), "a{Enter}{Left}", {"a||"}, {2, 1}, false,
         {"change(0,1)", "change(2,1)"}},
        {"the owner's key filter runs before the grid's", Variant1, Then(receipts, OwnerKeys),
         "{Right}{Right}-2,5", {"||2.5|0"}, {2, 1}, true, {"change(0,1)", "change(1,1)", "calc(0)", "calc(0)",
         "calc(0)"}},
        {"every column read-only: typing and Enter do nothing", Plain, TextColumns("rr"), "ab{Enter}", {"|"},
         {0, 1}, false, {}},
        {"Tab as move key stays in the grid and adds a row", Plain, Then(TextColumns("tt"), tabKey),
         "a{Tab}b{Tab}", {"a|b", "|"}, {0, 2}, false, {"change(0,1)", "change(1,1)"}},
        {"Shift+Tab leaves a grid that keeps Tab", Plain, Then(TextColumns("tt"), tabKey), "a{BackTab}", {"a|"},
         {0, 1}, false, {"exit"}, true},
        {"Tab leaves a grid moved by Enter", Plain, TextColumns("tt"), "a{Tab}", {"a|"}, {0, 1}, false, {"exit"},
         true},
        {"an input method's text opens the editor like keys", Plain, TextColumns("tt"), "{Commit Élè}ve",
         {"Élève|"}, {0, 1}, true, {}},
        {"Escape gives the cell its text back", Plain, Then(TextColumns("tt"), Rows({"x|"})), "ab{Esc}", {"x|"},
         {0, 1}, false, {}},
        {"a third decimal beyond the column's is refused with its box", Variant1, receipts, "{Right}2{Right}1.255",
         {"|2|1.25|2.5"}, {2, 1}, true,
         {"change(0,1)", "calc(0)", "change(1,1)", "calc(2)", "calc(2)", "calc(2.4)", "calc(2.5)",
          "message(Nombre de décimales incorrect...)"}},
        {"a paste beyond the column's decimals is refused whole", Variant1, receipts,
         "{Right}{Right}1{Paste 1 234,5678}", {"||1|0"}, {2, 1}, true,
         {"change(0,1)", "change(1,1)", "calc(0)", "message(Nombre de décimales incorrect...)"}},
        {"the owner's refusal gives the cell its earlier text and the product follows", Variant1,
         Then(receipts, RefuseTarifAboveCap), "{Right}2{Right}1.4", {"|2|1.|2"}, {2, 1}, true,
         {"change(0,1)", "calc(0)", "change(1,1)", "calc(2)", "calc(2)", "calc(2)"}},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Form form(c.make());
        c.setup(*form.grid);
        // Setting up columns, rows and cursor can log events of its own; only those of the script
        // are compared.
        form.log.clear();
        form.run(c.script);
        EXPECT_EQ(form.rows(), c.rows);
        EXPECT_EQ(QPoint(form.grid->Col(), form.grid->Row()), c.current);
        EXPECT_EQ(form.grid->EditorMode(), c.editing);
        // Order counts as well. With 2 in Nombre, typing "1.255" computes 2, 2, 2.4 and 2.5, and
        // the last digit brings the message instead of another calculation.
        EXPECT_EQ(form.log, c.log);
        EXPECT_EQ(form.focusInGrid(), !c.leaves);
        if (form.grid->EditorMode()) {
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            // The cell follows the editor at every key, so both hold the same text even before the
            // entry is confirmed.
            EXPECT_EQ(editor->text(), form.grid->Cells(form.grid->Col(), form.grid->Row()));
        }
    }
}

// A row of the calculation table. The last column is expected for each data row, and the amounts
// for each step in between.
struct CalcCase
{
    const char *name;
    std::function<TStringGridMod *()> make;
    GridSetup setup;
    QString gridFormat;
    QString script;
    QStringList lastColumn;
    QStringList log;   // the amounts computed and the messages shown
};

TEST(StringGridMod, ComputedResults)
{
    // The cast is valid only for grids of variant 1, so this setup belongs with that factory.
    const auto divisor100 = [](TStringGridMod &grid) { static_cast<TStringGridMod1 &>(grid).SetDivisor(100); };
    const auto noPrepa = [](TStringGridMod &grid) { grid.ArrondiPrepa = false; };
    const auto loaded = [](TStringGridMod &grid) { grid.Loaded(); };
    const auto variant2 = [] { return new TStringGridMod2; };
    // A tarif column taking more decimals than the grid shows.
    const auto tarif3 = [](TStringGridMod &grid) { grid.GetColumn(3)->SetDecimals(3); };
    const QString two = QStringLiteral("%15.2f");
    // Over 100, 12 x 15 gives 1.8. Variant 2 multiplies the tarif as displayed: 2.345 shows as
    // 2.35, and 3 x 2.35 = 7.05, where the typed value would give 7.035. For 12.5 x 10.6 / 100 =
    // 1.325 the two rounding modes part: 1.32 with ArrondiPrepa and 1.33 without. A product too
    // large for an amount reads 0.
    const CalcCase cases[] = {
        {"variant 1 over 100", Variant1, Then(divisor100, loaded), two, "{Right}12{Right}15", {"1.8"},
         {"calc(0)", "calc(0)", "calc(0.12)", "calc(1.8)"}},
        {"variant 2 reads the tarif as shown", variant2, Then(tarif3, loaded), two, "{Right}{Right}3{Right}2.345",
         {"7.05"}, {"calc(0)", "calc(6)", "calc(6)", "calc(6.9)", "calc(7.02)", "calc(7.05)"}},
        {"variant 2 without ArrondiPrepa", variant2, Then(tarif3, Then(noPrepa, loaded)), two,
         "{Right}{Right}3{Right}2.345", {"7.05"},
         {"calc(0)", "calc(6)", "calc(6)", "calc(6.9)", "calc(7.02)", "calc(7.05)"}},
        {"a third decimal of 5 is dropped with ArrondiPrepa", Variant1, Then(divisor100, loaded), two,
         "{Right}12.5{Right}10.6", {"1.32"},
         {"calc(0)", "calc(0)", "calc(0)", "calc(0)", "calc(0.12)", "calc(1.25)", "calc(1.25)", "calc(1.32)"}},
        {"a third decimal of 5 rounds up without it", Variant1, Then(divisor100, Then(noPrepa, loaded)), two,
         "{Right}12.5{Right}10.6", {"1.33"},
         {"calc(0)", "calc(0)", "calc(0)", "calc(0)", "calc(0.13)", "calc(1.25)", "calc(1.25)", "calc(1.33)"}},
        {"variant 5 without decimals", [] { return new TStringGridMod5; },
         Then(Rows({"Lycée A|1000||||"}), loaded), "%15.0f", "12.5", {"125"},
         {"calc(10)", "calc(120)", "calc(120)", "calc(125)"}},
        {"Recalc computes every row", variant2, Rows({"a|b|3|2.5|", "c|d|2|1.255|", "||||"}), two, "{Recalc}",
         {"7.5", "2.52", "0"}, {"calc(7.5)", "calc(2.52)", "calc(0)"}},
        {"a product past the amount range reads 0", variant2, Rows({"a|b|999999999|99999999|"}), two,
         "{Recalc}", {"0"}, {"calc(0)"}},
        {"Divisor 0 is refused and the old one kept", Variant1,
         Then(divisor100, Then([](TStringGridMod &grid) { static_cast<TStringGridMod1 &>(grid).SetDivisor(0); },
                               loaded)),
         two, "{Right}12{Right}15", {"1.8"},
         {"message(Divisor doit être différent de 0)", "calc(0)", "calc(0)", "calc(0.12)", "calc(1.8)"}},
    };
    for (const CalcCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the form, so the grid is built under this format and is gone before the
        // old one returns.
        GridFormat gridFormat(c.gridFormat);
        Form form(c.make());
        c.setup(*form.grid);
        form.run(c.script);
        QStringList lastColumn;
        for (int r = 1; r < form.grid->RowCount(); ++r)
            lastColumn << form.grid->Cells(form.grid->ColCount() - 1, r);
        EXPECT_EQ(lastColumn, c.lastColumn);
        // The log is not cleared after the setup here, because the refusal of divisor 0 is shown
        // during it. The filter leaves out cursor changes and keeps the order.
        EXPECT_EQ(form.log.filter(QRegularExpression("^(calc|message)")), c.log);
    }
}

TEST(StringGridMod, CellReadingAndColumnSums)
{
    // The tag stands for the second argument, which decides whether the grid format's lack of
    // decimals applies to the value.
    struct Case
    {
        const char *text;
        const char *tag;
        const char *gridFormat;
        const char *value;
    };
    // Halves round away from zero, so -0.125 reads -0.13. Under "%15.0f" the text 12.6 becomes 13
    // with the tag "TC" and stays 12.6 without it. Spaces around a number are ignored; empty text,
    // letters and numbers too large for an amount read 0.
    const Case cases[] = {
        {"0.125", "", "%15.2f", "0.13"},       {"-0.125", "", "%15.2f", "-0.13"},
        {"12.6", "TC", "%15.0f", "13"},        {"12.6", "TC", "%15.2f", "12.6"},
        {"12.6", "", "%15.0f", "12.6"},        {" 7.5 ", "", "%15.2f", "7.5"},
        {"", "", "%15.2f", "0"},               {"abc", "", "%15.2f", "0"},
        {"99999999999999999", "", "%15.2f", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        GridFormat gridFormat(c.gridFormat);
        EXPECT_EQ(CellToFloat(c.text, c.tag), amount(c.value));
    }

    TStringGridMod grid;
    grid.Columns().AddColumn("Libellé", QString(), false, 80, ctString, Qt::AlignLeft);
    grid.Columns().AddColumn("Montant", QString(), false, 80, ctFloat, Qt::AlignRight);
    grid.Columns().AddColumn("Nombre", QString(), false, 80, ctInteger, Qt::AlignRight);
    Rows({"9|1.125|1.5", "9|2|2", "9||x"})(grid);
    // Terms are rounded before they are added: 1.125 counts as 1.13, plus 2 gives 3.13, and the
    // empty cell adds nothing.
    EXPECT_EQ(grid.ColumnSum(1), amount("3.13"));
    // The "x" counts as 0, leaving 1.5 + 2.
    EXPECT_EQ(grid.ColumnSum(2), amount("3.5"));
    // A text column sums to zero even though its cells hold digits.
    EXPECT_EQ(grid.ColumnSum(0), Montant());
    // The empty cell of row 3 takes part as 0 and is therefore the minimum.
    EXPECT_EQ(grid.ColumnMin(1), Montant());
    EXPECT_EQ(grid.ColumnMax(1), amount("2"));
    {
        // Without decimals the terms become 1 + 2 = 3 and 2 + 2 = 4. The block ends the format's
        // life, so the checks below run with the earlier one.
        GridFormat noDecimals("%15.0f");
        EXPECT_EQ(grid.ColumnSum(1), amount("3"));
        EXPECT_EQ(grid.ColumnSum(2), amount("4"));
    }
    grid.SetCells(1, 3, "900000000000000");
    EXPECT_EQ(grid.ColumnSum(1), amount("900000000000003.13"));
    // Rows 2 and 3 now hold the same large amount. One fits beside 1.13, but adding the second
    // would pass the range, so that term is left out.
    grid.SetCells(1, 2, "900000000000000");
    EXPECT_EQ(grid.ColumnSum(1), amount("900000000000001.13")) << "a term past the amount range counts as 0";
}

TEST(StringGridMod, ArrondiMontantModes)
{
    struct Case
    {
        int decimals;
        const char *value;
        const char *withPrepa;
        const char *without;
    };
    // With two decimals, 1.235 gives 1.23 in the first mode and 1.24 in the second, while 1.236
    // gives 1.24 in both. The negative -1.237 becomes -1.23 either way, so it is not rounded away
    // from zero. With 7 decimals asked for, the value passes through unchanged.
    const Case cases[] = {
        {2, "1.235", "1.23", "1.24"}, {2, "1.236", "1.24", "1.24"},  {2, "-1.237", "-1.23", "-1.23"},
        {2, "1.2349", "1.23", "1.23"}, {0, "12.5", "12", "13"},       {0, "12.6", "13", "13"},
        {7, "1.2345", "1.2345", "1.2345"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ArrondiMontant(c.decimals, true, amount(c.value)), amount(c.withPrepa));
        EXPECT_EQ(ArrondiMontant(c.decimals, false, amount(c.value)), amount(c.without));
    }
}

// The grid draws "0.00" for an empty amount and leaves the cell empty: what is stored never
// depends on what was painted.
TEST(StringGridMod, DrawnTextsLeaveTheCellsAlone)
{
    Form form(new TStringGridMod);
    TStringGridMod &grid = *form.grid;
    grid.Columns().AddColumn("Montant", QString(), false, 80, ctFloat, Qt::AlignRight);
    grid.Columns().AddColumn("Nombre", QString(), false, 80, ctInteger, Qt::AlignRight);
    grid.Columns().AddColumn("Libellé", QString(), false, 80, ctString, Qt::AlignLeft);
    grid.Columns().AddColumn("Coché", QString(), false, 40, ctBoolean, Qt::AlignCenter);
    grid.Loaded();
    // The first row has three parts for four columns, so its check box cell is left as the grid
    // made it.
    Rows({"||", "2.345|2.5|texte|O", "abc|-0.5||"})(grid);
    int ownerDrawn = 0;
    QObject::connect(&grid, &TStringGridMod::OnDrawCell, [&](QObject *, QPainter *, int c, int, const QRect &) {
        // The comparison adds 1 for a cell of the check box column, giving 3 for the three data
        // rows.
        ownerDrawn += c == 3;
    });
    // Grabbing forces a full paint, after which the stored cells can be compared with what was
    // drawn.
    const QImage picture = grid.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(ownerDrawn, 3);
    // Halves round away from zero: 2.345 is shown as 2.35, 2.5 as 3 and -0.5 as -1. Text that is
    // no number shows as zero, and a check box column has no text at all.
    const QStringList expected[] = {{"0.00", "0", "", ""}, {"2.35", "3", "texte", ""}, {"0.00", "-1", "", ""}};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(c).arg(r).toStdString());
            EXPECT_EQ(grid.DisplayText(c, r), expected[r - 1][c]);
            EXPECT_EQ(grid.model()->index(r - 1, c).data().toString(), expected[r - 1][c]);
        }
    }
    EXPECT_EQ(grid.Cells(0, 1), QString());
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Montant");
}

TEST(StringGridMod, RowOperationsKeepLineCodesWithTheirRows)
{
    Form form(new TStringGridMod2);
    TStringGridMod &grid = *form.grid;
    grid.Loaded();
    Rows({"a|A|1|1|", "b|B|2|1|", "c|C|3|1|"})(grid);
    // Codes go on column 1, ten times the row number, so they cannot be mistaken for row positions
    // once the rows move.
    for (int r = 1; r <= 3; ++r)
        grid.SetLignePCC(1, r, 10 * r);
    // An insertion moves the rows below it down with their codes and computes nothing: the last
    // column stays empty.
    grid.InsertRow(2);
    EXPECT_EQ(form.rows(), QStringList({"a|A#10|1|1|", "||||", "b|B#20|2|1|", "c|C#30|3|1|"}));
    form.log.clear();
    // Deleting "a" leaves the empty row first. The recalculation then fills the last column with
    // 0, 2 x 1 and 3 x 1.
    grid.DeleteRow(1);
    EXPECT_EQ(form.rows(), QStringList({"||||0", "b|B#20|2|1|2", "c|C#30|3|1|3"}));
    EXPECT_EQ(form.log, QStringList({"calc(0)", "calc(2)", "calc(3)"})) << "a deleted row recomputes the grid";
    // Inserting at the row count appends: header and three rows become header and four.
    grid.InsertRow(grid.RowCount());
    EXPECT_EQ(grid.RowCount(), 5);
    // Clearing leaves the header and one empty data row.
    grid.Clear();
    EXPECT_EQ(form.rows(), QStringList({"||||"}));
    grid.DeleteRow(1);
    EXPECT_EQ(grid.RowCount(), 2) << "the grid keeps one data row";
}

TEST(StringGridMod, OnClickFollowsTheCurrentCell)
{
    Form form(new TStringGridMod);
    TextColumns("ttr")(*form.grid);
    int clicks = 0;
    QObject::connect(form.grid, &TStringGridMod::OnClick, [&](QObject *) { ++clicks; });
    form.click(1, 1);
    EXPECT_EQ(clicks, 1);
    form.click(1, 1);
    EXPECT_EQ(clicks, 2) << "a click on the current cell";
    // Column 2 is read-only, so the cursor stays at column 1 and no click is reported.
    form.click(2, 1);
    form.run("{Down}");
    EXPECT_EQ(clicks, 2) << "no move, no click";
    // Left moves to column 0 for the third click, and the move made by code below counts as the
    // fourth.
    form.run("{Left}");
    EXPECT_TRUE(form.grid->SetCurrentCell(1, 1));
    EXPECT_EQ(clicks, 4);
}

// The users' contribution table: line codes decide where the cursor may go and which
// amounts open a deduction dialog.
TEST(StringGridMod, RateTableFollowsLineCodes)
{
    Form form(new TStringGridMod6);
    auto &grid = static_cast<TStringGridMod6 &>(*form.grid);
    grid.Columns().GetItem(3)->Field = "MONTANT_2";
    grid.Loaded();
    Rows({"Internat|12.5||", "A ajouter : Interne...|35||50", "Demi-pension|10||", "A déduire repas achetés DP|||20"})(
        grid);
    // One code for each row: 1 and 4 mark rate lines, 2 an addition and 6 a deduction. The loop
    // gives the code to the four cells of the row.
    const int codes[] = {1, 2, 4, 6};
    for (int r = 1; r <= 4; ++r) {
        for (int c = 0; c < 4; ++c)
            grid.SetLignePCC(c, r, codes[r - 1]);
    }
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    form.log.clear();

    // Enter skips the cells a line does not offer: rate lines stop in column 1, addition and
    // deduction lines in column 3.
    const QPoint stops[] = {{3, 2}, {1, 3}, {3, 4}};
    for (const QPoint &stop : stops) {
        form.run("{Enter}");
        EXPECT_EQ(QPoint(grid.Col(), grid.Row()), stop);
    }
    EXPECT_FALSE(grid.SetCurrentCell(1, 2)) << "Taux of an addition line";
    EXPECT_FALSE(grid.SetCurrentCell(3, 3)) << "Montant of a rate line";
    EXPECT_EQ(grid.FindRow(6), 4);
    // 0 is the header's index, so it can stand for a code that was not found.
    EXPECT_EQ(grid.FindRow(7), 0);
    // The cell still holds 35; only its display is suppressed.
    EXPECT_EQ(grid.DisplayText(1, 2), QString()) << "the rate of an addition line is not shown";
    EXPECT_EQ(grid.DisplayText(3, 2), "50.00");

    form.log.clear();
    // On the deduction amount a key does not edit: both characters fire the click event, the text
    // stays 20 and no editor opens.
    form.run("5x");
    EXPECT_EQ(form.log, QStringList({"cellclick(3)", "cellclick(3)"}));
    EXPECT_EQ(grid.Cells(3, 4), "20");
    EXPECT_FALSE(grid.EditorMode());

    const QRect cell = form.cellRect(3, 4);
    const struct
    {
        QPoint release;
        bool fires;
    } releases[] = {
        {{cell.right() - 2, cell.center().y()}, true},
        {{cell.right() - TStringGridMod6::ClickZone + 1, cell.center().y()}, true},
        {{cell.right() - TStringGridMod6::ClickZone - 5, cell.center().y()}, false},
        {{cell.left() + 3, cell.center().y()}, false},
    };
    for (const auto &r : releases) {
        form.log.clear();
        SendMouse(grid.viewport(), QEvent::MouseButtonPress, cell.center());
        SendMouse(grid.viewport(), QEvent::MouseButtonRelease, r.release, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(form.log.contains("cellclick(3)"), r.fires) << r.release.x();
    }

    // The button's dots are drawn on the deduction line only; nothing else is black.
    QPalette palette = grid.palette();
    // Texts are painted blue, or white when selected, so that black pixels can come only from the
    // dots of the button.
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid.setPalette(palette);
    // The viewport is grabbed rather than the whole grid, since cellRect gives positions in the
    // viewport.
    const QImage picture = grid.viewport()->grab().toImage();
    const auto blackInButton = [&](int row) {
        // Counts black pixels over the width of the button and the full height of the row.
        const QRect rect = form.cellRect(3, row);
        int black = 0;
        for (int x = rect.right() - TStringGridMod6::ButtonWidth; x <= rect.right(); ++x) {
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                black += picture.pixelColor(x, y) == Qt::black;
        }
        return black;
    };
    EXPECT_GE(blackInButton(4), 3 * 2 * 2) << "three dots of a side of a row height div 8";
    EXPECT_EQ(blackInButton(3), 0);
}

// Fills the table through the admin connection and reads it back through the application's,
// starting each test from the same rows.
class StringGridLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        // Both establishments are emptied: the first is filled again just below, the second stays
        // without lines for the empty result.
        admin("DELETE FROM LIGNES_SAH WHERE ETABLISSEMENT_ID IN ('0750001U', '0750002V')");
        // The line with code 4 is inserted before the one with code 1, so the query's ordering
        // shows in the grid. Amounts with three decimals show the rounding, and the PCAIR line
        // must be left out by the filter.
        admin("INSERT INTO LIGNES_SAH (LIGNE_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1, MONTANT_2, LIGNE_PCC) "
              "VALUES (0, '0750001U', 'PCC', 'Demi-pension', 10, 250.125, 4), "
              "(0, '0750001U', 'PCC', 'Internat', 2.345, 1250, 1), "
              "(0, '0750001U', 'PCAIR', NULL, 0, 0, 1)");
    }

    static void admin(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        // A failed ASSERT returns from this function only; the statement is printed to identify
        // it.
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    static std::unique_ptr<SqlDataSet> lines(const QString &etab)
    {
        // The set has no QObject parent, so the returned pointer is its sole owner and must be
        // kept while a grid loads from it.
        auto set = std::make_unique<SqlDataSet>(
            "select * from lignes_sah where etablissement_id = :AEtab and sah_id = 'PCC' "
            "order by ligne_pcc, ligne_id",
            nullptr);
        set->setConnectionName(TestDatabase::shared().app().connectionName());
        set->setParam("AEtab", etab);
        return set;
    }
};

TEST_F(StringGridLoadTest, LoadsLinesWithTheirCodesAndKeepsRowsOnAnEmptyResult)
{
    Form form(new TStringGridMod6);
    auto &grid = static_cast<TStringGridMod6 &>(*form.grid);
    grid.Columns().GetItem(3)->Field = "MONTANT_2";
    grid.Loaded();
    const auto found = lines("0750001U");
    form.log.clear();
    // Rows come in code order, and 2.345 and 250.125 are stored rounded to 2.35 and 250.13. The
    // cells of column 2 stay empty and get no code.
    grid.LoadFromQuery(true, *found);
    EXPECT_EQ(form.rows(), QStringList({"Internat#1|2.35#1||1250.00#1", "Demi-pension#4|10.00#4||250.13#4"}));
    EXPECT_EQ(form.log, QStringList({"calc(0)"})) << "the load ends with a recalculation";

    const auto none = lines("0750002V");
    // A query without records leaves the rows and their codes as they were instead of emptying the
    // grid.
    grid.LoadFromQuery(false, *none);
    EXPECT_EQ(form.rows(), QStringList({"Internat#1|2.35#1||1250.00#1", "Demi-pension#4|10.00#4||250.13#4"}));

    // The au-pair table keeps its three rows when nothing is stored yet.
    Form auPair(new TStringGridMod1);
    Rows({"Rémunérations|2||", "Impôts et taxes|2||", "Charges sociales|2||"})(*auPair.grid);
    // The label column is tied to a field, so the load replaces the labels while the 2 typed in
    // column 1 stays.
    auPair.grid->Columns().GetItem(0)->Field = "LIBELLE";
    auPair.grid->LoadFromQuery(false, *none);
    EXPECT_EQ(auPair.grid->RowCount(), 4);
    // Two records against three rows: the third row is removed, and the recalculation writes 0
    // because the tarif is empty.
    auPair.grid->LoadFromQuery(false, *found);
    EXPECT_EQ(auPair.rows(), QStringList({"Internat|2||0", "Demi-pension|2||0"}))
        << "rows past the records go, cells without a field stay";
}

} // namespace

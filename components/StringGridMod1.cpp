/*
 * Implements an editable grid over QTableView: column objects describe the type, width and rights,
 * GridCells holds the texts, and one editor is laid over the current cell. Row 0 is the title row
 * and data starts at row 1, so a model row is the grid row less one. User moves pass through
 * SelectCell, where the owner can refuse them, while PlaceCursor sets FBypass to skip that check.
 * Typed characters pass through FilterCharacter before the editor gets them, and each edit is
 * stored in the cell at once, so closing the editor loses nothing.
 */
#include "StringGridMod1.h"

#include "DecimalComma.h"
#include "FormatSettings.h"
#include "GridCells.h"
#include "RefusalSign.h"
#include "SqlDataSet.h"
#include "VekError.h"
#include "WindowFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

QString FormatMontantGrille;

namespace {

// Control characters lie below 32, so IsPrintable keeps them apart from text to be typed into a
// cell.
constexpr QChar kEnter(13);
constexpr QChar kTab(9);
constexpr QChar kEscape(27);

bool IsPrintable(QChar key)
{
    return key.unicode() >= 32;
}

// What a numeric column takes of the printable characters.
bool AcceptedInNumber(QChar key, TGridColumnType type)
{
    // The sign and the digits are judged one character at a time, whatever their position in the
    // number.
    if (key == u'-' || (key >= u'0' && key <= u'9'))
        return true;
    return type == ctFloat && key == FormatSettings::current().decimalSeparator;
}

// Rounded away from zero, or 0 when the rounding would leave the amount range.
Montant RoundedOrZero(Montant value, int decimals)
{
    try {
        return value.roundedHalfAwayFromZero(decimals);
    } catch (const ConversionError &) {
        return {};
    }
}

// The sum, or the first term alone when the sum would leave the amount range: the
// other term then counts as an unreadable cell.
Montant AddedOrSkipped(Montant sum, Montant value)
{
    try {
        return sum + value;
    } catch (const ConversionError &) {
        return sum;
    }
}

// Raises a flag for the length of a scope and restores the value it had, not false, so that nested
// scopes on the same flag do not switch it off too early.
class FlagSet
{
public:
    explicit FlagSet(bool &flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~FlagSet() { FFlag = FOld; }
    // A copy would restore the flag a second time, at the end of its own life.
    FlagSet(const FlagSet &) = delete;
    FlagSet &operator=(const FlagSet &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

// Amounts are written with two decimals: 12.345 is rounded to 12.35 and -12.345 to -12.35. An
// amount that cannot be rounded within range gives zero; other kinds keep the field's own text.
QString FieldText(const DataField &field)
{
    if (field.kind() == FieldKind::Decimal || field.kind() == FieldKind::Float)
        return RoundedOrZero(Montant::fromSqlValue(field.value()), 2).toString(2);
    return field.asString();
}

} // namespace

bool GrilleSansDecimales()
{
    // The exact text is compared, so another way of writing a format without decimals would not
    // count.
    return FormatMontantGrille == QLatin1String("%15.0f");
}

Montant ArrondiMontant(int N, bool ArrondiPrepa, Montant X)
{
    // N is capped at what Montant can hold; ArrondiPrepa changes just the last argument, 6 instead
    // of 5.
    return X.roundedOnNextDecimal(qMin(N, Montant::kDecimals), ArrondiPrepa ? 6 : 5);
}

// An empty or unreadable text counts as zero. With a comma as separator, "10,456" gives 10.46, or
// 10 when the tag is "TC" and the grid shows no decimals.
Montant CellToFloat(const QString &Text, const QString &Tag)
{
    if (Text.isEmpty())
        return {};
    const int decimals = Tag == QLatin1String("TC") && GrilleSansDecimales() ? 0 : 2;
    return Montant::parse(Text, decimals, Montant::Rounding::HalfAwayFromZero,
                          FormatSettings::current().decimalSeparator)
        .value_or(Montant());
}

// Columns

void TGridColumn::SetColumnType(TGridColumnType value)
{
    FColumnType = value;
    Changed();
}

void TGridColumn::SetCaption(const QString &value)
{
    FCaption = value;
    Changed();
}

void TGridColumn::SetAlignment(Qt::Alignment value)
{
    FAlignment = value;
    Changed();
}

void TGridColumn::SetWidth(int value)
{
    FWidth = value;
    Changed();
}

void TGridColumn::SetDecimals(int value)
{
    // No refresh is needed: the decimals are read when the editor opens, while DisplayText shows
    // its own fixed number.
    FDecimals = std::clamp(value, 0, Montant::kDecimals);
}

void TGridColumn::SetReadOnly(bool value)
{
    FReadOnly = value;
    Changed();
}

// Searches by address, as a column does not store its position, which shifts when an earlier one
// is deleted. Gives -1 for a column not in the list.
int TGridColumn::Index() const
{
    for (int i = 0; i < FOwner->Count(); ++i) {
        if (FOwner->GetItem(i) == this)
            return i;
    }
    return -1;
}

// Writes the fields directly so that the grid is refreshed once, at the end. Field is not copied:
// this column goes on loading from its own query field.
void TGridColumn::Assign(const TGridColumn &source)
{
    FColumnType = source.FColumnType;
    FCaption = source.FCaption;
    FAlignment = source.FAlignment;
    FWidth = source.FWidth;
    Calcul = source.Calcul;
    CanCreate = source.CanCreate;
    FReadOnly = source.FReadOnly;
    FDecimals = source.FDecimals;
    Changed();
}

void TGridColumn::Changed()
{
    FOwner->Grid()->RefreshColumn(Index());
}

// The list keeps ownership; the pointer is valid until the column is deleted or the list cleared.
// An index out of range gives null, which callers must test.
TGridColumn *TGridColumns::GetItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

TGridColumn *TGridColumns::Add()
{
    FItems.push_back(std::unique_ptr<TGridColumn>(new TGridColumn(this, FGrid->DefaultColWidth())));
    FGrid->RebuildColumns();
    return FItems.back().get();
}

TGridColumn *TGridColumns::AddColumn(const QString &Caption, const QString &Field, bool ReadOnly, int Width,
                                     TGridColumnType ColumnType, Qt::Alignment Alignment)
{
    auto column = std::unique_ptr<TGridColumn>(new TGridColumn(this, Width));
    // The fields are filled before the column joins the list: the setters would each ask for a
    // refresh of a column that has no index yet.
    column->FCaption = Caption;
    column->Field = Field;
    column->FReadOnly = ReadOnly;
    column->FColumnType = ColumnType;
    column->FAlignment = Alignment;
    FItems.push_back(std::move(column));
    FGrid->RebuildColumns();
    return FItems.back().get();
}

void TGridColumns::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Destroys the column, and the view is rebuilt afterwards because it reads the new count.
    FItems.erase(FItems.begin() + Index);
    FGrid->RebuildColumns();
}

void TGridColumns::Clear()
{
    FItems.clear();
    FGrid->RebuildColumns();
}

// The grid

TStringGridMod::TStringGridMod(QWidget *parent) : QTableView(parent), FColumns(this), FCells(new GridCells(this))
{
    setModel(FCells);
    // Kept for deletion: Qt creates this selection model in setModel and does not delete it when
    // another replaces it.
    QItemSelectionModel *platformSelection = selectionModel();
    setSelectionModel(new CellGate(FCells, this));
    delete platformSelection;
    setItemDelegate(new CellPainter(this));
    // The view's own selection and editing are off, since PaintCell highlights the current cell
    // and ShowEditor opens the grid's editor.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    // Lets a row be as low as SetDefaultRowHeight asks, without the style's minimum getting in the
    // way.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false); // a header click would select a whole column
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(qApp, &QApplication::focusChanged, this, &TStringGridMod::FocusChanged);
    // The open editor must follow its cell when the user drags a column's edge.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceEditor(); });
    PlaceCursor(0, 1, false);
}

TStringGridMod::~TStringGridMod()
{
    // Children are destroyed after this part of the object: the focus may move meanwhile.
    disconnect(qApp, nullptr, this, nullptr);
    FCells->Detach();
}

void TStringGridMod::SetMoveTabKey(TMoveTabKey value)
{
    FMoveTabKey = value;
    // One key at a time moves between cells. With Tab chosen, Enter falls back to opening the
    // editor or closing it.
    FMoveKey = value == tkTab ? kTab : kEnter;
    // With the item view's tab navigation on, Tab reaches keyPressEvent instead of moving the focus.
    setTabKeyNavigation(value == tkTab);
}

void TStringGridMod::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = value;
    verticalHeader()->setDefaultSectionSize(value);
}

// Adds 8 pixels to the text's width with the grid lines shown and 5 without, so a 40-pixel caption
// needs 48 or 45. Must be kept in step with the margins of DrawCellText.
int TStringGridMod::CaptionWidth(int ACol) const
{
    const TGridColumn *column = GetColumn(ACol);
    if (!column)
        return 0;
    const int line = showGrid() ? 1 : 0;
    // DrawCellText: 2 pixels and the line on the left, twice the line and one on the right.
    return fontMetrics().horizontalAdvance(column->Caption()) + 3 * line + 3 + 2;
}

void TStringGridMod::FitColumnsToCaptions()
{
    for (int c = 0; c < FColumns.Count(); ++c) {
        TGridColumn *column = FColumns.GetItem(c);
        const int needed = CaptionWidth(c);
        // Columns are widened where needed and not narrowed, so a designed width larger than the
        // caption stays.
        if (column->Width() < needed)
            column->SetWidth(needed);
    }
}

int TStringGridMod::ColumnsWidth() const
{
    int width = 0;
    for (int c = 0; c < ColCount(); ++c)
        width += columnWidth(c);
    return width;
}

int TStringGridMod::ColCount() const
{
    return FCells->Columns();
}

int TStringGridMod::RowCount() const
{
    // Counts the title row: four data rows give 5, and the last valid row number is RowCount() -
    // 1.
    return FCells->DataRows() + 1;
}

// Keeps at least the title and one data row. Shrinking from 6 to 4 with the cursor on row 5 places
// it on row 3, without telling the owner.
void TStringGridMod::SetRowCount(int value)
{
    value = qMax(2, value);
    if (value == RowCount())
        return;
    // Read before the model changes, since removing rows can move the view's current index.
    const int col = Col(), row = Row();
    if (value < RowCount())
        HideEditor();
    FCells->SetDataRows(value - 1);
    PlaceCursor(col, qMin(row, value - 1), false);
}

QString TStringGridMod::Cells(int ACol, int ARow) const
{
    return FCells->Text(ACol, ARow);
}

void TStringGridMod::SetCells(int ACol, int ARow, const QString &Value)
{
    FCells->SetText(ACol, ARow, Value);
    // When the text comes from the editor itself it is already equal, and showing it again would
    // disturb the user's typing.
    if (EditorMode() && ACol == Col() && ARow == Row() && FEditor->text() != Value)
        FEditor->ShowText(Value);
}

TLignePCC *TStringGridMod::LignePCC(int ACol, int ARow) const
{
    return FCells->Object(ACol, ARow);
}

void TStringGridMod::SetLignePCC(int ACol, int ARow, int Code)
{
    // An existing object is changed in place, so pointers obtained from LignePCC stay valid.
    if (TLignePCC *existing = LignePCC(ACol, ARow))
        existing->LignePCC = Code;
    else
        FCells->SetObject(ACol, ARow, std::make_unique<TLignePCC>(Code));
    viewport()->update();
}

// Gives -1 for a cell without an object, which tells it from a stored code of 0.
int TStringGridMod::LineCode(int ACol, int ARow) const
{
    const TLignePCC *object = LignePCC(ACol, ARow);
    return object ? object->LignePCC : -1;
}

int TStringGridMod::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

int TStringGridMod::Row() const
{
    const QModelIndex current = currentIndex();
    // Without a valid current index the answer is row 1, a row that can hold data, rather than the
    // title.
    return current.isValid() ? current.row() + 1 : 1;
}

bool TStringGridMod::SetCurrentCell(int ACol, int ARow)
{
    return MoveCurrent(ACol, ARow);
}

bool TStringGridMod::EditorMode() const
{
    return FEditor && FEditor->isVisible();
}

void TStringGridMod::SetEditorMode(bool value)
{
    if (value)
        ShowEditor();
    else
        HideEditor();
}

TGridColumnType TStringGridMod::TypeOf(int ACol) const
{
    const TGridColumn *column = GetColumn(ACol);
    return column ? column->ColumnType() : ctString;
}

bool TStringGridMod::IsReadOnly(int ACol) const
{
    const TGridColumn *column = GetColumn(ACol);
    return column && column->ReadOnly();
}

// Formats for display and leaves the stored text alone. In a numeric column an empty or unreadable
// cell shows as zero; a boolean cell shows no text and is left to the OnDrawCell handler.
QString TStringGridMod::DisplayText(int ACol, int ARow) const
{
    const QString text = Cells(ACol, ARow);
    if (ARow == 0)
        return text;
    switch (TypeOf(ACol)) {
    case ctInteger:
        return RoundedOrZero(CellToFloat(text), 0).toString(0);
    case ctFloat:
        return CellToFloat(text).toString(2);
    case ctBoolean:
        return {};
    case ctString:
        break;
    }
    return text;
}

// Selectable columns

bool TStringGridMod::HasSelectableColumn() const
{
    for (int c = 0; c < ColCount(); ++c) {
        if (!IsReadOnly(c))
            return true;
    }
    return false;
}

// From the last column the answer is that column itself. With nothing selectable further right it
// is column 0, which is not checked here: SelectCell refuses it if it is read-only.
int TStringGridMod::NextSelectableColumn(int ACol) const
{
    if (ACol >= ColCount() - 1)
        return ACol;
    for (int c = ACol + 1; c < ColCount(); ++c) {
        if (!IsReadOnly(c))
            return c;
    }
    return 0;
}

// Falls back to column 0 in the same way, even when that column is read-only.
int TStringGridMod::PreviousSelectableColumn(int ACol) const
{
    for (int c = ACol - 1; c >= 0; --c) {
        if (!IsReadOnly(c))
            return c;
    }
    return 0;
}

int TStringGridMod::FirstSelectableColumn() const
{
    for (int c = 0; c < ColCount(); ++c) {
        if (!IsReadOnly(c))
            return c;
    }
    return 0;
}

// Looks just at the columns to the right, so it is also true for a read-only column with none
// selectable after it.
bool TStringGridMod::IsLastSelectableColumn(int ACol) const
{
    for (int c = ACol + 1; c < ColCount(); ++c) {
        if (!IsReadOnly(c))
            return false;
    }
    return true;
}

// The gate and the cursor

bool TStringGridMod::SelectCell(int ACol, int ARow)
{
    // The tests go from the grid's own rules to the owner's: a read-only target is refused before
    // any signal is sent. OnCellChange then asks about the cell being left, and OnSelectCell about
    // the one to enter.
    if (FBypass)
        return true;
    if (IsReadOnly(ACol))
        return false;
    // While FMoving is set, the caller has already asked about leaving the cell; asking here would
    // repeat the question for every cell tried.
    bool canChange = true;
    if (!FMoving)
        emit OnCellChange(this, Col(), Row(), canChange);
    if (!canChange)
        return false;
    bool canSelect = true;
    emit OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

bool TStringGridMod::AcceptMove(int ACol, int ARow)
{
    return SelectCell(ACol, ARow);
}

// Closes the editor once the current cell has changed, then sends OnClick, which thus also reports
// moves made with the keyboard. FQuiet holds the signal back.
void TStringGridMod::CurrentCellMoved()
{
    HideEditor();
    scrollTo(currentIndex());
    viewport()->update();
    if (!FQuiet)
        emit OnClick(this);
}

bool TStringGridMod::MoveCurrent(int ACol, int ARow)
{
    if (!FCells->Contains(ACol, ARow) || ARow == 0)
        return false;
    if (ACol != Col() || ARow != Row())
        selectionModel()->setCurrentIndex(FCells->index(ARow - 1, ACol), QItemSelectionModel::NoUpdate);
    // The selection model may refuse the move, so the result is read from where the cursor really
    // is. A request for the current cell succeeds without asking the owner.
    return ACol == Col() && ARow == Row();
}

// The grid places its own cursor: the gate lets it through. Without notify, the owner
// hears nothing (the cursor only follows a change of the rows or columns).
void TStringGridMod::PlaceCursor(int ACol, int ARow, bool notify)
{
    // Out-of-range values are brought to the nearest data cell: row 0 becomes 1, a row beyond the
    // end becomes the last. If that cell is already current nothing happens, not even OnClick with
    // notify.
    const QModelIndex target = FCells->index(qBound(1, ARow, RowCount() - 1) - 1, qBound(0, ACol, ColCount() - 1));
    if (target == currentIndex())
        return;
    FlagSet bypass(FBypass);
    // Saved and restored by hand because the value depends on notify, while FlagSet can only raise
    // a flag.
    const bool wasQuiet = FQuiet;
    FQuiet = !notify;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    FQuiet = wasQuiet;
}

// Walks right, then down, then back to row 1, until SelectCell accepts a cell. In a grid of 3
// columns and 2 data rows, the cell tried after column 2 of row 2 is column 0 of row 1.
bool TStringGridMod::MoveToNextCell(int ACol, int ARow)
{
    // With all columns read-only the walk would find nothing, so the cursor stays on the given
    // cell and the move counts as done.
    if (!HasSelectableColumn()) {
        PlaceCursor(qMax(0, ACol), ARow, true);
        return true;
    }
    FlagSet moving(FMoving);
    bool canChange = true;
    emit OnCellChange(this, ACol, ARow, canChange);
    if (!canChange)
        return false;
    // Bounds the walk to one full round: 3 columns and 4 data rows give 12 steps, the last being
    // the starting cell. Without it, an owner refusing each cell would make the loop endless.
    const int cells = ColCount() * (RowCount() - 1);
    int col = ACol, row = qBound(1, ARow, RowCount() - 1);
    for (int step = 0; step < cells; ++step) {
        if (++col >= ColCount()) {
            col = 0;
            if (++row >= RowCount())
                row = 1;
        }
        if (SelectCell(col, row)) {
            PlaceCursor(col, row, true);
            return true;
        }
    }
    return false;
}

// Keys

void TStringGridMod::keyPressEvent(QKeyEvent *event)
{
    // A key that nothing takes is ignored so that Qt offers it to the parent widget: Escape with
    // no editor open can still close a dialog.
    if (NavigationKey(event->key(), event->modifiers()))
        return;
    const QChar key = TypedCharacter(event);
    if (key.isNull() || (key == kTab && FMoveTabKey != tkTab) || !TypeCharacter(key))
        event->ignore();
}

// Composed characters (accents) may come from an input method rather than as keys.
void TStringGridMod::inputMethodEvent(QInputMethodEvent *event)
{
    // The mode is tested for each character, since the first may open the editor: of "ab", "a"
    // replaces the cell's text and "b" is inserted after it.
    for (QChar key : event->commitString()) {
        if (!EditorMode())
            TypeCharacter(key);
        else if (!EditorCharacter(key))
            FEditor->insert(key);
    }
    event->accept();
}

// A character typed while no editor is open; false when nothing took it. A printable
// character opens the editor with that character in place of the cell's text.
bool TStringGridMod::TypeCharacter(QChar key)
{
    if (FilterCharacter(key))
        return true;
    // Enter opens the editor on the existing text; other control characters are left to the
    // caller.
    if (!CanEditCell(Col(), Row()) || (key != kEnter && !IsPrintable(key)))
        return false;
    ShowEditor();
    // The character takes the place of the cell's text under the column's rule.
    if (key != kEnter) {
        // Selecting everything makes insert replace the old text, and insert counts as an edit, so
        // the cell is updated too.
        FEditor->selectAll();
        FEditor->insert(key);
    }
    return true;
}

// The owner's handler, then the grid's own rules; true when the character goes no further.
bool TStringGridMod::FilterCharacter(QChar &key)
{
    // In a number the comma is the program's separator, for the owner's rules too.
    if (const TGridColumn *column = GetColumn(Col()); column && column->IsNumeric())
        key = AmountCharacter(key);
    // The handler gets the character by reference: it can replace it, or set it to null to stop it
    // here.
    emit OnKeyPress(this, key);
    if (key.isNull())
        return true;
    // Read after the signal, as the owner's handler may have moved the cursor.
    const int col = Col();
    if (IsReadOnly(col))
        return false;
    if (IsPrintable(key) && HandleCellKey(key))
        return true;
    // Taken although refused, so that the character does not reach the editor.
    if (IsPrintable(key) && GetColumn(col) && GetColumn(col)->IsNumeric() && !AcceptedInNumber(key, TypeOf(col))) {
        RefusalSign::Give(this);
        return true;
    }
    if (key == FMoveKey) {
        HandleMoveKey();
        return true;
    }
    return false;
}

// Goes to the next cell, or adds a row when leaving the last selectable cell of the last row,
// provided its column has CanCreate and the row's first cell is filled.
void TStringGridMod::HandleMoveKey()
{
    const int col = Col(), row = Row();
    const TGridColumn *column = GetColumn(col);
    const bool addsRow = row == RowCount() - 1 && column && column->CanCreate && !Cells(0, row).isEmpty()
        && IsLastSelectableColumn(col);
    if (!addsRow) {
        // A real move already closes the editor; this covers the walk that ends on the cell it
        // started from.
        if (MoveToNextCell(col, row))
            HideEditor();
        return;
    }
    // The owner is asked once about leaving the cell, before the row exists; the flag keeps
    // SelectCell below from asking again.
    FlagSet moving(FMoving);
    bool canChange = true;
    emit OnCellChange(this, col, row, canChange);
    if (!canChange)
        return;
    // The old count is the new row's number: with RowCount() at 5 the last row is 4 and the added
    // one is 5.
    const int newRow = RowCount();
    SetRowCount(newRow + 1);
    const int first = FirstSelectableColumn();
    if (SelectCell(first, newRow))
        PlaceCursor(first, newRow, true);
    else
        SetRowCount(newRow);
}

int TStringGridMod::RowsPerPage() const
{
    // One row less than fits, so that a page keeps a row in common with the last: 200 pixels and
    // rows of 20 give 9. Both qMax keep the step at 1 or more and the divisor above zero.
    return qMax(1, viewport()->height() / qMax(1, FDefaultRowHeight) - 1);
}

// True means that the key was a navigation key, not that the cursor moved: a refused move still
// uses up the key, which is then not treated as text.
bool TStringGridMod::NavigationKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int col = Col(), row = Row();
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Up:
        if (!DeleteEmptyRowGoingUp())
            MoveCurrent(col, row - 1);
        return true;
    case Qt::Key_PageUp:
        if (!DeleteEmptyRowGoingUp())
            MoveCurrent(col, qMax(1, row - RowsPerPage()));
        return true;
    case Qt::Key_Home:
        // Home goes to the row's first column, and with Control to row 1 in the same column; End
        // mirrors this.
        if (!DeleteEmptyRowGoingUp())
            MoveCurrent(control ? col : 0, control ? 1 : row);
        return true;
    case Qt::Key_Down:
        MoveCurrent(col, row + 1);
        return true;
    case Qt::Key_PageDown:
        MoveCurrent(col, qMin(RowCount() - 1, row + RowsPerPage()));
        return true;
    case Qt::Key_End:
        MoveCurrent(control ? col : ColCount() - 1, control ? RowCount() - 1 : row);
        return true;
    case Qt::Key_Left:
        MoveCurrent(PreviousSelectableColumn(col), row);
        return true;
    case Qt::Key_Right:
        MoveCurrent(NextSelectableColumn(col), row);
        return true;
    case Qt::Key_F2:
        ShowEditor();
        return true;
    default:
        return false;
    }
}

// A row whose first cell is empty is removed when the user leaves it upwards; the
// cursor lands on the row above.
bool TStringGridMod::DeleteEmptyRowGoingUp()
{
    const int col = Col(), row = Row();
    // Row 1 is kept, as there is no data row above to land on.
    if (row <= 1 || !Cells(0, row).isEmpty())
        return false;
    DeleteRow(row);
    PlaceCursor(col, row - 1, true);
    return true;
}

bool TStringGridMod::EditorCharacter(QChar &key)
{
    // Kept to notice a change made by the filter, such as a comma turned into the program's
    // separator. The editor would insert the character as typed, so a changed one is inserted here
    // and reported as taken.
    const QChar typed = key;
    if (FilterCharacter(key))
        return true;
    // Reached when Enter is not the moving key, which FilterCharacter would have taken already.
    if (key == kEnter) {
        HideEditor();
        return true;
    }
    if (key == kEscape) {
        CancelEdit();
        return true;
    }
    if (key != typed) {
        FEditor->insert(key); // an edit of the user's: stored through textEdited
        return true;
    }
    return false;
}

void TStringGridMod::EditorTab(bool forward)
{
    // Tab as the moving key follows the same path as a typed character, so the owner's OnKeyPress
    // sees it. Backwards, or with Enter as the moving key, it leaves the grid.
    if (forward && FMoveTabKey == tkTab) {
        QChar key = kTab;
        EditorCharacter(key);
    } else {
        LeaveByTab(forward);
    }
}

void TStringGridMod::LeaveByTab(bool forward)
{
    // The grid takes the focus first, so that the search for the next widget starts from it and
    // not from the editor.
    setFocus(Qt::TabFocusReason);
    HideEditor();
    // The base class is named on purpose: with tab navigation on, the item view's version would
    // turn the Tab into a key press inside the grid.
    QAbstractScrollArea::focusNextPrevChild(forward);
}

void TStringGridMod::EditorTextEdited(const QString &text)
{
    // Holds the text before this single change, for RefuseEdit; FTextBeforeEdit holds the one from
    // the editor's opening, for Escape. It must be read before SetEditText overwrites the cell.
    FTextBeforeChange = Cells(Col(), Row());
    SetEditText(Col(), Row(), text);
}

void TStringGridMod::RefuseEdit()
{
    // Goes through SetCells, which also corrects the open editor, and not through SetEditText,
    // which would signal the owner again.
    SetCells(Col(), Row(), FTextBeforeChange);
}

void TStringGridMod::SetEditText(int ACol, int ARow, const QString &Value)
{
    SetCells(ACol, ARow, Value);
    emit OnSetEditText(this, ACol, ARow, Value);
}

// The editor

bool TStringGridMod::CanEditCell(int ACol, int /*ARow*/) const
{
    return !IsReadOnly(ACol);
}

void TStringGridMod::ShowEditor()
{
    if (!CanEditCell(Col(), Row()))
        return;
    // Created at the first use and then kept, hidden between edits.
    if (!FEditor)
        FEditor = new GridInplaceEdit(this);
    FTextBeforeEdit = Cells(Col(), Row());
    const TGridColumn *column = GetColumn(Col());
    FEditor->setAlignment((column ? column->Alignment() : Qt::AlignLeft) | Qt::AlignVCenter);
    NumberForm form;
    // TypeOf gives ctFloat just for an existing column, so `column` is not null where it is used
    // here.
    form.decimals = TypeOf(Col()) == ctFloat ? column->Decimals() : 0;
    form.separator = form.decimals > 0;
    FEditor->SetNumeric(column && column->IsNumeric(), form);
    FEditor->ShowText(FTextBeforeEdit);
    // Shown before it is placed, because PlaceEditor does nothing while the editor is hidden.
    FEditor->show();
    PlaceEditor();
    FEditor->setFocus(Qt::OtherFocusReason);
}

void TStringGridMod::HideEditor()
{
    if (!EditorMode())
        return;
    // Qt moves the focus elsewhere when a focused widget is hidden; if it left the grid,
    // FocusChanged would take that for an exit.
    if (FEditor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    FEditor->hide();
    viewport()->update();
}

// Escape gives the cell back the text it had when the editor opened.
void TStringGridMod::CancelEdit()
{
    if (FEditor->text() != FTextBeforeEdit) {
        FEditor->ShowText(FTextBeforeEdit);
        // ShowText alone would leave the cell with the edited text; this stores the old one and
        // tells the owner through OnSetEditText.
        EditorTextEdited(FTextBeforeEdit);
    }
    HideEditor();
}

void TStringGridMod::PlaceEditor()
{
    if (EditorMode())
        FEditor->setGeometry(visualRect(currentIndex()));
}

void TStringGridMod::updateGeometries()
{
    QTableView::updateGeometries();
    PlaceEditor();
}

void TStringGridMod::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    PlaceEditor();
}

// The focus

bool TStringGridMod::Owns(const QWidget *widget) const
{
    return widget == this || isAncestorOf(widget);
}

// Another window taking the focus (a message box) is not leaving the grid.
void TStringGridMod::FocusChanged(QWidget *old, QWidget *now)
{
    // Counts as an exit when the focus goes from the grid or a child of it to a widget outside it
    // in the same window. Passing between the grid and its editor does not.
    if (!old || !now || !Owns(old) || Owns(now) || now->window() != window())
        return;
    DoExit();
}

void TStringGridMod::DoExit()
{
    HideEditor();
    // An unfilled last row is dropped before OnExit, so the owner's handler sees the final rows.
    // If it is the sole data row, DeleteRow empties it instead.
    if (ExecuteDoExit && Cells(0, RowCount() - 1).isEmpty())
        DeleteRow(RowCount() - 1);
    emit OnExit(this);
}

// The mouse

void TStringGridMod::mousePressEvent(QMouseEvent *event)
{
    FPressedCol = FPressedRow = -1;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    const int col = index.column(), row = index.row() + 1;
    if (col == Col() && row == Row()) {
        // No move takes place on the current cell, so CurrentCellMoved does not run and the signal
        // is sent from here.
        emit OnClick(this);
    } else if (!MoveCurrent(col, row)) {
        // The click may have taken the focus from the editor; as the move was refused, the edit
        // goes on. The pressed cell stays at -1, so the release is ignored.
        if (FEditor && FEditor->isVisible())
            FEditor->setFocus(Qt::OtherFocusReason);
        return;
    }
    FPressedCol = col;
    FPressedRow = row;
    CellPressed(col, row, event->position().toPoint());
}

void TStringGridMod::mouseMoveEvent(QMouseEvent *event)
{
    // Kept from the table view, which would otherwise move the current cell while the button is
    // dragged.
    event->accept();
}

void TStringGridMod::mouseReleaseEvent(QMouseEvent *event)
{
    // The release counts if the cursor is still on the pressed cell, which a handler may have
    // changed in between.
    if (event->button() == Qt::LeftButton && FPressedCol >= 0 && FPressedCol == Col() && FPressedRow == Row())
        CellReleased(FPressedCol, FPressedRow, event->position().toPoint());
    FPressedCol = FPressedRow = -1;
}

void TStringGridMod::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A cell whose selection was refused is not current, so double-clicking it opens nothing.
    if (event->button() == Qt::LeftButton && index == currentIndex())
        ShowEditor();
}

// Drawing

void TStringGridMod::PaintCell(QPainter &painter, const QRect &rect, int ACol, int ARow)
{
    painter.save();
    const bool current = ACol == Col() && ARow == Row();
    // The editor's focus counts as the grid's, or the highlight would turn inactive as soon as the
    // user typed.
    const bool focused = hasFocus() || (FEditor && FEditor->hasFocus());
    const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect, palette().brush(group, current ? QPalette::Highlight : QPalette::Base));
    painter.setPen(palette().color(group, current ? QPalette::HighlightedText : QPalette::Text));
    DrawCell(painter, rect, ACol, ARow);
    // The painter is restored before the signal, so the owner draws over the finished cell with
    // the original pen and font.
    painter.restore();
    emit OnDrawCell(this, &painter, ACol, ARow, rect);
}

void TStringGridMod::DrawCell(QPainter &Canvas, const QRect &Rect, int ACol, int ARow) const
{
    if (TypeOf(ACol) != ctBoolean)
        DrawCellText(Canvas, Rect, ACol, DisplayText(ACol, ARow));
}

void TStringGridMod::DrawCellText(QPainter &Canvas, const QRect &Rect, int ACol, const QString &Text) const
{
    const int line = showGrid() ? 1 : 0;
    const QFontMetrics metrics(Canvas.font());
    // Centred on the default row height, then raised by one pixel: a height of 20 and a font of 14
    // give 2 pixels above the text. The ascent is added below because drawText takes the baseline.
    const int top = Rect.top() + (FDefaultRowHeight - metrics.height()) / 2 - 1;
    const int width = metrics.horizontalAdvance(Text);
    const TGridColumn *column = GetColumn(ACol);
    const Qt::Alignment alignment = column ? column->Alignment() : Qt::AlignLeft;
    int left = Rect.left() + line + 2;
    if (alignment & Qt::AlignRight)
        left = Rect.right() - 2 * line - 1 - width;
    else if (alignment & Qt::AlignHCenter)
        left = Rect.left() + (Rect.width() - width) / 2;
    Canvas.drawText(QPoint(left, top + metrics.ascent()), Text);
}

// Values

Montant TStringGridMod::GetCellValue(int ACol, int ARow) const
{
    return CellToFloat(Cells(ACol, ARow));
}

Montant TStringGridMod::ColumnSum(int ACol) const
{
    const TGridColumnType type = TypeOf(ACol);
    if (type != ctInteger && type != ctFloat)
        return {};
    Montant sum;
    for (int row = 1; row < RowCount(); ++row) {
        const QString text = Cells(ACol, row);
        // The "TC" tag rounds each cell before adding when the grid shows no decimals: 1.5 and 1.5
        // then sum to 4, not 3.
        if (!text.isEmpty())
            sum = AddedOrSkipped(sum, CellToFloat(text, QStringLiteral("TC")));
    }
    return type == ctFloat ? RoundedOrZero(sum, 2) : sum;
}

Montant TStringGridMod::ColumnMin(int ACol) const
{
    return ColumnExtreme(ACol, false);
}

Montant TStringGridMod::ColumnMax(int ACol) const
{
    return ColumnExtreme(ACol, true);
}

Montant TStringGridMod::ColumnExtreme(int ACol, bool largest) const
{
    const TGridColumn *column = GetColumn(ACol);
    if (!column || !column->IsNumeric())
        return {};
    // Starts from row 1, which exists because a data row is kept. Empty cells count as zero, so
    // the smallest of 5, empty and 8 is 0.
    Montant extreme = GetCellValue(ACol, 1);
    for (int row = 2; row < RowCount(); ++row) {
        const Montant value = GetCellValue(ACol, row);
        extreme = largest ? qMax(extreme, value) : qMin(extreme, value);
    }
    return extreme;
}

// Rows

void TStringGridMod::DeleteRow(int ARow)
{
    if (ARow < 1 || ARow >= RowCount())
        return;
    HideEditor();
    // The sole data row is emptied rather than removed, which keeps the minimum of one.
    if (RowCount() == 2) {
        Clear();
    } else {
        const int col = Col(), row = Row();
        FCells->RemoveRow(ARow);
        // The cursor keeps its row number and so lands on the row that followed. Deleting row 4 of
        // a grid with RowCount() at 5 brings it to 3.
        PlaceCursor(col, qMin(row, RowCount() - 1), false);
    }
    Recalc();
}

void TStringGridMod::InsertRow(int ARow)
{
    HideEditor();
    const int col = Col(), row = Row();
    // RowCount() itself is allowed and means after the last row.
    FCells->InsertRow(qBound(1, ARow, RowCount()));
    PlaceCursor(col, row, false);
}

void TStringGridMod::Clear()
{
    HideEditor();
    const int col = Col();
    FCells->SetDataRows(1);
    FCells->ClearRow(1);
    PlaceCursor(col, 1, false);
}

void TStringGridMod::LoadFromQuery(bool WithLignePCC, SqlDataSet &Query)
{
    // Reopened so that the rows are read afresh. An empty result leaves the grid's rows as they
    // were and just recalculates.
    Query.close();
    Query.open();
    Query.first();
    if (!Query.isEmpty()) {
        HideEditor();
        const int col = Col(), row = Row();
        int loaded = 0;
        for (; !Query.eof(); Query.next()) {
            const int target = ++loaded;
            // Rows are added as they are needed: with RowCount() at 2, the second record asks for
            // two data rows.
            if (target >= RowCount())
                FCells->SetDataRows(target);
            const int lineCode = WithLignePCC ? int(Query.field(QStringLiteral("LIGNE_PCC")).asInteger()) : 0;
            for (int c = 0; c < FColumns.Count(); ++c) {
                const QString &field = FColumns.GetItem(c)->Field;
                // A column without a query field keeps the text it had in the rows that remain.
                if (field.isEmpty())
                    continue;
                // Each cell owns its own object, and a null one removes what an earlier load left.
                FCells->SetObject(c, target, WithLignePCC ? std::make_unique<TLignePCC>(lineCode) : nullptr);
                FCells->SetText(c, target, FieldText(Query.field(field)));
            }
        }
        // Cuts the rows left from a longer earlier content: with nine data rows before and four
        // records, four remain.
        FCells->SetDataRows(loaded);
        PlaceCursor(col, qMin(row, RowCount() - 1), false);
    }
    Recalc();
}

// Columns in the view

void TStringGridMod::Loaded()
{
    RebuildColumns();
    GotoFirstCell();
}

void TStringGridMod::RebuildColumns()
{
    const int col = Col(), row = Row();
    HideEditor();
    // The model's count comes first, because RefreshColumn skips a column that the model does not
    // have yet.
    FCells->SetColumns(FColumns.Count());
    for (int c = 0; c < FColumns.Count(); ++c)
        RefreshColumn(c);
    PlaceCursor(col, row, false);
}

void TStringGridMod::RefreshColumn(int index)
{
    const TGridColumn *column = GetColumn(index);
    if (!column || index >= ColCount())
        return;
    FCells->SetText(index, 0, column->Caption());
    // Never narrower than its title.
    setColumnWidth(index, std::max(column->Width(), horizontalHeader()->sectionSizeHint(index)));
    FCells->RepaintColumn(index);
    // The minimum width depends on the columns, so the layout must ask for it again.
    updateGeometry();
}

QSize TStringGridMod::minimumSizeHint() const
{
    return {SectionsRoom(this, horizontalHeader()), QTableView::minimumSizeHint().height()};
}

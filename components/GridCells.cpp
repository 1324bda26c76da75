/*
 * Stores the amount grid's texts and line codes and ties them to the view, the cursor, the
 * painting and the in-place editor. The grid's row numbers, with the header as row 0, become model
 * rows one lower here, and changes of the store are announced through the model's signals so that
 * the view follows. Display texts and drawing are asked back from the grid. A cursor move is put
 * to the grid before it happens; a typed key passes navigation, the grid's key handling and the
 * number check before the line edit gets it.
 */
#include "GridCells.h"

#include "DecimalComma.h"
#include "NumberInput.h"
#include "RefusalSign.h"
#include "StringGridMod1.h"
#include "ValeurSaisie.h"

#include <QKeyEvent>
#include <QPainter>

GridCells::GridCells(TStringGridMod *grid) : QAbstractTableModel(grid), FGrid(grid)
{
    FHeader.resize(FColumns);
    FRows.push_back(EmptyRow());
}

// Defined here because the header only declares TLignePCC, and destroying the unique_ptr line
// codes needs the complete type.
GridCells::~GridCells() = default;

int GridCells::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : DataRows();
}

int GridCells::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FColumns;
}

QVariant GridCells::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    // The shown text is the grid's rendering of the cell, empty after Detach; the edit role gives
    // the stored text and needs no grid.
    if (role == Qt::DisplayRole)
        return FGrid ? FGrid->DisplayText(index.column(), row) : QVariant();
    if (role == Qt::EditRole)
        return Text(index.column(), row);
    return {};
}

QVariant GridCells::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Text(section, 0);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridCells::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

GridCells::Row GridCells::EmptyRow() const
{
    Row row;
    row.texts.resize(FColumns);
    row.objects.resize(FColumns);
    return row;
}

void GridCells::SetColumns(int count)
{
    count = qMax(1, count);
    if (count == FColumns)
        return;
    beginResetModel();
    FColumns = count;
    FHeader.resize(count);
    // Both lists of a row must stay FColumns long, since Contains checks columns against FColumns
    // alone. Narrowing destroys the line codes of the dropped columns.
    for (Row &row : FRows) {
        row.texts.resize(count);
        row.objects.resize(count);
    }
    endResetModel();
}

void GridCells::SetDataRows(int count)
{
    count = qMax(1, count);
    const int current = DataRows();
    if (count > current) {
        // The range is in model rows, both ends included: growing from 3 to 5 rows announces 3 to
        // 4, and shrinking from 5 to 3 removes 3 to 4.
        beginInsertRows({}, current, count - 1);
        while (DataRows() < count)
            FRows.push_back(EmptyRow());
        endInsertRows();
    } else if (count < current) {
        beginRemoveRows({}, count, current - 1);
        FRows.resize(count);
        endRemoveRows();
    }
}

bool GridCells::Contains(int col, int row) const
{
    // The upper bound is inclusive because row 0 is the header: with 3 data rows, rows 0 to 3
    // exist.
    return col >= 0 && col < FColumns && row >= 0 && row <= DataRows();
}

QString GridCells::Text(int col, int row) const
{
    if (!Contains(col, row))
        return {};
    return row == 0 ? FHeader.at(col) : FRows[row - 1].texts.at(col);
}

void GridCells::SetText(int col, int row, const QString &text)
{
    if (!Contains(col, row) || Text(col, row) == text)
        return;
    if (row == 0) {
        FHeader[col] = text;
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    FRows[row - 1].texts[col] = text;
    const QModelIndex changed = index(row - 1, col);
    emit dataChanged(changed, changed);
}

// The row keeps ownership. The pointer dies when the code is replaced or its row or column is
// cleared or removed, so callers must not keep it across such calls.
TLignePCC *GridCells::Object(int col, int row) const
{
    if (!Contains(col, row) || row == 0)
        return nullptr;
    return FRows[row - 1].objects[col].get();
}

void GridCells::SetObject(int col, int row, std::unique_ptr<TLignePCC> object)
{
    // The object is taken by value, so one meant for the header or a cell outside the grid is
    // destroyed on return.
    if (!Contains(col, row) || row == 0)
        return;
    FRows[row - 1].objects[col] = std::move(object);
    const QModelIndex changed = index(row - 1, col);
    emit dataChanged(changed, changed);
}

void GridCells::InsertRow(int row)
{
    // Rows out of range are clamped: with 3 data rows, 9 becomes 4 and appends, and 0 becomes 1.
    row = qBound(1, row, DataRows() + 1);
    beginInsertRows({}, row - 1, row - 1);
    FRows.insert(FRows.begin() + (row - 1), EmptyRow());
    endInsertRows();
}

void GridCells::RemoveRow(int row)
{
    // The last data row stays, keeping the minimum of one set by the constructor and SetDataRows;
    // ClearRow can empty it.
    if (row < 1 || row > DataRows() || DataRows() == 1)
        return;
    beginRemoveRows({}, row - 1, row - 1);
    FRows.erase(FRows.begin() + (row - 1));
    endRemoveRows();
}

void GridCells::ClearRow(int row)
{
    if (row < 1 || row > DataRows())
        return;
    FRows[row - 1] = EmptyRow();
    emit dataChanged(index(row - 1, 0), index(row - 1, FColumns - 1));
}

void GridCells::RepaintColumn(int col)
{
    if (col >= 0 && col < FColumns && DataRows() > 0)
        emit dataChanged(index(0, col), index(DataRows() - 1, col));
    emit headerDataChanged(Qt::Horizontal, col, col);
}

CellGate::CellGate(QAbstractItemModel *model, TStringGridMod *grid) : QItemSelectionModel(model, grid), FGrid(grid)
{
}

void CellGate::setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    // Clearing the current index or setting the same cell again does not consult the grid. A
    // refused move returns before the base call, so its selection command is dropped too.
    const bool change = index.isValid() && index != currentIndex();
    if (change && !FGrid->AcceptMove(index.column(), index.row() + 1))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
    if (change)
        FGrid->CurrentCellMoved();
}

CellPainter::CellPainter(TStringGridMod *grid) : QStyledItemDelegate(grid), FGrid(grid)
{
}

void CellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    FGrid->PaintCell(*painter, option.rect, index.column(), index.row() + 1);
}

GridInplaceEdit::GridInplaceEdit(TStringGridMod *grid)
    : QLineEdit(grid->viewport()), FGrid(grid), FNumberCharacters(new NumberValidator(NumberForm{}, this))
{
    setFrame(false);
    hide();
    // textEdited, unlike textChanged, is not emitted by setText, so ShowText does not write the
    // text back to the cell.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { FGrid->EditorTextEdited(text); });
    GuardNumberInput(this, [this](const QString &refused) { Refuse(refused); });
}

void GridInplaceEdit::SetNumeric(bool numeric, const NumberForm &form)
{
    FNumeric = numeric;
    FForm = form;
    FNumberCharacters->SetForm(form);
    setValidator(numeric ? FNumberCharacters : nullptr);
}

void GridInplaceEdit::ShowText(const QString &text)
{
    FShowing = true;
    setText(text);
    FShowing = false;
}

void GridInplaceEdit::Refuse(const QString &refused)
{
    if (FShowing)
        return;
    // Only the limit on decimals is lifted. A number with three decimals refused by a two-decimal
    // column fits this wider form and gets the box; letters still fail and get the beep.
    NumberForm anyDecimals = FForm;
    anyDecimals.separator = true;
    anyDecimals.decimals = NumberForm::kUnlimited;
    if (!refused.isEmpty() && HoldsNumber(refused, anyDecimals))
        AvertitDecimalesIncorrectes();
    else
        RefusalSign::Give(this);
}

bool GridInplaceEdit::event(QEvent *event)
{
    // Tab would otherwise move the focus before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift; both mean backwards.
        const bool backtab = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && !tab);
        if (tab || backtab) {
            FGrid->EditorTab(tab);
            return true;
        }
    }
    return QLineEdit::event(event);
}

// The arrows leave the text at its ends; up and down always move the cursor of the grid.
bool GridInplaceEdit::GoesToGrid(const QKeyEvent *event) const
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Left:
        // With text selected the arrow stays in the edit, where it first drops the selection.
        return cursorPosition() == 0 && !hasSelectedText();
    case Qt::Key_Right:
        return cursorPosition() == text().size() && !hasSelectedText();
    default:
        return false;
    }
}

void GridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    if (GoesToGrid(event)) {
        FGrid->NavigationKey(event->key(), event->modifiers());
        return;
    }
    QChar key = TypedCharacter(event);
    // When the grid returns true it has dealt with the key, and neither the number check nor the
    // line edit sees it.
    if (!key.isNull() && FGrid->EditorCharacter(key))
        return;
    // A character the column's form would not take is refused before the edit sees it,
    // so that the refusal can say why.
    if (FNumeric && !key.isNull() && key.isPrint()) {
        // The check is on the whole text as it would read after the key, because whether a digit
        // fits depends on those already there. Control characters such as Backspace are not
        // printable and skip it.
        const QString whole = NumberText(TextWithInserted(this, AmountText(QString(key))));
        if (!EditTakes(this, whole)) {
            Refuse(whole);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

QChar TypedCharacter(const QKeyEvent *event)
{
    // Control combinations are commands (copy, paste), not typing.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    switch (event->key()) {
    case Qt::Key_Tab:
        return (event->modifiers() & Qt::ShiftModifier) ? QChar() : QChar(9);
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    default:
        // Backspace and Enter carry control characters as text, so they come back non-null; keys
        // without text, such as Shift alone, give null.
        return event->text().isEmpty() ? QChar() : event->text().at(0);
    }
}

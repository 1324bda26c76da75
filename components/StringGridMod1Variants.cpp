// The six grid variants: their default columns and what each computes when a cell is edited.
#include "StringGridMod1.h"

#include "MessageVek.h"
#include "VekError.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

const Qt::Alignment kLeft = Qt::AlignLeft;
const Qt::Alignment kRight = Qt::AlignRight;

// Within codes 1 to 11 this set and that of HidesRateAndBase are complements, so a coded line
// either takes a rate or hides it. A cell without a line code gives -1 and belongs to neither set.
bool IsRateLine(int code)
{
    return code == 1 || code == 4 || code == 8 || code == 10;
}

// Lines whose Taux and Base are not shown: additions and deductions.
bool HidesRateAndBase(int code)
{
    switch (code) {
    case 2: case 3: case 5: case 6: case 7: case 9: case 11:
        return true;
    default:
        return false;
    }
}

// Deduction lines: their Montant comes from a dialog opened by the cell's button.
bool IsDeductionLine(int code)
{
    // A subset of the codes in HidesRateAndBase: 2, 5 and 7 hide their rate too, but have no
    // button, so their Montant is typed in the cell.
    return code == 3 || code == 6 || code == 9 || code == 11;
}

// A copy taken at the time of the call: columns must be added first, and captions changed later do
// not reach it.
QStringList CaptionsOf(const TGridColumns &columns)
{
    QStringList captions;
    for (int c = 0; c < columns.Count(); ++c)
        captions << columns.GetItem(c)->Caption();
    return captions;
}

} // namespace

TStringGridProduct::TStringGridProduct(QWidget *parent, int left, int right, QList<int> triggers, int divisor)
    : TStringGridMod(parent), FLeft(left), FRight(right), FTriggers(std::move(triggers)), FDivisor(divisor)
{
}

void TStringGridProduct::SetDivisor(int value)
{
    if (value == 0) {
        ShowPlainMessage(QStringLiteral("Divisor doit être différent de 0"));
        return;
    }
    // Products already written keep the old divisor until their row is edited or Recalc runs.
    FDivisor = value;
}

void TStringGridProduct::SetEditText(int ACol, int ARow, const QString &Value)
{
    // The base call comes first because WriteProduct reads the cells, not Value. If the owner
    // restores the earlier text with RefuseEdit during this call, the product is computed from
    // that restored text.
    TStringGridMod::SetEditText(ACol, ARow, Value);
    if (FTriggers.contains(ACol) && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        WriteProduct(ARow);
}

void TStringGridProduct::Recalc()
{
    // Here the last column's Calcul decides, whereas an edit looks at the Calcul of the edited
    // column. When it is off, the result cells keep their text and the owner still gets one zero
    // signal per row.
    const TGridColumn *last = GetColumn(ColCount() - 1);
    for (int row = 1; row < RowCount(); ++row) {
        if (last && last->Calcul)
            WriteProduct(row);
        else
            emit OnCalculCell(this, Montant());
    }
}

// The result is written as the shortest text of its value ("1.8", "125"); the owner
// hears it as the cell reads back.
void TStringGridProduct::WriteProduct(int ARow)
{
    Montant value;
    try {
        // With divisor 100, 150 x 2.35 gives 3.525; at two decimals the deciding digit is 5, so
        // ArrondiPrepa cuts to 3.52, and without it the result is 3.53.
        const Montant product = (GetCellValue(FLeft, ARow) * GetCellValue(FRight, ARow)).multipliedBy(1, FDivisor);
        value = ArrondiMontant(GrilleSansDecimales() ? 0 : 2, ArrondiPrepa, product);
    } catch (const ConversionError &) {
        value = Montant(); // a product outside the amount range reads as an unreadable cell
    }
    const int last = ColCount() - 1;
    // SetCells fires no event, so writing the result cannot start another computation;
    // OnCalculCell has to be emitted by hand, after the cell is written.
    SetCells(last, ARow, value.toShortString());
    emit OnCalculCell(this, CellToFloat(Cells(last, ARow)));
}

// The product of columns 1 and 2 goes to column 3, hence the read-only flag at c == 3. The columns
// start as text, so ColumnSum, ColumnMin and ColumnMax return 0 until the owner gives them a
// number type.
TStringGridMod1::TStringGridMod1(QWidget *parent) : TStringGridProduct(parent, 1, 2, {1, 2}, 1)
{
    SetDefaultColWidth(80);
    for (int c = 0; c < 4; ++c)
        Columns().AddColumn(QStringLiteral(" "), QString(), c == 3, 80, ctString, kLeft);
}

TStringGridMod2::TStringGridMod2(QWidget *parent) : TStringGridProduct(parent, 2, 3, {2, 3}, 1)
{
    SetDefaultColWidth(80);
    Columns().AddColumn(QStringLiteral("Libellé"), QStringLiteral("LIBELLE"), false, 80, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Etablissement"), QStringLiteral("ETABLISSEMENT"), false, 80, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Nombre"), QStringLiteral("MONTANT_1"), false, 80, ctInteger, kRight);
    Columns().AddColumn(QStringLiteral("Tarif"), QStringLiteral("MONTANT_2"), false, 80, ctFloat, kRight);
    // No field: LoadFromQuery leaves this column alone and the Recalc that ends it fills the
    // products in.
    Columns().AddColumn(QStringLiteral("Montant"), QString(), true, 80, ctFloat, kRight);
    Libelles = CaptionsOf(Columns());
}

TStringGridMod3::TStringGridMod3(QWidget *parent) : TStringGridMod(parent)
{
    SetDefaultColWidth(120);
    Columns().AddColumn(QStringLiteral("Etablissement"), QStringLiteral("ETABLISSEMENT"), false, 120, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Versement forfaitaire reçu"), QStringLiteral("MONTANT_1"), false, 120, ctFloat,
                        kRight);
    Columns().AddColumn(QStringLiteral("Rappel du montant brut"), QStringLiteral("MONTANT_2"), false, 120, ctFloat,
                        kRight);
}

// The signal carries the edited cell's amount alone, not a sum over the rows or over both columns.
void TStringGridMod3::SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGridMod::SetEditText(ACol, ARow, Value);
    if ((ACol == 1 || ACol == 2) && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        emit OnCalculCell(this, GetCellValue(ACol, ARow));
}

TStringGridMod4::TStringGridMod4(QWidget *parent) : TStringGridMod(parent)
{
    SetDefaultColWidth(120);
    SetDefaultRowHeight(21);
    Columns().AddColumn(QStringLiteral("Libellé"), QStringLiteral("LIBELLE"), false, 120, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Montant"), QStringLiteral("MONTANT_1"), false, 120, ctFloat, kRight);
    Libelles = CaptionsOf(Columns());
}

void TStringGridMod4::SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGridMod::SetEditText(ACol, ARow, Value);
    if (ACol == 1 && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        emit OnCalculCell(this, GetCellValue(ACol, ARow));
}

void TStringGridMod4::Recalc()
{
    // Row 1 can be read without a check, since the grid keeps at least one data row.
    emit OnCalculCell(this, GetCellValue(1, 1));
}

TStringGridMod5::TStringGridMod5(QWidget *parent) : TStringGridProduct(parent, 1, 4, {4}, 100)
{
    SetDefaultColWidth(100);
    SetDefaultRowHeight(21);
    Columns().AddColumn(QStringLiteral("Destinataire"), QStringLiteral("LIBELLE"), true, 100, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Brut"), QString(), true, 100, ctFloat, kRight);
    Columns().AddColumn(QStringLiteral("Déduction FCSH"), QString(), true, 100, ctFloat, kRight);
    Columns().AddColumn(QStringLiteral("Déduction Personnel Int."), QString(), true, 100, ctFloat, kRight);
    Columns().AddColumn(QStringLiteral("Taux charges communes conservées"), QString(), false, 100, ctFloat, kRight);
    Columns().AddColumn(QStringLiteral("Déduction charges communes"), QString(), true, 100, ctFloat, kRight);
    Libelles = CaptionsOf(Columns());
    // Column 4 is the one column open to typing. Passing false keeps OnClick from being emitted.
    PlaceCursor(4, 1, false);
}

TStringGridMod6::TStringGridMod6(QWidget *parent) : TStringGridMod(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(498, 231);
    SetDefaultColWidth(80);
    SetDefaultRowHeight(18);
    Columns().AddColumn(QStringLiteral("Libellé"), QStringLiteral("LIBELLE"), true, 200, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Taux"), QStringLiteral("MONTANT_1"), false, 80, ctFloat, kRight);
    Columns().AddColumn(QStringLiteral("Base"), QString(), true, 105, ctFloat, kRight);
    Columns().AddColumn(QStringLiteral("Montant"), QString(), false, 105, ctFloat, kRight);
    // The header plus 11 data rows, as many as there are line codes. With the scroll bars off,
    // everything has to fit the size set above: 12 rows of 18 make 216 in height, and the columns
    // 490 in width.
    SetRowCount(12);
}

// The search follows the cursor's column, so the result can change with it when cells of one row
// carry different codes. 0 can mean "none" because row 0 is the header.
int TStringGridMod6::FindRow(int Code) const
{
    for (int row = 1; row < RowCount(); ++row) {
        if (LineCode(Col(), row) == Code)
            return row;
    }
    return 0;
}

bool TStringGridMod6::HasButton(int ACol, int ARow) const
{
    return ACol == 3 && IsDeductionLine(LineCode(ACol, ARow));
}

bool TStringGridMod6::SelectCell(int ACol, int ARow)
{
    // Code 4 opens Taux and closes Montant; code 3 does the reverse. Without a code both stay open
    // to the base checks. The bypass skips these rules so that the grid can place its own cursor.
    if (!Bypassing()) {
        const int code = LineCode(ACol, ARow);
        if (ACol == 1 && !IsRateLine(code) && code != -1)
            return false;
        if (ACol == 3 && IsRateLine(code))
            return false;
    }
    return TStringGridMod::SelectCell(ACol, ARow);
}

void TStringGridMod6::SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGridMod::SetEditText(ACol, ARow, Value);
    // The signal carries a zero, not the typed amount: a handler that needs the value must read it
    // from the cells.
    if ((ACol == 1 || ACol == 3) && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        emit OnCalculCell(this, Montant());
}

// On a button cell, whatever character is typed opens the dialog, and returning true keeps it from
// reaching the editor.
bool TStringGridMod6::HandleCellKey(QChar)
{
    if (!HasButton(Col(), Row()))
        return false;
    emit OnCellClick(this, GetColumn(3));
    return true;
}

bool TStringGridMod6::CanEditCell(int ACol, int ARow) const
{
    return !HasButton(ACol, ARow) && TStringGridMod::CanEditCell(ACol, ARow);
}

QString TStringGridMod6::DisplayText(int ACol, int ARow) const
{
    // Tested first, so that a hidden cell is drawn blank instead of as a zero. The stored text is
    // untouched and still counts when cells are read.
    if (ARow > 0 && (ACol == 1 || ACol == 2) && HidesRateAndBase(LineCode(ACol, ARow)))
        return {};
    const TGridColumn *column = GetColumn(ACol);
    if (ARow > 0 && column && column->ColumnType() == ctInteger) {
        const QString text = Cells(ACol, ARow);
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    return TStringGridMod::DisplayText(ACol, ARow);
}

void TStringGridMod6::DrawCell(QPainter &Canvas, const QRect &Rect, int ACol, int ARow) const
{
    if (!HasButton(ACol, ARow)) {
        TStringGridMod::DrawCell(Canvas, Rect, ACol, ARow);
        return;
    }
    // QRect's right() is the last pixel inside, hence the + 1: in a cell spanning 0 to 104 the
    // button covers 89 to 104.
    const QRect button(Rect.right() - ButtonWidth + 1, Rect.top(), ButtonWidth, Rect.height());
    QStyleOptionButton option;
    option.initFrom(this);
    // Must follow initFrom, which sets the rectangle to that of the whole widget.
    option.rect = button;
    option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &Canvas, this);
    // Three dots and two gaps of the same size take 5 x dot: at height 18, dot is 2 and the group
    // is 10 wide.
    const int dot = qMax(1, Rect.height() / 8);
    const int top = button.center().y() - dot / 2;
    const int left = button.center().x() - (5 * dot) / 2;
    for (int i = 0; i < 3; ++i)
        Canvas.fillRect(QRect(left + 2 * i * dot, top, dot, dot), Qt::black);
    DrawCellText(Canvas, Rect.adjusted(0, 0, -ButtonWidth, 0), ACol, DisplayText(ACol, ARow));
}

// The press may fall anywhere in the cell; the position is tested on release. The editor is closed
// as the cell's amount is not typed.
void TStringGridMod6::CellPressed(int ACol, int ARow, QPoint)
{
    FButtonPressed = HasButton(ACol, ARow);
    if (FButtonPressed)
        SetEditorMode(false);
}

void TStringGridMod6::CellReleased(int ACol, int ARow, QPoint pos)
{
    // The model holds no header row, so grid row 1 is model row 0.
    const QRect cell = visualRect(model()->index(ARow - 1, ACol));
    // The click zone is 20 pixels against 16 for the button: in a cell ending at 104 it starts at
    // 85. Releasing outside it cancels the click.
    if (FButtonPressed && HasButton(ACol, ARow) && cell.contains(pos) && pos.x() > cell.right() - ClickZone)
        emit OnCellClick(this, GetColumn(3));
    FButtonPressed = false;
}

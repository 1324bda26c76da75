// The six grid variants: their default columns and what each computes when a cell is edited.
#include "StringGridMod1.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

const Qt::Alignment kLeft = Qt::AlignLeft;
const Qt::Alignment kRight = Qt::AlignRight;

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
    return code == 3 || code == 6 || code == 9 || code == 11;
}

QStringList CaptionsOf(const TGridColumns &columns)
{
    QStringList captions;
    for (int c = 0; c < columns.Count(); ++c)
        captions << columns.GetItem(c)->Caption();
    return captions;
}

} // namespace

TStringGridMod1::TStringGridMod1(QWidget *parent) : TStringGridMod(parent)
{
    SetDefaultColWidth(80);
    for (int c = 0; c < 4; ++c)
        Columns().AddColumn(QStringLiteral(" "), QString(), c == 3, 80, ctString, kLeft);
    FDivisor = 1;
}

void TStringGridMod1::SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGridMod::SetEditText(ACol, ARow, Value);
    if ((ACol == 1 || ACol == 2) && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        WriteComputedResult(ARow);
}

Montant TStringGridMod1::RowProduct(int ARow) const
{
    return (GetCellValue(1, ARow) * GetCellValue(2, ARow)).multipliedBy(1, FDivisor);
}

TStringGridMod2::TStringGridMod2(QWidget *parent) : TStringGridMod(parent)
{
    SetDefaultColWidth(80);
    Columns().AddColumn(QStringLiteral("Libellé"), QStringLiteral("LIBELLE"), false, 80, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Etablissement"), QStringLiteral("ETABLISSEMENT"), false, 80, ctString, kLeft);
    Columns().AddColumn(QStringLiteral("Nombre"), QStringLiteral("MONTANT_1"), false, 80, ctInteger, kRight);
    Columns().AddColumn(QStringLiteral("Tarif"), QStringLiteral("MONTANT_2"), false, 80, ctFloat, kRight);
    Columns().AddColumn(QStringLiteral("Montant"), QString(), true, 80, ctFloat, kRight);
    Libelles = CaptionsOf(Columns());
}

void TStringGridMod2::SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGridMod::SetEditText(ACol, ARow, Value);
    if ((ACol == 2 || ACol == 3) && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        WriteComputedResult(ARow);
}

Montant TStringGridMod2::RowProduct(int ARow) const
{
    return GetCellValue(2, ARow) * GetCellValue(3, ARow);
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
    emit OnCalculCell(this, GetCellValue(1, 1));
}

TStringGridMod5::TStringGridMod5(QWidget *parent) : TStringGridMod(parent)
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
    FDivisor = 100;
    PlaceCursor(4, 1, false);
}

void TStringGridMod5::SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGridMod::SetEditText(ACol, ARow, Value);
    if (ACol == 4 && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        WriteComputedResult(ARow);
}

Montant TStringGridMod5::RowProduct(int ARow) const
{
    return (GetCellValue(1, ARow) * GetCellValue(4, ARow)).multipliedBy(1, FDivisor);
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
    SetRowCount(12);
}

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
    if ((ACol == 1 || ACol == 3) && GetColumn(ACol) && GetColumn(ACol)->Calcul)
        emit OnCalculCell(this, Montant());
}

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
    const QRect button(Rect.right() - ButtonWidth + 1, Rect.top(), ButtonWidth, Rect.height());
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = button;
    option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &Canvas, this);
    const int dot = qMax(1, Rect.height() / 8);
    const int top = button.center().y() - dot / 2;
    const int left = button.center().x() - (5 * dot) / 2;
    for (int i = 0; i < 3; ++i)
        Canvas.fillRect(QRect(left + 2 * i * dot, top, dot, dot), Qt::black);
    DrawCellText(Canvas, Rect.adjusted(0, 0, -ButtonWidth, 0), ACol, DisplayText(ACol, ARow));
}

void TStringGridMod6::CellPressed(int ACol, int ARow, QPoint)
{
    FButtonPressed = HasButton(ACol, ARow);
    if (FButtonPressed)
        SetEditorMode(false);
}

void TStringGridMod6::CellReleased(int ACol, int ARow, QPoint pos)
{
    const QRect cell = visualRect(model()->index(ARow - 1, ACol));
    if (FButtonPressed && HasButton(ACol, ARow) && cell.contains(pos) && pos.x() > cell.right() - ClickZone)
        emit OnCellClick(this, GetColumn(3));
    FButtonPressed = false;
}

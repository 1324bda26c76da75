/*
 * A table view that selects whole rows, reads display texts from the current row and passes mouse
 * events on as signals. Each mouse handler lets QTableView act first, so receivers find the
 * selection as the view left it.
 */
#include "MavoDBGrid.h"

#include <QMouseEvent>
#include <QPainter>

TMavoDBGrid::TMavoDBGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

QString TMavoDBGrid::GetColumnText(int column) const
{
    const QModelIndex current = currentIndex();
    if (!model() || !current.isValid())
        return {};
    const QModelIndex cell = model()->index(current.row(), column, current.parent());
    return cell.isValid() ? cell.data(Qt::DisplayRole).toString() : QString();
}

void TMavoDBGrid::WriteCellText(QPainter &painter, const QRect &rect, int dx, int dy,
                                const QString &text, Qt::Alignment alignment)
{
    // The right edge as the family counts it: the first pixel past the cell.
    const int right = rect.left() + rect.width();
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // dx counts for left alignment only. For a cell at 10, 100 wide, and a text of 30, right
    // alignment gives 110 - 30 - 3 = 77 and centring gives 10 + 50 - 15 = 45.
    int x = rect.left() + dx;
    if (alignment & Qt::AlignRight)
        x = right - textWidth - 3;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + rect.width() / 2 - textWidth / 2;
    const int y = rect.top() + dy;

    // Saving and restoring keeps the clip from affecting the caller's later drawing.
    painter.save();
    painter.fillRect(rect, painter.brush());
    painter.setClipRect(rect);
    // drawText() takes the baseline at a point, so the ascent is added to make y the top of the
    // text.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
    painter.restore();
}

void TMavoDBGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    emit OnMouseDown(this, event->button(), event->modifiers(), event->position().toPoint());
}

void TMavoDBGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    // A move event reports no single button, so the set of buttons held down is passed.
    emit OnMouseMove(this, event->buttons(), event->modifiers(), event->position().toPoint());
}

void TMavoDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    emit OnMouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

/*
 * Paints a sunken cell with an optional icon and one left-aligned text. The width given at
 * construction drives the size policy and the hint, and a new text only schedules a repaint.
 */
#include "StatusPanel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

StatusPanel::StatusPanel(const QIcon &picture, int width, QWidget *parent)
    : QWidget(parent), FPicture(picture), FWidth(width)
{
    setSizePolicy(width > 0 ? QSizePolicy::Maximum : QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (width > 0)
        setMaximumWidth(width);
}

QSize StatusPanel::sizeHint() const
{
    return {FWidth > 0 ? FWidth : 100, fontMetrics().height() + 4};
}

QSize StatusPanel::minimumSizeHint() const
{
    // Zero lets a layout squeeze the panel below its hinted width; the height still follows the
    // font.
    return {0, fontMetrics().height() + 4};
}

void StatusPanel::SetText(const QString &text)
{
    if (text == FText)
        return;
    FText = text;
    update();
}

void StatusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Panel;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    int textLeft = 4;
    if (!FPicture.isNull()) {
        FPicture.paint(&painter, QRect(2, 1, 16, 16));
        // The picture ends at 2 + 16 = 18, which leaves 2 pixels before the text.
        textLeft = 20;
    }
    painter.drawText(rect().adjusted(textLeft, 1, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, FText);
}

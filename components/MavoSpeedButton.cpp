#include "MavoSpeedButton.h"

#include <QMouseEvent>

TMavoSpeedButton::TMavoSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void TMavoSpeedButton::mousePressEvent(QMouseEvent *event)
{
    // The menu's own loop can hand a press back to the button while it is open.
    if (FInPopup)
        return;
    QToolButton::mousePressEvent(event);
    if (!FPopupMenu || event->button() != Qt::LeftButton)
        return;
    FInPopup = true;
    QPointer<TMavoSpeedButton> self(this);
    FPopupMenu->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return;
    FInPopup = false;
    // The release went to the menu: the button comes up as if the mouse went
    // up away from it, without a click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), mapToGlobal(QPointF(-1, -1)),
                        Qt::LeftButton, Qt::NoButton, event->modifiers());
    QToolButton::mouseReleaseEvent(&release);
}

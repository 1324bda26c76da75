/*
 * Shows windows and plays mouse input by sending events directly to a widget. A drag is a press,
 * four moves and a release, its path fixed in global coordinates at the start, so that it stays
 * straight even when the widget follows the mouse.
 */
#include "WidgetDriving.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

void ShowActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
}

void SendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF local(pos);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
    // Delivered before the call returns, so a widget that moves in response has its new position
    // when the next step is mapped.
    QApplication::sendEvent(widget, &event);
}

void Drag(QWidget *widget, QPoint from, QPoint to)
{
    const QPoint globalFrom = widget->mapToGlobal(from);
    const QPoint globalTo = widget->mapToGlobal(to);
    SendMouse(widget, QEvent::MouseButtonPress, from);
    // The widget may move under the mouse: each step is given in its current coordinates.
    for (int step = 1; step <= 4; ++step) {
        // A drag of 40 pixels passes through 10, 20, 30 and 40: the last move is already at the
        // point of release.
        const QPoint target = globalFrom + (globalTo - globalFrom) * step / 4;
        SendMouse(widget, QEvent::MouseMove, widget->mapFromGlobal(target), Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(widget, QEvent::MouseButtonRelease, widget->mapFromGlobal(globalTo), Qt::LeftButton, Qt::NoButton);
}

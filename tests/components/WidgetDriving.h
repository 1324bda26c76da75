#pragma once
// Driving real widgets on the offscreen platform: an active window to give
// the focus to, and mouse events sent as the platform would send them.

#include <QEvent>
#include <QPoint>
#include <QtGlobal>

class QWidget;

// Shows the window and makes it the active one, so that widgets in it can take the focus.
void ShowActive(QWidget *window);

// One mouse event at `pos` (the widget's coordinates) with `button` changing
// and `held` the buttons down after it.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons held = Qt::LeftButton);

// Press at `from`, moves to `to` (the widget's coordinates at the press), release there.
void Drag(QWidget *widget, QPoint from, QPoint to);

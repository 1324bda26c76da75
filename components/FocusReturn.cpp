/*
 * The flag is up while setFocus runs, so the focus-out events it sends meanwhile can be told
 * apart.
 */
#include "FocusReturn.h"

#include <QWidget>

namespace {
bool takingBack = false;
}

void FocusReturn::TakeBack(QWidget *widget)
{
    takingBack = true;
    widget->setFocus(Qt::OtherFocusReason);
    takingBack = false;
}

bool FocusReturn::IsNotALeave(const QFocusEvent &event)
{
    return takingBack || event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason;
}

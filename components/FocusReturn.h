#pragma once
// A control that refuses to be left takes the focus back from inside its
// focus-out handling. The control the focus was going to then gets a
// focus-out of its own without ever having had the focus: it must not take
// that for the user leaving it.

#include <QFocusEvent>

class QWidget;

namespace FocusReturn {

// Gives the focus back to `widget` now.
void TakeBack(QWidget *widget);
// True for a focus-out that is not the user leaving the control: the control's
// own list opening, another program activated, or a focus taken back.
bool IsNotALeave(const QFocusEvent &event);

} // namespace FocusReturn

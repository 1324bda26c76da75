/*
 * Runs OnExit after QDateEdit's own handling, unless FocusReturn rules the leave out.
 */
#include "DatePicker.h"

#include "FocusReturn.h"

void TDatePicker::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    if (OnExit && !FocusReturn::IsNotALeave(*event))
        OnExit();
}

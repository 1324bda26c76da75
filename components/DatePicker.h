#pragma once
// A date picker that tells when the user leaves it, so that a form can check
// the date there and take the focus back (FocusReturn) when it is refused.

#include <QDateEdit>
#include <functional>

class TDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    using QDateEdit::QDateEdit;
    // Called when the focus leaves for another control; not for the picker's
    // own calendar, another program or a focus taken back.
    std::function<void()> OnExit;

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

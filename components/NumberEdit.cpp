/*
 * A line edit for an exact decimal amount. A typed key passes keyPressEvent first, then the
 * validator, which asks MayHold about the text that would result. FValue keeps the amount last
 * given to SetValue while Value reads the text on display, so the two can differ once the user
 * types. Gaining the focus aligns the text left; a real leave rewrites it from Value and then
 * emits OnExit.
 */
#include "NumberEdit.h"
#include "DecimalComma.h"
#include "FocusReturn.h"
#include "FormatSettings.h"
#include "NumberInput.h"
#include "RefusalSign.h"

#include <QKeyEvent>

namespace {

QChar decimalSeparator() { return FormatSettings::current().decimalSeparator; }

bool isNumberCharacter(QChar c)
{
    return c == u'-' || (c >= u'0' && c <= u'9') || c == decimalSeparator();
}

} // namespace

TNumberEdit::TNumberEdit(QWidget *parent) : QLineEdit(parent)
{
    // Every change of the text, typed, pasted, dropped or undone, passes the
    // rule, so that no way round the key filter leaves a text the edit may not hold.
    setValidator(new NumberValidator([this](const QString &text) { return MayHold(text); }, this));
    GuardNumberInput(this);
    setText(TextOf(FValue, FDecimalCount));
    showAlignment();
}

void TNumberEdit::SetAlignment(Qt::Alignment value)
{
    FAlignment = value & Qt::AlignHorizontal_Mask;
    showAlignment();
}

// The platform shows a focused edit as a plain left-aligned one.
void TNumberEdit::showAlignment()
{
    setAlignment((FHasFocus ? Qt::AlignLeft : FAlignment) | Qt::AlignVCenter);
}

Montant TNumberEdit::Value() const
{
    if (text() == QLatin1String("-"))
        return {};
    return Montant::parse(text(), decimalSeparator()).value_or(Montant());
}

void TNumberEdit::SetValue(Montant value)
{
    FValue = value;
    setText(TextOf(FValue, FDecimalCount));
    update();
}

void TNumberEdit::SetDecimalCount(int value)
{
    // A count of 7 becomes 4, and -1 becomes 0.
    value = std::clamp(value, 0, MaxDecimals);
    if (value == FDecimalCount)
        return;
    FDecimalCount = value;
    setText(TextOf(FValue, FDecimalCount));
}

QString TNumberEdit::TextOf(Montant value, int decimals)
{
    return value.roundedHalfAwayFromZero(decimals).toString(decimals, QChar(), decimalSeparator());
}

bool TNumberEdit::MayHold(const QString &text) const
{
    return HoldsNumber(text, {true, FDecimalCount, FNegativeAllowed, MaxIntegerDigits});
}

void TNumberEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = AmountText(event->text());
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    // Arrows and Backspace carry no printable text and go on to the base class; a letter stops
    // here with the sign.
    if (printable && !std::all_of(typed.begin(), typed.end(), isNumberCharacter)) {
        RefusalSign::Give(this);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumberEdit::focusInEvent(QFocusEvent *event)
{
    FHasFocus = true;
    showAlignment();
    QLineEdit::focusInEvent(event);
}

void TNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // FHasFocus stays true here, so the text is neither rewritten nor realigned, and OnExit waits
    // for the real leave.
    if (FocusReturn::IsNotALeave(*event))
        return;
    FHasFocus = false;
    showAlignment();
    // Done before the signal, so that OnExit's listeners find the text already written out.
    setText(TextOf(Value(), FDecimalCount));
    emit OnExit(this);
}

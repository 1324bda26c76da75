#pragma once
// Every number a user types or pastes, in any field of the family's programs,
// is read by one rule: the comma of a French keyboard and the keypad's decimal
// key (a comma or a point by the keyboard's layout) type the program's
// separator; a pasted text loses the blanks around it and those that group its
// thousands ("1 234,5" is 1234.5); and a field never holds what would not read
// as a number, such as a second separator or a minus sign after a digit, so
// that nothing typed is later read as 0 or dropped without a word.

#include <QChar>
#include <QString>
#include <QValidator>
#include <functional>

// What an amount takes for a typed character: a comma or a point becomes the
// program's separator; any other character stays as it is.
QChar AmountCharacter(QChar typed);
// The text with each comma and point as the program's separator.
QString AmountText(QString text);
// A typed, pasted or dropped text as a number field takes it: AmountText of it,
// without the blanks around it, and without the blanks (plain or non-breaking)
// between groups of three digits. `cursor`, when given, follows the removals.
QString NumberText(QString text, int *cursor = nullptr);

// What a number field may hold while it is being typed.
struct NumberForm
{
    static constexpr int kUnlimited = -1;
    bool separator = true;           // a decimal separator may be typed
    int decimals = kUnlimited;       // digits after it
    bool negative = true;            // a minus sign, as the first character only
    int integerDigits = kUnlimited;  // digits before the separator
};

// Whether `text` (in the program's separator) is a number, or the start of one,
// of that form: digits, at most one separator, a minus sign only first.
bool HoldsNumber(const QString &text, const NumberForm &form);

// The validator of a number field: every change of its text, typed, pasted,
// dropped or undone, becomes NumberText and is refused unless `holds` takes it.
class NumberValidator : public QValidator
{
public:
    NumberValidator(std::function<bool(const QString &)> holds, QObject *parent);
    NumberValidator(const NumberForm &form, QObject *parent);
    void SetForm(const NumberForm &form);
    State validate(QString &text, int &pos) const override;

private:
    std::function<bool(const QString &)> FHolds;
};

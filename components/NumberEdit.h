#pragma once
// The one-line edit in which the programs' amounts are typed. It holds only a
// signed decimal number with at most DecimalCount decimals, shows it aligned
// to the right while it does not have the focus and writes it out again in
// full when the focus leaves ("12.5" becomes "12.50", "-" becomes "0.00").
// What is typed is read as an exact Montant, never through a double. A comma,
// typed or pasted, stands for the program's separator (DecimalComma). A paste,
// a middle-click or a drop goes in whole or not at all, and a refused key or
// text gives the refusal's sign (NumberInput).

#include "Montant.h"

#include <QLineEdit>

class TNumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    // The amount type holds four decimals: no more can be typed.
    static constexpr int MaxDecimals = Montant::kDecimals;
    // Integer digits the amount type holds whatever the digits are.
    static constexpr int MaxIntegerDigits = 14;

    explicit TNumberEdit(QWidget *parent = nullptr);

    // Placement of the text while the edit does not have the focus: left, right or centre.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);
    // The text read as a number: "-" and a text that does not read give 0.
    Montant Value() const;
    // Stores the value and shows it with DecimalCount decimals.
    void SetValue(Montant value);
    int DecimalCount() const { return FDecimalCount; }
    // Shows the value last written through SetValue with the new count (0 to MaxDecimals).
    void SetDecimalCount(int value);

    // The text of a value: rounded half away from zero to `decimals` decimals.
    static QString TextOf(Montant value, int decimals);
    // Whether a minus sign may begin the text (true at creation).
    bool NegativeAllowed() const { return FNegativeAllowed; }
    void SetNegativeAllowed(bool value) { FNegativeAllowed = value; }
    // Whether the edit may hold this text: digits, one decimal separator with
    // at most DecimalCount characters after it, and "-" only as the first
    // character where negatives are allowed. Typing, pasting and dropping all
    // pass this test.
    bool MayHold(const QString &text) const;

signals:
    void OnExit(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showAlignment();

    Qt::Alignment FAlignment = Qt::AlignRight;
    Montant FValue;
    int FDecimalCount = 0;
    bool FNegativeAllowed = true;
    bool FHasFocus = false;
};

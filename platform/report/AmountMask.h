#pragma once
// The display mask of amounts in reports ("0,.00", "### ### ### ##0.00"),
// applied to the exact amount: '0' a digit always shown, '#' a digit shown
// when significant, ',' in the integer part groups thousands, the first '.'
// is the decimal point, anything else (or text in quotes) is printed as is.
// Up to three sections separated by ';' serve positive, negative and zero
// values; with one section a negative value gets a leading '-'.
// The value is rounded to the mask's decimals half to even, the family's
// rule for formatting amounts.

#include "Montant.h"

#include <QString>
#include <vector>

class AmountMask
{
public:
    explicit AmountMask(const QString &mask = forDecimals(2));

    // The program's amount mask, `MasqueMontant`: "0,." followed by one "0"
    // per decimal of the budget's currency.
    static QString forDecimals(int decimals);

    const QString &text() const { return m_text; }
    QString format(Montant value) const;

    // Grouping and decimal characters; the family prints "1 234 567.89".
    void setThousandsSeparator(QChar c) { m_thousands = c; }
    void setDecimalSeparator(QChar c) { m_decimal = c; }

private:
    struct Token {
        enum Kind { Digit, OptionalDigit, Literal } kind;
        QString literal;
    };
    struct Section {
        QString prefix, suffix;
        std::vector<Token> integerPart, decimalPart;
        bool grouping = false;
        int decimals() const { return int(decimalPart.size()); }
    };

    static Section parseSection(const QString &pattern);
    const Section &sectionFor(Montant value, bool &withMinus) const;
    QString integerText(const Section &section, qint64 units) const;
    QString decimalText(const Section &section, qint64 fraction) const;

    QString m_text;
    std::vector<Section> m_sections;
    QChar m_thousands = u' ';
    QChar m_decimal = u'.';
};

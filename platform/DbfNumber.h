#pragma once
// Numbers of dBase files as exact decimal text. A numeric field holds text
// such as "      12.5000"; it is read and written digit by digit, never
// through a double, so that every DECIMAL(18,4) amount survives the trip.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class Montant;

struct DecimalText
{
    bool negative = false;
    QByteArray integer;    // digits, without leading zeros ("" for a zero integer part)
    QByteArray fraction;   // digits after the point, as written

    bool isZero() const;
    // "-12.5000", "0.25", "7": the digits as held, "-" only for a value other than zero.
    QString toString() const;
    // Integer part within qint64, no fraction other than zeros.
    std::optional<qint64> toInteger() const;

    static DecimalText fromInteger(qint64 value);
    static DecimalText fromMontant(const Montant &value);
};

// "[blanks][+|-]digits[.digits][blanks]" (".5" and "5." read too); with
// `allowExponent` also "1.5E+02". Nothing when the text is no such number.
std::optional<DecimalText> parseDecimalText(QByteArrayView text, bool allowExponent = false);

// Numeric order of two decimals, trailing zeros ignored: <0, 0, >0.
int compareDecimals(const DecimalText &a, const DecimalText &b);

// Why a number does not fit a field of `width` characters with `decimals`
// decimals: the value would need more decimals, or more characters.
enum class DecimalFit { Fits, TooManyDecimals, TooWide };

// The field's text: right-aligned, "." and exactly `decimals` decimals.
DecimalFit formatDecimalField(const DecimalText &value, int width, int decimals, QByteArray &text);

/*
 * Takes a number apart into sign, integer digits and fraction digits, and puts it back together,
 * without any binary floating point. parseDecimalText and the two from... functions build a
 * DecimalText; toString, toInteger, compareDecimals and formatDecimalField consume it. They share
 * one rule: the integer part has no leading zeros, so zero is an empty string there. The fraction
 * keeps its trailing zeros, and each function that must ignore them strips them itself.
 */
#include "DbfNumber.h"

#include "Montant.h"

#include <limits>

namespace {

// Beyond this an exponent cannot be a number that a dBase field holds.
constexpr int kMaxExponent = 64;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArray withoutLeadingZeros(QByteArray digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == '0')
        ++i;
    return digits.mid(i);
}

QByteArray withoutTrailingZeros(QByteArray digits)
{
    qsizetype n = digits.size();
    while (n > 0 && digits[n - 1] == '0')
        --n;
    return digits.left(n);
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == ' ')
        ++start;
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.sliced(start, end - start);
}

// Moves the decimal point of integer.fraction by `exponent` places.
std::optional<DecimalText> shifted(DecimalText value, int exponent)
{
    // The limit also bounds the zeros added below.
    if (exponent > kMaxExponent || exponent < -kMaxExponent)
        return std::nullopt;
    QByteArray digits = value.integer + value.fraction;
    // The point's place within the joined digits. "1.5E+02" gives digits "15" and point 3, so one
    // zero is appended: 150. "1.5E-02" gives point -1, so one zero goes in front and the point
    // returns to 0: fraction "015", that is 0.015.
    qsizetype point = value.integer.size() + exponent;
    if (point < 0) {
        digits.prepend(QByteArray(-point, '0'));
        point = 0;
    } else if (point > digits.size()) {
        digits.append(QByteArray(point - digits.size(), '0'));
    }
    value.integer = withoutLeadingZeros(digits.left(point));
    value.fraction = digits.mid(point);
    return value;
}

} // namespace

bool DecimalText::isZero() const
{
    return integer.isEmpty() && withoutTrailingZeros(fraction).isEmpty();
}

QString DecimalText::toString() const
{
    QString text;
    if (negative && !isZero())
        text += u'-';
    text += integer.isEmpty() ? QStringLiteral("0") : QString::fromLatin1(integer);
    if (!fraction.isEmpty())
        text += u'.' + QString::fromLatin1(fraction);
    return text;
}

std::optional<qint64> DecimalText::toInteger() const
{
    // The largest qint64 has 19 digits, so a longer integer part cannot fit.
    if (!withoutTrailingZeros(fraction).isEmpty() || integer.size() > 19)
        return std::nullopt;
    quint64 magnitude = 0;
    for (const char c : integer) {
        const quint64 digit = quint64(c - '0');
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    const quint64 limit = quint64(std::numeric_limits<qint64>::max());
    // The negative side reaches one further: 9223372036854775808 is accepted with a minus sign and
    // refused without.
    if (magnitude > limit + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

DecimalText DecimalText::fromInteger(qint64 value)
{
    DecimalText result;
    result.negative = value < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart in its own type.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    result.integer = withoutLeadingZeros(QByteArray::number(magnitude));
    return result;
}

DecimalText DecimalText::fromMontant(const Montant &value)
{
    const qint64 raw = value.raw();   // the range is symmetric: no overflow on negation
    const qint64 magnitude = raw < 0 ? -raw : raw;
    DecimalText result;
    result.negative = raw < 0;
    result.integer = withoutLeadingZeros(QByteArray::number(magnitude / Montant::kScale));
    // The remainder must be padded on the left: with a scale of 10000 and 4 decimals, raw 120500
    // gives "12" and remainder 500, which has to read "0500", not "5" tenths.
    result.fraction = QByteArray::number(magnitude % Montant::kScale).rightJustified(Montant::kDecimals, '0');
    return result;
}

std::optional<DecimalText> parseDecimalText(QByteArrayView text, bool allowExponent)
{
    const QByteArrayView body = trimmed(text);
    DecimalText value;
    qsizetype i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-'))
        value.negative = body[i++] == '-';
    const qsizetype integerStart = i;
    while (i < body.size() && isDigit(body[i]))
        ++i;
    value.integer = withoutLeadingZeros(body.sliced(integerStart, i - integerStart).toByteArray());
    bool anyDigit = i > integerStart;
    if (i < body.size() && body[i] == '.') {
        const qsizetype fractionStart = ++i;
        while (i < body.size() && isDigit(body[i]))
            ++i;
        value.fraction = body.sliced(fractionStart, i - fractionStart).toByteArray();
        anyDigit = anyDigit || i > fractionStart;
    }
    // "5." and ".5" pass, but a lone sign, a lone point or blank text holds no digit and is
    // refused.
    if (!anyDigit)
        return std::nullopt;
    if (i == body.size())
        return value;
    if (!allowExponent || (body[i] != 'e' && body[i] != 'E'))
        return std::nullopt;
    ++i;
    bool negativeExponent = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-'))
        negativeExponent = body[i++] == '-';
    const qsizetype exponentStart = i;
    int exponent = 0;
    // Stopping once the limit is passed keeps the int from overflowing. "1E99" is read whole and
    // refused by shifted; "1E999" stops with a digit left over and is refused just below.
    while (i < body.size() && isDigit(body[i]) && exponent <= kMaxExponent)
        exponent = exponent * 10 + (body[i++] - '0');
    if (i == exponentStart || i != body.size())
        return std::nullopt;
    return shifted(value, negativeExponent ? -exponent : exponent);
}

int compareDecimals(const DecimalText &a, const DecimalText &b)
{
    // A negative zero counts as zero, so "-0.00" and "0" compare equal.
    const bool aNegative = a.negative && !a.isZero();
    const bool bNegative = b.negative && !b.isZero();
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    const int sign = aNegative ? -1 : 1;
    // Without leading zeros the longer integer part is the larger: "100" beats "99". `sign` turns
    // the result round for two negative numbers.
    if (a.integer.size() != b.integer.size())
        return a.integer.size() < b.integer.size() ? -sign : sign;
    if (const int byInteger = a.integer.compare(b.integer); byInteger != 0)
        return byInteger < 0 ? -sign : sign;
    // Once trailing zeros are gone, byte order is numeric order for fractions: "5" comes after
    // "45", as 0.5 > 0.45, and "50" equals "5".
    const QByteArray aFraction = withoutTrailingZeros(a.fraction);
    const QByteArray bFraction = withoutTrailingZeros(b.fraction);
    if (const int byFraction = aFraction.compare(bFraction); byFraction != 0)
        return byFraction < 0 ? -sign : sign;
    return 0;
}

DecimalFit formatDecimalField(const DecimalText &value, int width, int decimals, QByteArray &text)
{
    QByteArray fraction = value.fraction;
    if (fraction.size() > decimals) {
        // Digits are dropped when they are zeros, not rounded: for 2 decimals, 12.3400 becomes
        // "12.34" while 12.3450 gives TooManyDecimals and leaves `text` untouched.
        if (!withoutTrailingZeros(fraction.mid(decimals)).isEmpty())
            return DecimalFit::TooManyDecimals;
        fraction.truncate(decimals);
    }
    fraction = fraction.leftJustified(decimals, '0');
    text.clear();
    if (value.negative && !value.isZero())
        text += '-';
    text += value.integer.isEmpty() ? QByteArray("0") : value.integer;
    if (decimals > 0)
        text += '.' + fraction;
    // The sign and the point count towards the width. On TooWide `text` holds the unpadded number,
    // so callers should use it just when the result is Fits.
    if (text.size() > width)
        return DecimalFit::TooWide;
    text = text.rightJustified(width, ' ');
    return DecimalFit::Fits;
}

/*
 * Does exact decimal arithmetic on amounts held as a 64-bit count of ten-thousandths, m_raw.
 * Products, sums and quotients are worked out in 128 bits, rounded by divideRounded where a
 * division is needed, and narrowed by checkedRaw, which throws when the result leaves the
 * permitted range. Text takes another path: splitDecimal isolates digits and exponent,
 * scaledInteger rounds them without passing through a double, and parse applies the sign last,
 * returning nothing where the arithmetic would throw.
 */
#include "Montant.h"

#include "VekError.h"

#include <QMetaType>
#include <cmath>
#include <ostream>

namespace {

using Wide = __int128;

// Indexed by the number of decimals given up, kDecimals - decimals, so decimals must be clamped
// before the lookup.
constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000};

[[noreturn]] void throwOutOfRange()
{
    throw ConversionError(QStringLiteral("Montant hors des limites permises"));
}

// Takes the wide value so that the test comes before the narrowing. The limits are symmetric,
// which lets toString negate m_raw without overflow.
qint64 checkedRaw(Wide value)
{
    if (value > Montant::kMaxRaw || value < -Montant::kMaxRaw)
        throwOutOfRange();
    return static_cast<qint64>(value);
}

int clampDecimals(int decimals)
{
    return qBound(0, decimals, Montant::kDecimals);
}

// numerator / denominator to the nearest integer, ties by `rule`; denominator not zero.
Wide divideRounded(Wide numerator, Wide denominator, Montant::Rounding rule)
{
    // With the sign carried by the numerator alone, the comparisons below can take the denominator
    // as positive.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    if (remainder == 0)
        return quotient;
    const Wide twice = 2 * (remainder < 0 ? -remainder : remainder);
    const bool tie = twice == denominator;
    // Division truncates toward zero, so "up" means away from zero. For -25 / 10 the quotient is
    // -2 and the remainder -5, a tie: half-even keeps -2, half-away gives -3.
    const bool up = twice > denominator
        || (tie && (rule == Montant::Rounding::HalfAwayFromZero || quotient % 2 != 0));
    if (up)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// The pieces of a number as typed: its digits without leading zeros and the power of ten
// that the last digit stands for.
struct DecimalText
{
    bool negative = false;
    QString digits;
    int exponent = 0;
};

// Exponent digits saturate at this value while being read, so a very long exponent cannot overflow
// an int.
constexpr int kExponentLimit = 100000;

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads sign, digits, separator, digits and exponent. With "." as separator, "-12.50e1" gives
// negative, digits "1250" and exponent -1. One digit on either side of the separator is enough, so
// ".5" and "5." pass but "." does not; anything left over refuses the whole text.
std::optional<DecimalText> splitDecimal(QStringView text, QChar separator)
{
    text = text.trimmed();
    DecimalText result;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        result.negative = text[i++] == u'-';
    int digitCount = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i, ++digitCount)
        result.digits += text[i];
    if (i < text.size() && text[i] == separator) {
        for (++i; i < text.size() && isAsciiDigit(text[i]); ++i, ++digitCount) {
            result.digits += text[i];
            --result.exponent;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        if (i == text.size() || !isAsciiDigit(text[i]))
            return std::nullopt;
        int exponent = 0;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i)
            exponent = qMin(kExponentLimit, exponent * 10 + text[i].digitValue());
        result.exponent += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size())
        return std::nullopt;
    // scaledInteger counts digits to detect overflow and takes an empty string for zero, so
    // leading zeros must go: "0.05" leaves "5" with exponent -2.
    while (result.digits.startsWith(u'0'))
        result.digits.remove(0, 1);
    return result;
}

// The number scaled to `decimals` places and rounded to an integer, or nothing on overflow.
std::optional<Wide> scaledInteger(const DecimalText &number, int decimals, Montant::Rounding rule)
{
    constexpr qsizetype kMaxDigits = 20; // beyond any amount, well inside 128 bits
    const QString &digits = number.digits;
    // For "12.345" at 2 decimals, the digits are 12345 and the exponent -3, so shift is -1 and
    // four digits are kept: 1234. The dropped 5 is a tie, giving 1234 half-even and 1235
    // half-away.
    const int shift = number.exponent + decimals;
    // Digits that stay left of the point once scaled; the others decide the rounding.
    const qsizetype kept = digits.size() + qMin(shift, 0);
    // A negative count means the number is below a tenth of the last place and rounds to zero. A
    // count of zero must go on, since 0.06 at 1 decimal still rounds up to 0.1.
    if (digits.isEmpty() || kept < 0)
        return Wide(0);
    // Tested before any multiplication, which bounds both loops and keeps the value within 128
    // bits whatever the exponent.
    if (kept + qMax(shift, 0) > kMaxDigits)
        return std::nullopt;

    Wide value = 0;
    for (qsizetype i = 0; i < kept; ++i)
        value = value * 10 + digits[i].digitValue();
    for (int i = 0; i < shift; ++i)
        value *= 10;
    if (kept == digits.size())
        return value;
    const int firstDropped = digits[kept].digitValue();
    // A dropped 5 is a tie only if zeros alone follow it; any other digit behind it forces
    // rounding up.
    bool restNonZero = false;
    for (qsizetype i = kept + 1; i < digits.size() && !restNonZero; ++i)
        restNonZero = digits[i] != u'0';
    const bool tie = firstDropped == 5 && !restNonZero;
    const bool up = firstDropped > 5 || (firstDropped == 5 && restNonZero)
        || (tie && (rule == Montant::Rounding::HalfAwayFromZero || value % 2 != 0));
    return up ? value + 1 : value;
}

QString groupThousands(const QString &digits, QChar separator)
{
    if (separator.isNull())
        return digits;
    QString grouped;
    // The first group takes what is left over from groups of three: seven digits give a first
    // group of 1, so 1234567 is split before indexes 1 and 4.
    const qsizetype firstGroup = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - firstGroup) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

Montant Montant::fromRaw(qint64 tenThousandths)
{
    return Montant(checkedRaw(tenThousandths));
}

Montant Montant::fromUnits(qint64 units)
{
    return Montant(checkedRaw(Wide(units) * kScale));
}

Montant Montant::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw ConversionError(QStringLiteral("Montant invalide"));
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    const double scaled = std::nearbyint(value * kScale);
    // Tested while still a double, because converting one too large for the integer type is
    // undefined; checkedRaw then applies the exact limit.
    if (std::fabs(scaled) >= 9.2233720368547758e18)
        throwOutOfRange();
    return Montant(checkedRaw(static_cast<Wide>(scaled)));
}

std::optional<Montant> Montant::parse(QStringView text, QChar decimalSeparator)
{
    return parse(text, kDecimals, Rounding::HalfEven, decimalSeparator);
}

std::optional<Montant> Montant::parse(QStringView text, int decimals, Rounding rule,
                                      QChar decimalSeparator)
{
    decimals = clampDecimals(decimals);
    const std::optional<DecimalText> number = splitDecimal(text, decimalSeparator);
    if (!number)
        return std::nullopt;
    const std::optional<Wide> scaled = scaledInteger(*number, decimals, rule);
    if (!scaled)
        return std::nullopt;
    // Brings the rounded integer back to ten-thousandths: 12.34 read at 2 decimals is 1234, then
    // 123400.
    const Wide raw = *scaled * kPowersOfTen[kDecimals - decimals];
    if (raw > kMaxRaw)
        return std::nullopt;
    return Montant(static_cast<qint64>(number->negative ? -raw : raw));
}

Montant Montant::fromSqlValue(const QVariant &value)
{
    // A NULL column gives a default amount instead of an error.
    if (value.isNull())
        return Montant();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    // Integers count whole units, not ten-thousandths: 12 becomes 12.0000.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromUnits(value.toLongLong());
    case QMetaType::ULongLong:
        // Tested before the cast to signed, where a huge value would turn negative and could slip
        // past the later check.
        if (value.toULongLong() > quint64(kMaxRaw / kScale))
            throwOutOfRange();
        return fromUnits(qint64(value.toULongLong()));
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<Montant>())
        return value.value<Montant>();
    // Other types go through their text, and text that parse refuses, an empty one included,
    // throws.
    const QString text = value.toString();
    if (const std::optional<Montant> parsed = parse(text))
        return *parsed;
    throw ConversionError(QStringLiteral("Montant illisible : \"%1\"").arg(text));
}

QString Montant::toSql() const
{
    return toString(kDecimals);
}

Montant Montant::rounded(int decimals, Rounding rule) const
{
    // Rounds to a whole number of units, then scales back. For 1.2350 at 2 decimals, 12350 / 100
    // is 123 with a tie: half-even goes to the even 124, giving 1.2400.
    const qint64 unit = kPowersOfTen[kDecimals - clampDecimals(decimals)];
    return Montant(checkedRaw(divideRounded(m_raw, unit, rule) * unit));
}

Montant Montant::roundedOnNextDecimal(int decimals, int roundUpFrom) const
{
    decimals = clampDecimals(decimals);
    // At full precision there is no next decimal to look at, and the index below would be
    // negative.
    if (decimals == kDecimals)
        return *this;
    const qint64 nextDecimalUnit = kPowersOfTen[kDecimals - decimals - 1];
    // Truncated toward zero, so the last digit keeps the sign of the value.
    Wide cut = m_raw / nextDecimalUnit;
    // Only this digit decides; those after it are already cut. At 2 decimals with roundUpFrom 5,
    // 1.2349 yields 1234, whose 4 gives 1.23, while 1.2350 yields 1235 and gives 1.24.
    const Wide lastDigit = cut % 10;
    cut -= lastDigit;
    if (lastDigit >= roundUpFrom)
        cut += 10;
    return Montant(checkedRaw(cut * nextDecimalUnit));
}

QString Montant::toString(int decimals, QChar thousandsSeparator, QChar decimalSeparator) const
{
    const int shown = qMax(0, decimals);
    // Rounding comes before the digits are cut, so truncating the fraction loses nothing, and the
    // sign is taken from the rounded value: a tiny negative amount that rounds to zero shows no
    // minus.
    const Montant value = roundedHalfEven(shown);
    const quint64 magnitude = quint64(value.m_raw < 0 ? -value.m_raw : value.m_raw);
    QString text = groupThousands(QString::number(magnitude / kScale), thousandsSeparator);
    if (shown > 0) {
        // Padded on the left to keep the place of each digit: raw 10500 has fraction "0500", shown
        // as "05" at 2 decimals. Places asked for beyond kDecimals are filled with zeros.
        QString fraction = QStringLiteral("%1").arg(magnitude % kScale, kDecimals, 10, QChar(u'0'));
        fraction.truncate(qMin(shown, kDecimals));
        text += decimalSeparator + fraction + QString(qMax(0, shown - kDecimals), u'0');
    }
    return value.m_raw < 0 ? u'-' + text : text;
}

QString Montant::toShortString() const
{
    QString text = toString(kDecimals);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Supports a single %f conversion with optional "-", width and precision, copying other text and
// turning "%%" into "%". "[%8.2f]" for 12.5 gives "[   12.50]". A second conversion or any other
// letter throws; a format with none is returned as text.
QString Montant::formatPrintf(QStringView format) const
{
    QString result;
    bool converted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            result += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const bool leftAlign = j < format.size() && format[j] == u'-';
        if (leftAlign)
            ++j;
        int width = 0;
        for (; j < format.size() && isAsciiDigit(format[j]); ++j)
            width = qMin(1000, width * 10 + format[j].digitValue());
        // As in printf, the precision is 6 when none is given, and a "." without digits means 0.
        int precision = 6;
        if (j < format.size() && format[j] == u'.') {
            precision = 0;
            for (++j; j < format.size() && isAsciiDigit(format[j]); ++j)
                precision = qMin(1000, precision * 10 + format[j].digitValue());
        }
        if (converted || j >= format.size() || format[j] != u'f')
            throw ConversionError(QStringLiteral("Format de montant invalide : \"%1\"").arg(format));
        const QString number = toString(precision);
        result += leftAlign ? number.leftJustified(width) : number.rightJustified(width);
        converted = true;
        // Leaves i on the "f", which the loop's increment then steps over.
        i = j;
    }
    return result;
}

Montant &Montant::operator+=(Montant other)
{
    // Assigned only once the check has passed, so an amount that would overflow keeps its old
    // value when this throws.
    m_raw = checkedRaw(Wide(m_raw) + other.m_raw);
    return *this;
}

Montant &Montant::operator-=(Montant other)
{
    m_raw = checkedRaw(Wide(m_raw) - other.m_raw);
    return *this;
}

Montant Montant::operator*(qint64 factor) const
{
    return Montant(checkedRaw(Wide(m_raw) * factor));
}

Montant Montant::operator*(Montant other) const
{
    // The product of two raw values carries the scale twice, so one is divided out: 1.5 × 0.25 is
    // 15000 × 2500 / 10000 = 3750, or 0.3750.
    return Montant(checkedRaw(divideRounded(Wide(m_raw) * other.m_raw, kScale, Rounding::HalfEven)));
}

Montant Montant::multipliedBy(qint64 numerator, qint64 denominator) const
{
    if (denominator == 0)
        throw ConversionError(QStringLiteral("Division par zéro"));
    // Multiplying before dividing means a single rounding, on the final result.
    return Montant(checkedRaw(divideRounded(Wide(m_raw) * numerator, denominator, Rounding::HalfEven)));
}

Montant Montant::dividedBy(Montant divisor) const
{
    if (divisor.isZero())
        throw ConversionError(QStringLiteral("Division par zéro"));
    // The ratio of two raw values has lost the scale, so it is multiplied in first: 1 / 3 is 10000
    // × 10000 / 30000, rounded to 3333, or 0.3333.
    return Montant(checkedRaw(divideRounded(Wide(m_raw) * kScale, divisor.m_raw, Rounding::HalfEven)));
}

std::ostream &operator<<(std::ostream &out, const Montant &value)
{
    return out << value.toSql().toStdString();
}

#pragma once
// The exact amount of the family: a signed 64-bit count of ten-thousandths.
// Amounts travel from the edit to the database and back in this type, never
// as binary floating point. Every operation that can leave the range throws
// ConversionError instead of wrapping.

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <iosfwd>
#include <limits>
#include <optional>

class Montant
{
public:
    static constexpr int kDecimals = 4;
    static constexpr qint64 kScale = 10000;
    // The range is symmetric so that negation and magnitude never overflow.
    static constexpr qint64 kMaxRaw = std::numeric_limits<qint64>::max();

    // How a value is brought to fewer decimals when the next digits are exactly half a unit.
    enum class Rounding {
        HalfEven,          // the currency formatting rule: 12.345 -> 12.34, 12.355 -> 12.36
        HalfAwayFromZero,  // the grid's cell reading: 0.125 -> 0.13
    };

    constexpr Montant() = default;

    // From a count of ten-thousandths.
    static Montant fromRaw(qint64 tenThousandths);
    // From whole units (12 -> 12.0000).
    static Montant fromUnits(qint64 units);
    // Legacy callers holding a computed double: x * 10000 to the nearest integer, ties to even.
    static Montant fromDouble(double value);

    // Reads "[blanks][+|-]digits[separator digits][e[+|-]digits][blanks]" (".5" and "5." read
    // too), to the nearest four-decimal value, ties to even. No group separators, no locale.
    // Nothing when the text is not a number or the value is out of range.
    static std::optional<Montant> parse(QStringView text, QChar decimalSeparator = u'.');
    // Same reading, rounded straight from the text to `decimals` (0 to 4) with `rule`, so that
    // no intermediate rounding to four decimals can move a value across a tie.
    static std::optional<Montant> parse(QStringView text, int decimals, Rounding rule,
                                        QChar decimalSeparator = u'.');

    // Value read from the database: exact decimal text (DECIMAL columns under
    // QSql::HighPrecision), an integer, or a double from a legacy query. NULL reads as 0.
    // Throws ConversionError when the value does not read as an amount.
    static Montant fromSqlValue(const QVariant &value);
    // Exact decimal text for a bound parameter or a DECIMAL(18,4) column: "-1234.5600".
    QString toSql() const;

    constexpr qint64 raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Montant abs() const { return Montant(m_raw < 0 ? -m_raw : m_raw); }

    // Rounding to `decimals` (clamped to 0..4) by the given tie rule.
    Montant rounded(int decimals, Rounding rule) const;
    Montant roundedHalfEven(int decimals) const { return rounded(decimals, Rounding::HalfEven); }
    Montant roundedHalfAwayFromZero(int decimals) const
    {
        return rounded(decimals, Rounding::HalfAwayFromZero);
    }
    // The program's rounding of computed amounts: cut to `decimals` + 1 decimals (toward zero),
    // then the last digit decides: from `roundUpFrom` upwards the value goes up a unit, below
    // it the digit is dropped. A negative value is therefore always cut toward zero.
    // `decimals` is clamped to 0..4 (4 leaves the value as it is).
    Montant roundedOnNextDecimal(int decimals, int roundUpFrom) const;

    // Text with `decimals` decimals (rounded half to even, zeros added beyond four), a
    // thousands separator when one is given; "-" only when the shown value is not zero.
    QString toString(int decimals = 2, QChar thousandsSeparator = QChar(),
                     QChar decimalSeparator = u'.') const;
    // Shortest text of the value: "1.8", "125", "-0.5".
    QString toShortString() const;
    // printf-like formatting of one "%[-][width][.precision]f" conversion with literal text
    // around it ("%15.2f" -> "          12.34"). Throws ConversionError on another format.
    QString formatPrintf(QStringView format) const;

    Montant operator-() const { return Montant(-m_raw); }
    Montant &operator+=(Montant other);
    Montant &operator-=(Montant other);
    friend Montant operator+(Montant a, Montant b) { return a += b; }
    friend Montant operator-(Montant a, Montant b) { return a -= b; }
    // Exact product by a whole number.
    Montant operator*(qint64 factor) const;
    // Product of two amounts (a rate held as an amount, for instance), ties to even at four decimals.
    Montant operator*(Montant other) const;
    // this x numerator / denominator with an exact intermediate, ties to even at four decimals.
    Montant multipliedBy(qint64 numerator, qint64 denominator) const;
    // this / divisor to four decimals, ties to even.
    Montant dividedBy(Montant divisor) const;

    friend constexpr auto operator<=>(Montant, Montant) = default;
    friend constexpr bool operator==(Montant, Montant) = default;

private:
    constexpr explicit Montant(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

// For test output and debugging: the exact decimal text.
std::ostream &operator<<(std::ostream &out, const Montant &value);

Q_DECLARE_METATYPE(Montant)

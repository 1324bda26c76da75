/*
 * Checks Montant, an amount kept as a whole number of ten-thousandths in 64 bits, from reading
 * text and database values through rounding and arithmetic to formatted output. Most expected
 * amounts are written as text and turned into a Montant by a small helper, so the other tests lean
 * on parsing being right. Tables of cases drive parsing and the rounding rules. Results outside
 * the range are expected to raise ConversionError, whereas parse answers bad text with an empty
 * optional.
 */
#include "Montant.h"
#include "VekError.h"

#include <gtest/gtest.h>

namespace {

// Turns a literal of a test into an amount. A text that does not parse throws, so a slip in a
// table shows as an error naming that text and not as a read from an empty optional.
Montant m(const char *text)
{
    const std::optional<Montant> value = Montant::parse(QString::fromLatin1(text));
    if (!value)
        throw std::invalid_argument(text);
    return *value;
}

// The largest raw value, 9223372036854775807, stands for 922337203685477.5807. The range is
// symmetric, so its negative is the smallest amount.
constexpr qint64 kMax = Montant::kMaxRaw;

struct ParseCase
{
    const char *text;
    // In ten-thousandths, so 12.345 is 123450. No value means that the text must be refused.
    std::optional<qint64> raw;
};

class MontantParse : public testing::TestWithParam<ParseCase> {};

TEST_P(MontantParse, ReadsExactlyOrRefuses)
{
    const ParseCase &c = GetParam();
    // UTF-8 is needed here for the full-width digits in the table, which must not pass as digits.
    const std::optional<Montant> value = Montant::parse(QString::fromUtf8(c.text));
    // Stops the case when only one side has a value, so the comparison below never reads an empty
    // optional.
    ASSERT_EQ(value.has_value(), c.raw.has_value()) << c.text;
    if (value) {
        EXPECT_EQ(value->raw(), *c.raw) << c.text;
    }
}

// Ties are seen in ten-thousandths: 0.00015 is 1.5 and goes to 2, 0.00025 is 2.5 and also goes to
// 2, but 0.000250001 is past the tie and goes to 3. An exponent may be huge as long as the value
// fits: 1e-100000 is simply 0. The texts ending in 5808 are one ten-thousandth outside the range.
INSTANTIATE_TEST_SUITE_P(Texts, MontantParse, testing::Values(
    ParseCase{"12", 120000}, ParseCase{"12.345", 123450}, ParseCase{"-0.5", -5000},
    ParseCase{".5", 5000}, ParseCase{"5.", 50000}, ParseCase{"  7.25 ", 72500},
    ParseCase{"+3", 30000}, ParseCase{"-0", 0}, ParseCase{"0000000000000000000000001", 10000},
    // Beyond four decimals: to the nearest ten-thousandth, ties to even.
    ParseCase{"0.00005", 0}, ParseCase{"0.00015", 2}, ParseCase{"0.00025", 2},
    ParseCase{"0.000250001", 3}, ParseCase{"-0.00015", -2}, ParseCase{"2.00599999", 20060},
    ParseCase{"0.0000000000000000000000000001", 0},
    ParseCase{"1e3", 10000000}, ParseCase{"1.5E-2", 150}, ParseCase{"1e-100000", 0},
    ParseCase{"0e999999", 0},
    ParseCase{"922337203685477.5807", kMax}, ParseCase{"-922337203685477.5807", -kMax},
    ParseCase{"922337203685477.5808", std::nullopt}, ParseCase{"-922337203685477.5808", std::nullopt},
    ParseCase{"99999999999999999999999", std::nullopt}, ParseCase{"1e20", std::nullopt},
    ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt}, ParseCase{".", std::nullopt},
    ParseCase{"-", std::nullopt}, ParseCase{"abc", std::nullopt}, ParseCase{"1,5", std::nullopt},
    ParseCase{"1 000", std::nullopt}, ParseCase{"1e", std::nullopt}, ParseCase{"12.3.4", std::nullopt},
    ParseCase{"0x10", std::nullopt}, ParseCase{"--1", std::nullopt}, ParseCase{"１２", std::nullopt}));

TEST(Montant, ParseUsesTheSeparatorGiven)
{
    // The separator given replaces the point and is not added to it, so 1.5 is then refused.
    EXPECT_EQ(Montant::parse(u"1,5", u',')->raw(), 15000);
    EXPECT_FALSE(Montant::parse(u"1.5", u','));
}

TEST(Montant, ParseRoundsStraightFromTheText)
{
    using R = Montant::Rounding;
    // 0.125 is 12.5 hundredths, an exact tie: away from zero gives 13, to even gives 12. The sign
    // does not change the size of the result.
    EXPECT_EQ(*Montant::parse(u"0.125", 2, R::HalfAwayFromZero), m("0.13"));
    EXPECT_EQ(*Montant::parse(u"-0.125", 2, R::HalfAwayFromZero), m("-0.13"));
    EXPECT_EQ(*Montant::parse(u"0.125", 2, R::HalfEven), m("0.12"));
    EXPECT_EQ(*Montant::parse(u"12.6", 0, R::HalfAwayFromZero), m("13"));
    // 0.12499 would become the tie 0.1250 if it were first taken to four decimals.
    EXPECT_EQ(*Montant::parse(u"0.12499", 2, R::HalfAwayFromZero), m("0.12"));
}

TEST(Montant, SqlTextIsExactWithFourDecimals)
{
    EXPECT_EQ(m("-1234.56").toSql(), "-1234.5600");
    EXPECT_EQ(Montant().toSql(), "0.0000");
    EXPECT_EQ(Montant::fromRaw(kMax).toSql(), "922337203685477.5807");
    EXPECT_EQ(Montant::fromRaw(-kMax).toSql(), "-922337203685477.5807");
}

TEST(Montant, ReadsWhatTheDatabaseGives)
{
    // Text and bytes are read exactly, and NULL counts as zero. A double is rounded to the nearest
    // ten-thousandth, so 0.1 becomes exactly 1000 of them.
    EXPECT_EQ(Montant::fromSqlValue(QVariant(QStringLiteral("1234.5600"))), m("1234.56"));
    EXPECT_EQ(Montant::fromSqlValue(QVariant(QByteArray("-0.0100"))), m("-0.01"));
    EXPECT_EQ(Montant::fromSqlValue(QVariant()), Montant());
    EXPECT_EQ(Montant::fromSqlValue(QVariant(12)), m("12"));
    EXPECT_EQ(Montant::fromSqlValue(QVariant(0.1)), m("0.1"));
    EXPECT_EQ(Montant::fromSqlValue(QVariant::fromValue(m("7.5"))), m("7.5"));
    EXPECT_THROW(Montant::fromSqlValue(QVariant(QStringLiteral("douze"))), ConversionError);
    // Two to the power 62 fits in 64 bits, but not once it is counted in ten-thousandths.
    EXPECT_THROW(Montant::fromSqlValue(QVariant(qlonglong(1) << 62)), ConversionError);
}

TEST(Montant, FromDoubleRoundsTiesToEven)
{
    // The double lies just below 2.006; cutting it off would give 20059.
    EXPECT_EQ(Montant::fromDouble(2.006).raw(), 20060); // 2.00599999999999978...
    EXPECT_EQ(Montant::fromDouble(0.015).raw(), 150);
    EXPECT_EQ(Montant::fromDouble(0.00025).raw(), 2);    // exactly 2.5 ten-thousandths
    // This is -12.5 ten-thousandths, and the even neighbour is -12.
    EXPECT_EQ(Montant::fromDouble(-0.00125).raw(), -12);
    EXPECT_THROW(Montant::fromDouble(1e300), ConversionError);
    EXPECT_THROW(Montant::fromDouble(std::nan("")), ConversionError);
}

struct RoundCase
{
    const char *value;
    int decimals;
    const char *halfEven;
    const char *halfAway;
};

class MontantRound : public testing::TestWithParam<RoundCase> {};

TEST_P(MontantRound, FollowsEachTieRule)
{
    const RoundCase &c = GetParam();
    EXPECT_EQ(m(c.value).roundedHalfEven(c.decimals), m(c.halfEven)) << c.value;
    EXPECT_EQ(m(c.value).roundedHalfAwayFromZero(c.decimals), m(c.halfAway)) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, MontantRound, testing::Values(
    RoundCase{"12.345", 2, "12.34", "12.35"}, RoundCase{"12.355", 2, "12.36", "12.36"},
    RoundCase{"0.015", 2, "0.02", "0.02"}, RoundCase{"0.025", 2, "0.02", "0.03"},
    RoundCase{"0.125", 2, "0.12", "0.13"}, RoundCase{"-0.125", 2, "-0.12", "-0.13"},
    RoundCase{"-12.345", 2, "-12.34", "-12.35"}, RoundCase{"12.3449", 2, "12.34", "12.34"},
    RoundCase{"2.5", 0, "2", "3"}, RoundCase{"3.5", 0, "4", "4"}, RoundCase{"-2.5", 0, "-2", "-3"},
    RoundCase{"12.6", 0, "13", "13"}, RoundCase{"1.2345", 4, "1.2345", "1.2345"},
    RoundCase{"1.2345", 9, "1.2345", "1.2345"}));

struct NextDecimalCase
{
    int decimals;
    const char *value;
    const char *upFromSix;   // Arrondi, and the grid's rounding for computed columns
    const char *upFromFive;  // the grid's rounding without ArrondiPrepa
};

class MontantNextDecimal : public testing::TestWithParam<NextDecimalCase> {};

TEST_P(MontantNextDecimal, LooksOnlyAtTheNextDecimal)
{
    const NextDecimalCase &c = GetParam();
    EXPECT_EQ(m(c.value).roundedOnNextDecimal(c.decimals, 6), m(c.upFromSix)) << c.value;
    EXPECT_EQ(m(c.value).roundedOnNextDecimal(c.decimals, 5), m(c.upFromFive)) << c.value;
}

// To two decimals, 1.2359 is judged by its third decimal, 5, and the 9 behind it is ignored: a
// threshold of 6 leaves 1.23, a threshold of 5 gives 1.24. The negative amounts just lose their
// extra decimals, so -1.239 gives -1.23. In 0.996 the step up carries into the units.
INSTANTIATE_TEST_SUITE_P(Values, MontantNextDecimal, testing::Values(
    NextDecimalCase{2, "1.235", "1.23", "1.24"}, NextDecimalCase{2, "1.236", "1.24", "1.24"},
    NextDecimalCase{2, "1.2359", "1.23", "1.24"}, NextDecimalCase{2, "1.2349", "1.23", "1.23"},
    NextDecimalCase{2, "-1.237", "-1.23", "-1.23"}, NextDecimalCase{2, "-1.239", "-1.23", "-1.23"},
    NextDecimalCase{2, "0.0049", "0", "0"}, NextDecimalCase{2, "7.035", "7.03", "7.04"},
    NextDecimalCase{2, "0.996", "1", "1"},
    NextDecimalCase{0, "1.5", "1", "2"}, NextDecimalCase{0, "1.59", "1", "2"},
    NextDecimalCase{0, "1.6", "2", "2"}, NextDecimalCase{0, "-1.9", "-1", "-1"},
    NextDecimalCase{3, "1.2346", "1.235", "1.235"}, NextDecimalCase{4, "1.2346", "1.2346", "1.2346"},
    NextDecimalCase{7, "1.2346", "1.2346", "1.2346"}));

TEST(Montant, RoundingUpAtTheTopOfTheRangeIsRefused)
{
    // The largest amount ends in ...477.5807: to three decimals it would go up past the range.
    EXPECT_THROW(Montant::fromRaw(kMax).roundedHalfEven(3), ConversionError);
    // The fourth decimal is 7, so this rule goes up as well.
    EXPECT_THROW(Montant::fromRaw(kMax).roundedOnNextDecimal(3, 6), ConversionError);
    // To two decimals the amount goes down, from .5807 to .58, and so stays in range.
    EXPECT_EQ(Montant::fromRaw(kMax).roundedHalfEven(2).raw(), kMax - 7);
}

TEST(Montant, FormatsWithDecimalsAndGroups)
{
    // Formatting rounds ties to even, so 12.345 loses its 5 while 0.015 goes up to 0.02. An amount
    // that rounds to zero also loses its minus sign.
    EXPECT_EQ(m("12.345").toString(2), "12.34");
    EXPECT_EQ(m("0.015").toString(2), "0.02");
    EXPECT_EQ(m("-0.001").toString(2), "0.00");
    EXPECT_EQ(m("-1.5").toString(0), "-2");
    EXPECT_EQ(m("1.5").toString(6), "1.500000");
    // The second argument separates groups of three digits and the third one replaces the decimal
    // point. Without a second argument there are no groups.
    EXPECT_EQ(m("1234567.891").toString(2, u' '), "1 234 567.89");
    EXPECT_EQ(m("-1000").toString(2, u' ', u','), "-1 000,00");
    EXPECT_EQ(m("999.99").toString(2, u' '), "999.99");
    EXPECT_EQ(m("100000").toString(0, u'.'), "100.000");
}

TEST(Montant, ShortTextDropsTrailingZeros)
{
    EXPECT_EQ(m("1.8").toShortString(), "1.8");
    // When no decimals are left, the point goes too, but the zeros of a whole number such as 100
    // are not decimals.
    EXPECT_EQ(m("125").toShortString(), "125");
    EXPECT_EQ(m("-0.5").toShortString(), "-0.5");
    EXPECT_EQ(Montant().toShortString(), "0");
}

TEST(Montant, FormatsLikePrintf)
{
    // The five characters of 12.34 are filled up with ten spaces on the left to the width of 15; a
    // minus sign in the format puts the spaces on the right. Ties go to even here too, so 12.5
    // becomes 12.
    EXPECT_EQ(m("12.345").formatPrintf(u"%15.2f"), "          12.34");
    EXPECT_EQ(m("12.5").formatPrintf(u"%15.0f"), "             12");
    EXPECT_EQ(m("1.5").formatPrintf(u"[%-6.1f]"), "[1.5   ]");
    EXPECT_EQ(m("1.5").formatPrintf(u"%%%f"), "%1.500000");
    // The format must hold a single f conversion: another kind is refused, and so is a second one.
    EXPECT_THROW(m("1").formatPrintf(u"%d"), ConversionError);
    EXPECT_THROW(m("1").formatPrintf(u"%.2f %.2f"), ConversionError);
}

TEST(Montant, ArithmeticIsExactAndRefusesOverflow)
{
    // The sum is 1000 plus 2000 ten-thousandths, which is exact; the same sum in doubles is not
    // 0.3.
    EXPECT_EQ(m("0.1") + m("0.2"), m("0.3"));
    EXPECT_EQ(m("1") - m("2.5"), m("-1.5"));
    EXPECT_EQ(-m("3"), m("-3"));
    EXPECT_EQ(m("2.345") * 3, m("7.035"));
    EXPECT_LT(m("-1"), m("0.0001"));
    EXPECT_THROW(Montant::fromRaw(kMax) + Montant::fromRaw(1), ConversionError);
    EXPECT_THROW(Montant::fromRaw(-kMax) - Montant::fromRaw(1), ConversionError);
    // The smallest 64-bit number has no positive counterpart, so it is left out of the symmetric
    // range.
    EXPECT_THROW(Montant::fromRaw(std::numeric_limits<qint64>::min()), ConversionError);
    EXPECT_THROW(m("1000000000000") * 10000, ConversionError);
    EXPECT_THROW(Montant::fromUnits(kMax), ConversionError);
}

TEST(Montant, ProductsAndQuotientsRoundTiesToEven)
{
    EXPECT_EQ(m("2.345") * m("3"), m("7.035"));
    // Half a ten-thousandth is a tie and goes to the even 0. In the next line the product is 1.5
    // ten-thousandths and goes to 2.
    EXPECT_EQ(m("0.0001") * m("0.5"), m("0"));
    EXPECT_EQ(m("0.0003") * m("0.5"), m("0.0002"));
    EXPECT_EQ(m("-0.0003") * m("0.5"), m("-0.0002"));
    EXPECT_EQ(m("1000") * m("12.5"), m("12500"));
    // Multiplies by 15 and divides by 100 in one step, giving 15 percent of 12.
    EXPECT_EQ(m("12").multipliedBy(15, 100), m("1.8"));
    // Three times the largest raw value exceeds 64 bits although the final result fits, so the
    // product needs a wider intermediate.
    EXPECT_EQ(Montant::fromRaw(kMax).multipliedBy(3, 3), Montant::fromRaw(kMax));
    EXPECT_EQ(m("10").dividedBy(m("3")), m("3.3333"));
    EXPECT_EQ(m("2").dividedBy(m("-3")), m("-0.6667"));
    // A zero divisor is refused, both as an amount and as the second argument of multipliedBy.
    EXPECT_THROW(m("1").dividedBy(Montant()), ConversionError);
    EXPECT_THROW(m("1").multipliedBy(1, 0), ConversionError);
    EXPECT_THROW(Montant::fromRaw(kMax) * m("2"), ConversionError);
}

} // namespace

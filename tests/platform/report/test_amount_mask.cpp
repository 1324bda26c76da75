// The amount mask of reports, applied to exact amounts.
#include "AmountMask.h"

#include <gtest/gtest.h>

namespace {

// Checks how a report mask turns an exact amount into text. Each case carries a mask, an amount
// and the expected text as UTF-8 literals; the parameterised test parses the amount, formats it
// and compares. Separate tests cover the mask built for a number of decimals and the choice of
// separators.
struct MaskCase
{
    const char *mask;
    const char *amount;
    const char *expected;
};

class AmountMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(AmountMaskTest, FormatsTheExactAmount)
{
    const MaskCase &c = GetParam();
    // Parsed from text, so no binary rounding comes before the mask's own.
    const Montant value = Montant::parse(QString::fromUtf8(c.amount)).value();
    EXPECT_EQ(AmountMask(QString::fromUtf8(c.mask)).format(value), QString::fromUtf8(c.expected))
        << c.mask << " " << c.amount;
}

// Rounding comes before the rest: 999.999 becomes 1000.00 and gains a group, and 0.001 becomes
// zero and takes the third section, "zéro". The second section formats negative amounts and
// supplies their parentheses in place of the minus.
INSTANTIATE_TEST_SUITE_P(
    Masks, AmountMaskTest,
    testing::Values(
        // The program's mask, MasqueMontant, for 2, 0, 3 and 4 decimals.
        MaskCase{"0,.00", "1234567.891", "1 234 567.89"},
        MaskCase{"0,.00", "-1234.5", "-1 234.50"},
        MaskCase{"0,.00", "0", "0.00"},
        MaskCase{"0,.00", "999.999", "1 000.00"},
        MaskCase{"0,.00", "12.345", "12.34"},          // half to even
        MaskCase{"0,.00", "12.355", "12.36"},
        MaskCase{"0,.00", "-0.004", "0.00"},           // no minus on a shown zero
        MaskCase{"0,.", "1234.5", "1 234"},
        MaskCase{"0,.", "1235.5", "1 236"},
        MaskCase{"0,.000", "12.3456", "12.346"},
        MaskCase{"0,.0000", "-1.2345", "-1.2345"},
        MaskCase{"0,.000000", "1.5", "1.500000"},      // beyond the amount's four decimals
        MaskCase{"0,.00", "922337203685477.5807", "922 337 203 685 477.58"},
        // The layouts' own mask, its blanks printed only between digits.
        MaskCase{"### ### ### ##0.00", "1234.5", "1 234.50"},
        MaskCase{"### ### ### ##0.00", "0.5", "0.50"},
        MaskCase{"### ### ### ##0.00", "123456789012.34", "123 456 789 012.34"},
        MaskCase{"### ### ### ##0.00", "-1234.5", "-1 234.50"},
        // Sections, optional decimals, literal text.
        MaskCase{"#,##0.00;(#,##0.00);'zéro'", "-1234.5", "(1 234.50)"},
        MaskCase{"#,##0.00;(#,##0.00);'zéro'", "0.001", "zéro"},
        MaskCase{"#,##0.00;(#,##0.00);'zéro'", "12", "12.00"},
        MaskCase{"0.00 €", "12", "12.00 €"},
        MaskCase{"0.##", "12.5", "12.5"},
        MaskCase{"0.##", "12", "12"},
        MaskCase{"#.00", "0.25", ".25"},
        MaskCase{"00000", "42", "00042"}));

TEST(AmountMask, ProgramMaskHasOneZeroPerDecimal)
{
    EXPECT_EQ(AmountMask::forDecimals(2), QStringLiteral("0,.00"));
    // The point stays in the mask even without decimals, but is not printed: "0,." gives "1 234"
    // for 1234.5.
    EXPECT_EQ(AmountMask::forDecimals(0), QStringLiteral("0,."));
    EXPECT_EQ(AmountMask::forDecimals(4), QStringLiteral("0,.0000"));
}

TEST(AmountMask, SeparatorsCanBeChosen)
{
    // The mask keeps its own comma and point whatever separators are chosen; the setters change
    // just the printed characters.
    AmountMask mask(QStringLiteral("0,.00"));
    mask.setThousandsSeparator(u'.');
    mask.setDecimalSeparator(u',');
    EXPECT_EQ(mask.format(Montant::parse(u"1234567.5").value()), QStringLiteral("1.234.567,50"));
}

} // namespace

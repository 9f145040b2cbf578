/*
 * Checks money held as a signed 64-bit count of ten-thousandths, so 13.2 is 132000 units. Numbers
 * enter through fromNumber, which multiplies by 10000, through fromScaled, which takes a figure
 * already in units, or through fromUnits, which takes the count as it is. Inexact results are
 * rounded half to even. Operations that can leave the range return an optional, and the tests
 * expect it empty on overflow or on division by zero.
 */
#include "core/Currency.h"

#include <gtest/gtest.h>
#include <limits>

using core::Currency;

namespace {

// A failed conversion is recorded and then read as 0, so the remaining checks of the calling test
// still run.
std::int64_t unitsOf(long double value)
{
    const auto money = Currency::fromNumber(value);
    EXPECT_TRUE(money.has_value()) << static_cast<double>(value);
    return money ? money->units() : 0;
}

} // namespace

// The scaled figure is already in ten-thousandths: 1.5 means one and a half units, not an amount
// of 1.5.
struct ScaledCase {
    long double scaled;
    std::int64_t expected;
};

class CurrencyRounding : public ::testing::TestWithParam<ScaledCase> { };

// Exact ties at several magnitudes go to the even neighbour, on both signs.
TEST_P(CurrencyRounding, TiesGoToEven)
{
    const auto money = Currency::fromScaled(GetParam().scaled);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->units(), GetParam().expected);
}

// 4503599627370496 is 2^52, from where a double no longer holds halves, so the tie just above it
// needs the wider long double. The last two cases are no ties: they lie just beside one and must
// go to the nearer neighbour, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Ties, CurrencyRounding,
    ::testing::Values(ScaledCase { 0.5L, 0 }, ScaledCase { 1.5L, 2 }, ScaledCase { 2.5L, 2 }, ScaledCase { -0.5L, 0 },
        ScaledCase { -1.5L, -2 }, ScaledCase { -2.5L, -2 }, ScaledCase { 1234567.5L, 1234568 },
        ScaledCase { 1234568.5L, 1234568 }, ScaledCase { 4503599627370495.5L, 4503599627370496 },
        ScaledCase { 4503599627370496.5L, 4503599627370496 }, ScaledCase { 0.5000001L, 1 },
        ScaledCase { 2.4999999L, 2 }));

TEST(Currency, ConversionMultipliesByTenThousand)
{
    EXPECT_EQ(unitsOf(15), 150000);
    EXPECT_EQ(unitsOf(13.2L), 132000);
    EXPECT_EQ(unitsOf(-0.0001L), -1);
    EXPECT_EQ(unitsOf(0.00005L), 0); // the tie, seen through extended precision, below half
    EXPECT_EQ(unitsOf(0.00015L), 2);
}

TEST(Currency, TaxOfTinySubtotalsRoundsOnceToEven)
{
    // 0.0001 at 50 % is half a ten-thousandth: the tie goes to 0; 0.0003 gives 1.5 → 2.
    const auto tax
        = [](std::int64_t subtotalUnits) { return Currency::fromUnits(subtotalUnits).scaledBy(50.0L / 100.0L); };
    EXPECT_EQ(tax(1)->units(), 0);
    EXPECT_EQ(tax(3)->units(), 2);
    EXPECT_EQ(tax(-3)->units(), -2);
    EXPECT_EQ(Currency::fromUnits(1200000).scaledBy(11.0L / 100.0L)->units(), 132000); // 120 at 11 %
}

TEST(Currency, ExactProductsAndQuotients)
{
    const Currency price = *Currency::fromNumber(15);
    const Currency qty = *Currency::fromNumber(8);
    // Multiplying two unit counts scales by 10000 twice, so one factor is divided out again:
    // 150000 × 80000 / 10000 = 1200000 units, which is 120.
    EXPECT_EQ(price.times(qty)->toString(), QStringLiteral("120"));
    EXPECT_EQ(Currency::fromUnits(1).times(Currency::fromUnits(5000))->units(), 0); // 0.00005 → 0
    EXPECT_EQ(Currency::fromUnits(3).times(Currency::fromUnits(5000))->units(), 2); // 0.00015 → 0.0002
    EXPECT_EQ(Currency::fromUnits(10000).dividedBy(Currency::fromUnits(30000))->units(), 3333);
    EXPECT_EQ(Currency::fromUnits(-10000).dividedBy(Currency::fromUnits(-30000))->units(), 3333);
    EXPECT_EQ(Currency::fromUnits(1).dividedBy(Currency::fromUnits(20000))->units(), 0); // 0.00005 → 0
    // 3 × 10000 / -20000 is -1.5 units, a tie that goes to the even -2.
    EXPECT_EQ(Currency::fromUnits(3).dividedBy(Currency::fromUnits(-20000))->units(), -2);
    // A default-constructed amount is zero, so this is the division by zero.
    EXPECT_FALSE(Currency::fromUnits(1).dividedBy(Currency()));
}

TEST(Currency, OverflowIsReportedNeverWrapped)
{
    EXPECT_FALSE(Currency::max().plus(Currency::fromUnits(1)));
    EXPECT_FALSE(Currency::min().minus(Currency::fromUnits(1)));
    EXPECT_EQ(Currency::max().minus(Currency::fromUnits(1))->units(), INT64_MAX - 1);
    EXPECT_FALSE(Currency::max().times(*Currency::fromNumber(2)));
    EXPECT_FALSE(Currency::max().scaledBy(1.5L));
    EXPECT_FALSE(Currency::fromNumber(1e15L)); // 1e19 ten-thousandths > 2^63
    // 9e14 becomes 9e18 units, still below 2^63, which is about 9.22e18.
    EXPECT_TRUE(Currency::fromNumber(9e14L));
    EXPECT_FALSE(Currency::fromNumber(std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(Currency::fromNumber(std::numeric_limits<long double>::quiet_NaN()));
    // The range is lopsided: 2^63 is one past the largest count and is refused, while -2^63 on the
    // next line is exactly the smallest and must be accepted.
    EXPECT_FALSE(Currency::fromScaled(9223372036854775808.0L));
    EXPECT_EQ(Currency::fromScaled(-9223372036854775808.0L)->units(), INT64_MIN);
}

TEST(Currency, TextHasAtMostFourDecimals)
{
    EXPECT_EQ(Currency::fromUnits(133200).toString(), QStringLiteral("13.32"));
    EXPECT_EQ(Currency::fromUnits(-1).toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Currency().toString(), QStringLiteral("0"));
    // The smallest count has no positive counterpart in 64 bits, so text built by simply negating
    // the units would overflow here.
    EXPECT_EQ(Currency::min().toString(), QStringLiteral("-922337203685477.5808"));
}

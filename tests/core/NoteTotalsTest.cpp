// The totals rule the screen shows and the backend stores: line totals rounded once, tax
// ties to even, and an overflow anywhere refused rather than turned into a figure.
#include "core/NoteTotals.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using core::Currency;
using core::NoteTotals;
using core::Quantity;

namespace {

// Two tables of cases run NoteTotals::line and NoteTotals::header, and each row gives its inputs
// as plain numbers and its expected figures as decimal text. Comparing text rather than doubles
// makes a difference in the last decimal fail. An empty expected string marks a row that must be
// refused, so refusals and results share one test body. A last test covers the header overload
// that takes an already summed subtotal.
Currency Money(long double value)
{
    return *Currency::fromNumber(value);
}

Quantity Qty(long double value)
{
    // The result is dereferenced at once, so a case may only use numbers that Quantity can hold;
    // the range ends come from max() and min() instead.
    return *Quantity::fromNumber(value);
}

struct LineCase {
    const char* name;
    Quantity received;
    Quantity rejected;
    long double price;
    double rate;
    // Empty when the line must be refused.
    const char* accepted;
    // Not read for a refused line, because the test returns before comparing it.
    const char* total;
};

class NoteLineTotals : public ::testing::TestWithParam<LineCase> { };

TEST_P(NoteLineTotals, AcceptedQuantityAndTotal)
{
    const LineCase& c = GetParam();
    const std::optional<NoteTotals::Line> line = NoteTotals::line(c.received, c.rejected, Money(c.price), c.rate);
    // Looks at the first character only: an empty expected string means that no line may come
    // back. Being fatal, it also guarantees that a missing line below is an expected refusal.
    ASSERT_EQ(line.has_value(), *c.accepted != '\0');
    if (!line)
        return;
    EXPECT_EQ(line->qtyAccepted.toString(), QLatin1String(c.accepted));
    EXPECT_EQ(line->total.toString(), QLatin1String(c.total));
}

// RateConverts traces as 2 × 1.25 = 2.5, times 15500.5 = 38751.25. More rejected than received is
// no refusal: 2 − 5 gives −3 and a total of −30. Only a result out of range is refused.
INSTANTIATE_TEST_SUITE_P(Cases, NoteLineTotals,
    ::testing::Values(LineCase { "Plain", Qty(10), Qty(2), 15, 1, "8", "120" },
        LineCase { "RateConverts", Qty(2), Qty(0), 1.25L, 15500.5, "2", "38751.25" },
        LineCase { "MoreRejectedThanReceived", Qty(2), Qty(5), 10, 1, "-3", "-30" },
        LineCase { "NoRateNoTotal", Qty(10), Qty(2), 15, 0, "8", "0" },
        // The product is rounded once: 0.00005 × 1 is the tie 0.5 ten-thousandths, to even 0.
        LineCase { "ProductRoundedOnceToEven", Qty(0.5L), Qty(0), 0.0001L, 1, "0.5", "0" },
        // Exact decimals: 0.4 − 0.3 is 0.1 (in doubles a little more), and 0.1 × 0.0005 the
        // tie 0.5 ten-thousandths, to even 0.
        LineCase { "AcceptedExactBeforeTheProduct", Qty(0.4L), Qty(0.3L), 0.0005L, 1, "0.1", "0" },
        LineCase { "TotalPastTheMoneyRange", Qty(1000), Qty(0), 1e12L, 1, "", "" },
        LineCase { "AcceptedPastTheQuantityRange", Quantity::max(), Quantity::min(), 0, 1, "", "" }),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct HeaderCase {
    const char* name;
    std::vector<long double> lineTotals;
    double vatPercent;
    // Empty subTotal when the note must be refused.
    const char* subTotal;
    const char* vat;
    const char* grandTotal;
};

class NoteHeaderTotals : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(NoteHeaderTotals, SubtotalTaxAndGrandTotal)
{
    const HeaderCase& c = GetParam();
    std::vector<Currency> totals;
    for (const long double total : c.lineTotals)
        totals.push_back(Money(total));
    // The lines are summed inside header, so an overflow of the sum has to surface here as an
    // empty result.
    const std::optional<NoteTotals::Header> header = NoteTotals::header(totals, c.vatPercent);
    ASSERT_EQ(header.has_value(), *c.subTotal != '\0');
    if (!header)
        return;
    EXPECT_EQ(header->subTotal.toString(), QLatin1String(c.subTotal));
    EXPECT_EQ(header->vatValue.toString(), QLatin1String(c.vat));
    EXPECT_EQ(header->grandTotal.toString(), QLatin1String(c.grandTotal));
}

// Tax on 0.0003 at 50 % is 1.5 ten-thousandths, a tie that goes to the even 2, hence 0.0002. The
// last three rows each overflow one step later: the sum, then the tax (200 % of 5e14), then
// subtotal plus tax, where each part alone still fits.
INSTANTIATE_TEST_SUITE_P(Cases, NoteHeaderTotals,
    ::testing::Values(HeaderCase { "OneLine", { 120 }, 11, "120", "13.2", "133.2" },
        HeaderCase { "NoLinesNoTax", {}, 11, "0", "0", "0" },
        HeaderCase { "LinesAddUp", { 120, 0.0001L }, 11, "120.0001", "13.2", "133.2001" },
        HeaderCase { "ZeroSubtotalNoTax", { 10, -10 }, 11, "0", "0", "0" },
        HeaderCase { "TaxTieGoesToEvenZero", { 0.0001L }, 50, "0.0001", "0", "0.0001" },
        HeaderCase { "TaxTieGoesToEvenTwo", { 0.0003L }, 50, "0.0003", "0.0002", "0.0005" },
        HeaderCase { "NegativeLines", { -30 }, 10, "-30", "-3", "-33" },
        HeaderCase { "SumPastTheMoneyRange", { 500000000000000, 500000000000000 }, 0, "", "", "" },
        HeaderCase { "TaxPastTheMoneyRange", { 500000000000000 }, 200, "", "", "" },
        HeaderCase { "GrandTotalPastTheMoneyRange", { 500000000000000 }, 100, "", "", "" }),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(NoteHeaderTotalsFromASum, AnOverflowedSumGivesNoHeader)
{
    // An empty sum stands for one that overflowed and must not count as zero, which would give a
    // valid header of zeros.
    EXPECT_FALSE(NoteTotals::header(std::optional<Currency>(), 11));
    const auto header = NoteTotals::header(std::optional<Currency>(Money(120)), 11);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->grandTotal.toString(), QStringLiteral("133.2"));
}

} // namespace

/*
 * Computes the accepted quantity, line total and header amounts of a note, passing an empty result
 * from one step straight back to the caller.
 */
#include "core/NoteTotals.h"

namespace core {

// With 10 received, 2 rejected, price 1.5 and rate 2, the count is 80000 × 15000 × 2 / 10000 =
// 240000, which is 24.0000.
std::optional<NoteTotals::Line> NoteTotals::line(
    Quantity received, Quantity rejected, Currency unitPrice, double exRate)
{
    const auto qty = accepted(received, rejected);
    if (!qty)
        return std::nullopt;
    // The price's count of ten-thousandths times the factors is the total already scaled.
    const auto total = Currency::fromScaled(static_cast<long double>(qty->units())
        * static_cast<long double>(unitPrice.units()) * static_cast<long double>(exRate) / Quantity::kScale);
    if (!total)
        return std::nullopt;
    return Line { *qty, *total };
}

std::optional<NoteTotals::Header> NoteTotals::header(std::span<const Currency> lineTotals, double vatPercent)
{
    Currency subTotal;
    for (const Currency total : lineTotals) {
        const auto sum = subTotal.plus(total);
        if (!sum)
            return std::nullopt;
        subTotal = *sum;
    }
    // The explicit optional selects the overload below, so both forms share one tax rule; an empty
    // list arrives there as zero.
    return header(std::optional<Currency>(subTotal), vatPercent);
}

std::optional<NoteTotals::Header> NoteTotals::header(std::optional<Currency> subTotal, double vatPercent)
{
    if (!subTotal)
        return std::nullopt;
    if (subTotal->isZero())
        return Header {};
    const auto vat = subTotal->scaledBy(static_cast<long double>(vatPercent) / 100.0L);
    if (!vat)
        return std::nullopt;
    const auto grand = subTotal->plus(*vat);
    if (!grand)
        return std::nullopt;
    return Header { *subTotal, *vat, *grand };
}

} // namespace core

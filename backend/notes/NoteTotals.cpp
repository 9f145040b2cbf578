/*
 * Computes a line's accepted quantity and money total, then adds line totals up to a note's
 * subtotal, tax and grand total, giving an empty result when an amount does not fit.
 */
#include "backend/notes/NoteTotals.h"

namespace backend {

std::optional<NoteTotals::Line> NoteTotals::line(
    double received, double rejected, core::Currency unitPrice, double exRate)
{
    const double accepted = received - rejected;
    const auto storedAccepted = core::Currency::fromNumber(accepted);
    // Uses the unrounded accepted quantity: 10 received, 2 rejected, price 2.50 and rate 1 give 8
    // × 2.50 = 20.
    const auto total = core::Currency::fromScaled(static_cast<long double>(accepted)
        * static_cast<long double>(unitPrice.units()) * static_cast<long double>(exRate));
    if (!storedAccepted || !total)
        return std::nullopt;
    return Line { storedAccepted->toDouble(), *total };
}

std::optional<NoteTotals::Header> NoteTotals::header(const std::vector<core::Currency>& lineTotals, double vatPercent)
{
    core::Currency subTotal;
    for (const core::Currency total : lineTotals) {
        const auto sum = subTotal.plus(total);
        if (!sum)
            return std::nullopt;
        subTotal = *sum;
    }
    if (subTotal.isZero())
        return Header {};
    // A subtotal of 200 at 15 percent gives 30 tax and 230 in all.
    const auto vat = subTotal.scaledBy(static_cast<long double>(vatPercent) / 100.0L);
    if (!vat)
        return std::nullopt;
    const auto grand = subTotal.plus(*vat);
    if (!grand)
        return std::nullopt;
    return Header { subTotal, *vat, *grand };
}

} // namespace backend

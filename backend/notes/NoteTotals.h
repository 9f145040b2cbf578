#pragma once
// The accepted quantities and the totals the backend stores, computed with the same
// currency rules as the client, so the stored totals are the ones the clerk saw:
//   accepted = received − rejected
//   line total = currency(accepted × currency(unit price) × exchange rate), rounded once
//   subtotal = Σ line totals; tax = 0 when the subtotal is 0, else currency(vat % ÷ 100 × subtotal)
//   grand total = subtotal + tax

#include "core/Currency.h"

#include <optional>
#include <vector>

namespace backend {

class NoteTotals {
public:
    struct Line {
        /// Rounded to four decimals, as the client stores it.
        double qtyAccepted = 0;
        core::Currency total;
    };

    struct Header {
        core::Currency subTotal;
        core::Currency vatValue;
        core::Currency grandTotal;
    };

    /// Empty when the total does not fit the money range.
    static std::optional<Line> line(double received, double rejected, core::Currency unitPrice, double exRate);
    static std::optional<Header> header(const std::vector<core::Currency>& lineTotals, double vatPercent);
};

} // namespace backend

#pragma once
// The accepted quantities and totals of a goods receipt note: the screen shows them and the
// backend stores them, both through this one rule, so the stored totals are the ones the
// clerk saw:
//   accepted = received − rejected, both exact quantities of four decimals
//   line total = currency(accepted × currency(unit price) × exchange rate), rounded once
//   subtotal = Σ line totals; tax = 0 when the subtotal is 0, else currency(vat % ÷ 100 × subtotal)
//   grand total = subtotal + tax
// A total that does not fit the money range is no total: the result is empty, never 0 or
// wrapped, and the caller refuses the line or the note.

#include "core/Currency.h"
#include "core/Quantity.h"

#include <optional>
#include <span>

namespace core {

class NoteTotals {
public:
    struct Line {
        Quantity qtyAccepted;
        Currency total;
    };

    struct Header {
        Currency subTotal;
        Currency vatValue;
        Currency grandTotal;
    };

    /// Exact; empty only past the range of a quantity.
    static std::optional<Quantity> accepted(Quantity received, Quantity rejected) { return received.minus(rejected); }
    static std::optional<Line> line(Quantity received, Quantity rejected, Currency unitPrice, double exRate);
    static std::optional<Header> header(std::span<const Currency> lineTotals, double vatPercent);
    /// The same from a subtotal already summed (empty when that sum overflowed).
    static std::optional<Header> header(std::optional<Currency> subTotal, double vatPercent);
};

} // namespace core

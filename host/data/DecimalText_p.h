#pragma once
// Exact reading of decimal number texts (JSON numbers, "12.50", "-1e3") into integers
// scaled by a power of ten, not API. Used for integer fields (scale 0, nothing may be
// dropped) and currency (scale 4, rounded half to even): the decimal text is taken as
// written, so "0.00005" is an exact tie and goes to the even 0.

#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace lirk {

struct ScaledDecimal {
    std::int64_t value = 0;
    bool exact = true; // no non-zero digit was rounded away
};

/// value × 10^scale rounded half to even; empty when the text is no JSON number or the
/// result does not fit 64 bits.
std::optional<ScaledDecimal> ParseScaledDecimal(QByteArrayView text, int scale);

/// The integer the text stands for exactly ("12", "1.0e2"); empty for a fraction, an
/// out-of-range value or no number.
std::optional<std::int64_t> ParseExactInteger(QByteArrayView text);

} // namespace lirk

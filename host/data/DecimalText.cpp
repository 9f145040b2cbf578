/*
 * Reads a decimal text into a 64-bit integer scaled by a power of ten, without passing through
 * floating point. A first pass finds the sign, digits and exponent; a second feeds the digits into
 * an accumulator and notes what falls below the last kept place, which then decides the rounding.
 * ParseExactInteger is the same parse at scale 0 with any rounding refused.
 */
#include "host/data/DecimalText_p.h"

#include <limits>

namespace lirk {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<ScaledDecimal> ParseScaledDecimal(QByteArrayView text, int scale)
{
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const char* intBegin = p;
    while (p < end && IsDigit(*p))
        ++p;
    const char* intEnd = p;
    const char* fracBegin = p;
    const char* fracEnd = p;
    if (p < end && *p == '.') {
        fracBegin = ++p;
        while (p < end && IsDigit(*p))
            ++p;
        fracEnd = p;
    }
    // Digits may be absent on one side of the point, as in "5." or ".5", but not on both.
    if (intBegin == intEnd && fracBegin == fracEnd)
        return std::nullopt;
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            expNegative = *p == '-';
            ++p;
        }
        if (p == end)
            return std::nullopt;
        while (p < end && IsDigit(*p)) {
            // Capping the exponent keeps it from overflowing, while the loop still consumes the
            // remaining digits.
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (p != end)
        return std::nullopt;

    // Each digit's power of ten in the scaled result: digits down to power 0 make the
    // integer, the one at power -1 decides the rounding, any below only whether it is a tie.
    const unsigned __int128 limit = negative
        ? static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + 1
        : static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    unsigned __int128 acc = 0;
    int roundDigit = 0;
    bool sticky = false;
    // With "12.5" at scale 4 the first digit has power 5. The digits give 125, and the zeros for
    // powers 2 to 0 make it 125000.
    long power = static_cast<long>(intEnd - intBegin) - 1 + exponent + scale;
    const auto take = [&](char c) {
        const int digit = c - '0';
        if (power >= 0) {
            acc = acc * 10 + static_cast<unsigned>(digit);
            if (acc > limit)
                return false;
        } else if (power == -1) {
            roundDigit = digit;
        } else if (digit != 0) {
            sticky = true;
        }
        --power;
        return true;
    };
    for (const char* q = intBegin; q < intEnd; ++q)
        if (!take(*q))
            return std::nullopt;
    for (const char* q = fracBegin; q < fracEnd; ++q)
        if (!take(*q))
            return std::nullopt;
    // Digits ran out above power 0: the rest are zeros.
    for (; power >= 0; --power) {
        // Zero stays zero, so "0e999999" ends here instead of looping.
        if (acc == 0)
            break;
        acc *= 10;
        if (acc > limit)
            return std::nullopt;
    }
    ScaledDecimal out;
    out.exact = roundDigit == 0 && !sticky;
    // A tie moves to the even neighbour: "0.00015" at scale 4 is 1.5 and becomes 2.
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (acc & 1) != 0))) {
        ++acc;
        if (acc > limit)
            return std::nullopt;
    }
    // Negating in 128 bits lets the smallest 64-bit value through.
    out.value = negative ? static_cast<std::int64_t>(-static_cast<__int128>(acc)) : static_cast<std::int64_t>(acc);
    return out;
}

std::optional<std::int64_t> ParseExactInteger(QByteArrayView text)
{
    const std::optional<ScaledDecimal> parsed = ParseScaledDecimal(text, 0);
    // "120e-1" passes as 12, because the digit dropped is a zero.
    if (!parsed || !parsed->exact)
        return std::nullopt;
    return parsed->value;
}

} // namespace lirk

/*
 * Does arithmetic on money and turns it into text. Operations between two amounts run in 128-bit
 * integers and end in fromWide, which gives nothing when the result does not fit 64 bits. Numbers
 * in long double go through roundHalfEven, which makes its own range check. Both ways send ties to
 * the even neighbour.
 */
#include "core/Currency.h"

#include <cfenv>
#include <cmath>

namespace core {

namespace {

using Wide = __int128;

// 2^63 exactly: every long double below it in magnitude fits after rounding, except
// values that round up to 2^63 itself, which the caller's range check catches.
constexpr long double kTwoPow63 = 9223372036854775808.0L;

std::optional<Currency> fromWide(Wide units)
{
    if (units > INT64_MAX || units < INT64_MIN)
        return std::nullopt;
    return Currency::fromUnits(static_cast<std::int64_t>(units));
}

// numerator / denominator, rounded half to even; denominator > 0.
Wide divideHalfEven(Wide numerator, Wide denominator)
{
    // Division truncates towards zero and the remainder takes the numerator's sign, so rounding
    // steps away from zero: 25 / 10 stays at 2, 35 / 10 becomes 4 and -35 / 10 becomes -4.
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder == 0)
        return quotient;
    const bool negative = numerator < 0;
    const Wide twiceRemainder = (remainder < 0 ? -remainder : remainder) * 2;
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient % 2) != 0))
        quotient += negative ? -1 : 1;
    return quotient;
}

} // namespace

std::optional<std::int64_t> roundHalfEven(long double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyintl honours the current rounding mode; money always rounds to nearest-even.
    const int previous = std::fegetround();
    if (previous != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(value);
    if (previous != FE_TONEAREST)
        std::fesetround(previous);
    // The bounds differ because -2^63 fits a signed 64-bit integer and 2^63 does not.
    if (rounded >= kTwoPow63 || rounded < -kTwoPow63)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::optional<Currency> Currency::fromNumber(long double value)
{
    return fromScaled(value * kScale);
}

std::optional<Currency> Currency::fromScaled(long double tenThousandths)
{
    const auto units = roundHalfEven(tenThousandths);
    if (!units)
        return std::nullopt;
    return Currency(*units);
}

std::optional<Currency> Currency::plus(Currency other) const
{
    return fromWide(Wide(m_units) + other.m_units);
}

std::optional<Currency> Currency::minus(Currency other) const
{
    return fromWide(Wide(m_units) - other.m_units);
}

std::optional<Currency> Currency::times(Currency other) const
{
    // The product carries the scale twice, so one is divided out: 1.5 × 2.5 is 15000 × 25000 /
    // 10000 = 37500, or 3.75.
    return fromWide(divideHalfEven(Wide(m_units) * other.m_units, kScale));
}

std::optional<Currency> Currency::dividedBy(Currency other) const
{
    if (other.m_units == 0)
        return std::nullopt;
    Wide numerator = Wide(m_units) * kScale;
    Wide denominator = other.m_units;
    // divideHalfEven needs a positive denominator, so the sign moves to the numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return fromWide(divideHalfEven(numerator, denominator));
}

std::optional<Currency> Currency::scaledBy(long double factor) const
{
    // m_units is already scaled; fromNumber would multiply by 10000 again.
    return fromScaled(static_cast<long double>(m_units) * factor);
}

QString Currency::toString() const
{
    const bool negative = m_units < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    const std::uint64_t magnitude
        = negative ? 0 - static_cast<std::uint64_t>(m_units) : static_cast<std::uint64_t>(m_units);
    QString text = QString::number(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        // Padding to four digits keeps the place value: one unit gives "0001", not "1". For 132000
        // units "2000" is trimmed to "2", giving "13.2".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

} // namespace core

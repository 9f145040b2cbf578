#pragma once
// Fixed-point money: a signed 64-bit count of ten-thousandths.
//
// Every conversion of another number into money multiplies it by 10000 and rounds to the
// nearest integer, a tie going to the even one. Products and quotients are formed at
// extended precision (long double, 64 significant bits on x86-64, or exact 128-bit
// integers) and rounded once, at the end. A result that does not fit is reported as an
// empty optional, never wrapped.

#include <QString>
#include <cstdint>
#include <optional>

namespace core {

class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromUnits(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    /// value × 10000, rounded half to even; empty when not finite or out of range.
    static std::optional<Currency> fromNumber(long double value);
    /// An already scaled value (a count of ten-thousandths at extended precision), rounded half to even.
    static std::optional<Currency> fromScaled(long double tenThousandths);

    static constexpr Currency max() { return Currency(INT64_MAX); }
    static constexpr Currency min() { return Currency(INT64_MIN); }

    constexpr std::int64_t units() const { return m_units; }
    long double toExtended() const { return static_cast<long double>(m_units) / kScale; }
    double toDouble() const { return static_cast<double>(toExtended()); }
    constexpr bool isZero() const { return m_units == 0; }

    std::optional<Currency> plus(Currency other) const;
    std::optional<Currency> minus(Currency other) const;
    /// this × other, exact, rounded once to four decimals.
    std::optional<Currency> times(Currency other) const;
    /// this ÷ other, exact, rounded once to four decimals; empty for a zero divisor.
    std::optional<Currency> dividedBy(Currency other) const;
    /// this × factor at extended precision, rounded once.
    std::optional<Currency> scaledBy(long double factor) const;

    /// Shortest decimal text with up to four decimals ("13.2", "-0.0001", "120").
    QString toString() const;

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    constexpr explicit Currency(std::int64_t units)
        : m_units(units)
    {
    }
    std::int64_t m_units = 0;
};

/// Rounds an extended-precision value to the nearest integer, ties to even; empty when
/// it is not finite or falls outside the signed 64-bit range.
std::optional<std::int64_t> roundHalfEven(long double value);

} // namespace core

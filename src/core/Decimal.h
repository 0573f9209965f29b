// An exact decimal number for the rules that compute with decimal fractions (rates,
// possession ratios): value = mantissa / 10^scale with up to 28 decimal places, so 0.05
// is exactly 0.05 and no binary rounding creeps into a displayed rate. Results that
// need more places are rounded half to even; results too large throw ArithmeticOverflow.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorbit {

class Decimal {
public:
    static constexpr int MaxScale = 28;
    enum class Rounding { HalfAwayFromZero, HalfToEven, TowardZero };

    constexpr Decimal() = default;
    // Implicit, so that integers mix with decimals as they do in the rules' formulas.
    Decimal(std::int64_t integer);  // NOLINT(google-explicit-constructor)
    Decimal(int integer) : Decimal(static_cast<std::int64_t>(integer)) {}  // NOLINT

    // Strict decimal text: an optional "-", digits, optionally "." and digits.
    static Decimal Parse(std::string_view text);

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Throws engine::ArgumentOutOfRangeException for a zero divisor.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    // Rounded to `places` decimal places.
    Decimal Round(int places, Rounding rounding) const;
    // Rounded to an integer; throws ArithmeticOverflow when it does not fit.
    std::int64_t ToInt64(Rounding rounding) const;
    std::int32_t ToInt32(Rounding rounding) const;
    // Shortest exact text: "0.05", "-12", "0.3333333333333333333333333333".
    std::string ToString() const;

private:
    __extension__ typedef __int128 Wide;
    Decimal(Wide mantissa, int scale);
    static Decimal Normalized(Wide mantissa, int scale);

    Wide _mantissa = 0;
    int _scale = 0;
};

}  // namespace quorbit

/*
 * Does signed decimal arithmetic on a 128-bit mantissa and a power-of-ten scale. Sums, products,
 * quotients and parsed text pass through Normalized, which brings the scale within MaxScale and
 * the mantissa below 10^36 before a result is built. The operators rely on both bounds for their
 * 128-bit headroom. When a result is too wide they give up decimal places first and throw
 * ArithmeticOverflow once none are left. Subtraction and the comparisons reduce to addition.
 */
#include "core/Decimal.h"

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

// Mantissas stay below 10^36, so a remainder times 10 always fits.
constexpr Wide Pow10(int n) {
    Wide v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}
// Exclusive bound on a mantissa's size. A signed 128-bit integer reaches about 1.7 x 10^38, so a
// value below the bound can take one more decimal digit without overflowing.
constexpr Wide kLimit = Pow10(36);

[[noreturn]] void Overflow() {
    throw ArithmeticOverflow("Value was either too large or too small for a Decimal.");
}

Wide Abs(Wide v) {
    return v < 0 ? -v : v;
}

// q = n / d rounded by the mode; d > 0.
Wide DivideRounded(Wide n, Wide d, Decimal::Rounding rounding) {
    // Works on magnitudes so that negatives mirror positives: -25 / 10 has q = 2 and r = 5, an
    // exact tie, which gives -2 with HalfToEven and -3 with HalfAwayFromZero.
    const bool negative = n < 0;
    const UWide un = static_cast<UWide>(Abs(n));
    const UWide ud = static_cast<UWide>(d);
    UWide q = un / ud;
    const UWide r = un % ud;
    if (r != 0 && rounding != Decimal::Rounding::TowardZero) {
        const UWide twice = r * 2;
        if (twice > ud ||
            (twice == ud && (rounding == Decimal::Rounding::HalfAwayFromZero || (q & 1) != 0)))
            ++q;
    }
    const Wide out = static_cast<Wide>(q);
    return negative ? -out : out;
}

bool MulFits(Wide a, Wide b, Wide& out) {
    // The overflow test comes first because a wrapped product could look small enough to pass the
    // limit.
    return !__builtin_mul_overflow(a, b, &out) && Abs(out) < kLimit;
}

}  // namespace

Decimal::Decimal(std::int64_t integer) : _mantissa(integer), _scale(0) {}

Decimal::Decimal(Wide mantissa, int scale) : _mantissa(mantissa), _scale(scale) {}

Decimal Decimal::Normalized(Wide mantissa, int scale) {
    while (scale > MaxScale) {
        mantissa = DivideRounded(mantissa, 10, Rounding::HalfToEven);
        --scale;
    }
    // Strips trailing zeros: 2500 at scale 3 becomes 25 at scale 1. Zero loses its whole scale
    // here.
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    // Each step trades one decimal place for one digit of room. At scale 0 only integer digits
    // remain, so the value is refused.
    while (Abs(mantissa) >= kLimit) {
        if (scale == 0)
            Overflow();
        mantissa = DivideRounded(mantissa, 10, Rounding::HalfToEven);
        --scale;
    }
    return Decimal(mantissa, scale);
}

// "-1.50" gathers 150 at scale 2 and comes out as -15 at scale 1. A point needs a digit before it,
// so ".5" is refused, and a 29th decimal place is an error, not rounded away.
Decimal Decimal::Parse(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    Wide mantissa = 0;
    int scale = 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point && digits) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            throw engine::ArgumentOutOfRangeException("text", std::string(text));
        digits = true;
        if (point && ++scale > MaxScale)
            throw engine::ArgumentOutOfRangeException("text", std::string(text));
        mantissa = mantissa * 10 + (c - '0');
        if (mantissa >= kLimit)
            Overflow();
    }
    // Testing digits first keeps back() from being called on empty text; the second test refuses
    // "5.".
    if (!digits || text.back() == '.')
        throw engine::ArgumentOutOfRangeException("text", std::string(text));
    return Normalized(negative ? -mantissa : mantissa, scale);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    int scale = std::max(a._scale, b._scale);
    // Starts at the finer scale and coarsens until both operands and the sum fit. For 10^35 +
    // 0.25, scales 2 and 1 push the first operand to 10^36 or more; at scale 0 the second rounds
    // to 0 and the sum is 10^35.
    for (;; --scale) {
        // Each operand at the common scale: widened exactly, or rounded when it has more places.
        auto at = [scale](const Decimal& d, Wide& out) {
            if (d._scale <= scale)
                return MulFits(d._mantissa, Pow10(scale - d._scale), out);
            out =
                DivideRounded(d._mantissa, Pow10(d._scale - scale), Decimal::Rounding::HalfToEven);
            return true;
        };
        Wide x = 0;
        Wide y = 0;
        Wide sum = 0;
        if (at(a, x) && at(b, y) && !__builtin_add_overflow(x, y, &sum) && Abs(sum) < kLimit) {
            return Decimal::Normalized(sum, scale);
        }
        if (scale == 0)
            Overflow();
    }
}

Decimal Decimal::operator-() const {
    return Decimal(-_mantissa, _scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    Wide x = a._mantissa;
    Wide y = b._mantissa;
    int sx = a._scale;
    int sy = b._scale;
    Wide product = 0;
    while (__builtin_mul_overflow(x, y, &product)) {
        // Drop the least significant place of the operand that has more of them.
        if (sx == 0 && sy == 0)
            Overflow();
        if (sx >= sy) {
            x = DivideRounded(x, 10, Decimal::Rounding::HalfToEven);
            --sx;
        } else {
            y = DivideRounded(y, 10, Decimal::Rounding::HalfToEven);
            --sy;
        }
    }
    // Scales add: 0.05 * 0.2 is 5 * 2 = 10 at scale 3, normalized to 1 at scale 2.
    return Decimal::Normalized(product, sx + sy);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b._mantissa == 0)
        throw engine::ArgumentOutOfRangeException("divisor", "0");
    const bool negative = (a._mantissa < 0) != (b._mantissa < 0);
    UWide numerator = static_cast<UWide>(Abs(a._mantissa));
    const UWide denominator = static_cast<UWide>(Abs(b._mantissa));
    int scale = a._scale - b._scale;
    // A negative scale means the divisor has more places, so the numerator is widened: 1 / 0.05
    // starts at scale -2 and becomes 100 / 5 = 20.
    while (scale < 0) {
        numerator *= 10;
        if (numerator >= static_cast<UWide>(kLimit))
            Overflow();
        ++scale;
    }
    UWide q = numerator / denominator;
    UWide r = numerator % denominator;
    // Long division, one decimal place a turn. Stopping q at 10^35 leaves room for one more digit
    // below the limit.
    while (r != 0 && scale < Decimal::MaxScale && q < static_cast<UWide>(kLimit / 10)) {
        r *= 10;
        q = q * 10 + r / denominator;
        r %= denominator;
        ++scale;
    }
    // What remains decides the last digit, half to even: 2 / 3 ends in 7 after 28 places.
    if (r != 0) {
        const UWide twice = r * 2;
        if (twice > denominator || (twice == denominator && (q & 1) != 0))
            ++q;
    }
    const Wide signedQ = static_cast<Wide>(q);
    return Decimal::Normalized(negative ? -signedQ : signedQ, scale);
}

bool operator==(const Decimal& a, const Decimal& b) {
    return (a - b)._mantissa == 0;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const Wide d = (a - b)._mantissa;
    return d < 0 ? std::strong_ordering::less
                 : (d > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

Decimal Decimal::Round(int places, Rounding rounding) const {
    if (places < 0)
        throw engine::ArgumentOutOfRangeException("places", std::to_string(places));
    // No zeros are padded on: 1.5 rounded to 3 places stays 1.5.
    if (places >= _scale)
        return *this;
    return Normalized(DivideRounded(_mantissa, Pow10(_scale - places), rounding), places);
}

std::int64_t Decimal::ToInt64(Rounding rounding) const {
    const Decimal r = Round(0, rounding);
    // At scale 0 the mantissa is the value itself; it can far exceed 64 bits, so the range is
    // tested before the cast.
    if (r._mantissa > INT64_MAX || r._mantissa < INT64_MIN)
        Overflow();
    return static_cast<std::int64_t>(r._mantissa);
}

std::int32_t Decimal::ToInt32(Rounding rounding) const {
    return checked::Narrow<std::int32_t>(ToInt64(rounding));
}

std::string Decimal::ToString() const {
    UWide v = static_cast<UWide>(Abs(_mantissa));
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    if (_scale > 0) {
        // Pads so that a digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
        if (static_cast<int>(digits.size()) <= _scale)
            digits.insert(0, static_cast<std::size_t>(_scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(_scale), 1, '.');
    }
    return (_mantissa < 0 ? "-" : "") + digits;
}

}  // namespace quorbit

/*
 * Rounds or truncates a double first and checks the result against the target range before the
 * cast, since casting a value that does not fit is undefined behaviour.
 */
#include "core/CheckedMath.h"

namespace quorbit {
namespace {

// 2^63 exactly representable as a double; any finite value in [-2^63, 2^63) fits.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow31 = 2147483648.0;

}  // namespace

std::int64_t RoundHalfToEvenToInt64(double value) {
    const double r = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails both comparisons, throws too.
    if (!(r >= -kTwoPow63 && r < kTwoPow63)) {
        throw ArithmeticOverflow("Value " + std::to_string(value) + " is outside the 64-bit range");
    }
    return static_cast<std::int64_t>(r);
}

std::int64_t TruncateToInt64(double value) {
    const double t = std::trunc(value);
    if (!(t >= -kTwoPow63 && t < kTwoPow63)) {
        throw ArithmeticOverflow("Value " + std::to_string(value) + " is outside the 64-bit range");
    }
    return static_cast<std::int64_t>(t);
}

std::int32_t TruncateToInt32(double value) {
    const double t = std::trunc(value);
    // The truncated value is what counts: 2147483647.9 becomes 2147483647 and passes, 2147483648.0
    // throws.
    if (!(t >= -kTwoPow31 && t < kTwoPow31)) {
        throw ArithmeticOverflow("Value " + std::to_string(value) + " is outside the 32-bit range");
    }
    return static_cast<std::int32_t>(t);
}

}  // namespace quorbit

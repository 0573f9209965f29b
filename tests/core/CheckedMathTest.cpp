/*
 * Pins the edges of the integer and rounding helpers: the last value that fits gives an exact
 * result, and the next one throws ArithmeticOverflow instead of wrapping.
 */
#include "core/CheckedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorbit {
namespace {

TEST(CheckedMathTest, AddSubMulGiveExactResultsOrThrow) {
    constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(checked::Add<std::int64_t>(kMax64 - 1, 1), kMax64);
    EXPECT_THROW(checked::Add<std::int64_t>(kMax64, 1), ArithmeticOverflow);
    EXPECT_THROW(checked::Sub<std::int64_t>(kMin64, 1), ArithmeticOverflow);
    // 46340 squared is still below the 32-bit maximum of 2147483647, while 46341 squared is
    // 2147488281 and no longer fits.
    EXPECT_EQ(checked::Mul<std::int32_t>(46340, 46340), 2147395600);
    EXPECT_THROW(checked::Mul<std::int32_t>(46341, 46341), ArithmeticOverflow);
    EXPECT_THROW(checked::Add<std::int32_t>(2147483647, 1), ArithmeticOverflow);
}

TEST(CheckedMathTest, NarrowRefusesValuesThatDoNotFit) {
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_EQ((checked::Narrow<std::int32_t, std::int64_t>(2147483647)), 2147483647);
    EXPECT_THROW((checked::Narrow<std::int32_t, std::int64_t>(2147483648LL)), ArithmeticOverflow);
    // A plain cast would turn -1 into 4294967295.
    EXPECT_THROW((checked::Narrow<std::uint32_t, std::int32_t>(-1)), ArithmeticOverflow);
}

TEST(CheckedMathTest, HalvesRoundToEven) {
    struct Case {
        double in;
        double out;
    };
    // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Values just beside a
    // half go to the nearest integer.
    for (const auto& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-2.5, -2}, Case{3.5, 4},
                          Case{2.4999, 2}, Case{2.5001, 3}}) {
        EXPECT_EQ(RoundHalfToEven(c.in), c.out) << c.in;
    }
    EXPECT_EQ(RoundHalfToEven(2.5f), 2.0f);
    EXPECT_EQ(RoundHalfToEvenToInt64(7.5), 8);
}

TEST(CheckedMathTest, ConversionsRefuseNaNAndOutOfRange) {
    EXPECT_THROW(RoundHalfToEvenToInt64(std::nan("")), ArithmeticOverflow);
    EXPECT_THROW(TruncateToInt64(1e19), ArithmeticOverflow);
    EXPECT_THROW(TruncateToInt32(2147483648.0), ArithmeticOverflow);
    // The lowest 32-bit value is itself in range. Truncation goes toward zero, so -3.9 gives -3
    // and not -4.
    EXPECT_EQ(TruncateToInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncateToInt32(-3.9), -3);
}

}  // namespace
}  // namespace quorbit

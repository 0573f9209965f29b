/*
 * Checks decimal arithmetic through its printed form, so both the value and the number of digits
 * kept are fixed. Results that do not fit throw ArithmeticOverflow, while malformed text and
 * division by zero throw ArgumentOutOfRangeException.
 */
#include "core/Decimal.h"

#include <gtest/gtest.h>

#include "core/CheckedMath.h"

namespace quorbit {
namespace {

using R = Decimal::Rounding;

TEST(DecimalTest, DecimalFractionsAreExact) {
    EXPECT_EQ((Decimal::Parse("0.1") + Decimal::Parse("0.2")).ToString(), "0.3");
    EXPECT_EQ(Decimal::Parse("0.1") + Decimal::Parse("0.2"), Decimal::Parse("0.3"));
    EXPECT_EQ((Decimal::Parse("1.50") * 3).ToString(), "4.5");
    EXPECT_EQ((Decimal(1) / 3).ToString(), "0.3333333333333333333333333333");
    // The digit after the 28th place is another 6, so the last kept digit goes up to 7.
    EXPECT_EQ((Decimal(2) / 3).ToString(), "0.6666666666666666666666666667")
        << "28 places, half to even";
    EXPECT_EQ((Decimal(7) / Decimal::Parse("0.25")).ToString(), "28");
    EXPECT_EQ((Decimal(-5) / 8).ToString(), "-0.625");
    EXPECT_EQ((Decimal(100000) - Decimal::Parse("0.000001")).ToString(), "99999.999999");
    EXPECT_LT(Decimal::Parse("0.05"), Decimal::Parse("0.051"));
    EXPECT_GT(Decimal(-1), Decimal::Parse("-1.5"));
}

TEST(DecimalTest, RoundingModes) {
    struct Case {
        const char* value;
        R rounding;
        std::int64_t expected;
    };
    for (const auto& c :
         {Case{"2.5", R::HalfAwayFromZero, 3}, Case{"-2.5", R::HalfAwayFromZero, -3},
          Case{"2.5", R::HalfToEven, 2}, Case{"3.5", R::HalfToEven, 4},
          Case{"2.4999", R::HalfAwayFromZero, 2}, Case{"-2.9", R::TowardZero, -2},
          Case{"12345.5", R::HalfAwayFromZero, 12346}}) {
        EXPECT_EQ(Decimal::Parse(c.value).ToInt64(c.rounding), c.expected) << c.value;
    }
    // Rounding must work on the full value in one step: going through 1.235 first would end at
    // 1.24.
    EXPECT_EQ(Decimal::Parse("1.2345").Round(2, R::HalfAwayFromZero).ToString(), "1.23");
    // This is an exact tie, and the 3 before it is odd, so it goes up to the even 4.
    EXPECT_EQ(Decimal::Parse("1.235").Round(2, R::HalfToEven).ToString(), "1.24");
}

TEST(DecimalTest, LargeValuesKeepPrecisionOrThrow) {
    const Decimal third = Decimal(1) / 3;
    // The whole part takes up digits, so the sum keeps fewer decimal places than third has.
    EXPECT_EQ((third + Decimal(1000000000000)).ToString(), "1000000000000.33333333333333333333333");
    // The rounding done by the division stays: three times the stored third is not turned back
    // into 1.
    EXPECT_EQ((third * 3).ToString(), "0.9999999999999999999999999999");
    const Decimal big = Decimal(INT64_MAX) * 1000000;
    EXPECT_EQ(big.ToString(), "9223372036854775807000000");
    EXPECT_THROW(big * big, ArithmeticOverflow);
    // The product itself is representable, as the larger value above shows, so it is the
    // conversion that throws.
    EXPECT_THROW((Decimal(INT64_MAX) * 2).ToInt64(R::TowardZero), ArithmeticOverflow);
    EXPECT_THROW(Decimal(std::int64_t{3000000000}).ToInt32(R::TowardZero), ArithmeticOverflow);
    EXPECT_THROW(Decimal(1) / 0, engine::ArgumentOutOfRangeException);
}

TEST(DecimalTest, ParsingIsStrict) {
    EXPECT_EQ(Decimal::Parse("-0.0500").ToString(), "-0.05");
    // The last text has 29 decimal places, one more than the 28 kept, and is refused instead of
    // rounded.
    for (const char* bad :
         {"", "-", ".5", "5.", "1e3", "+1", " 1", "1,5", "0.12345678901234567890123456789"}) {
        EXPECT_THROW(Decimal::Parse(bad), engine::ArgumentOutOfRangeException) << bad;
    }
}

}  // namespace
}  // namespace quorbit

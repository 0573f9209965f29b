/*
 * Turns levels, percentages and scores into battle numbers with stateless formulas. Float and
 * double steps are mixed on purpose of the result: changing a cast or the rounding can shift a
 * truncated value by one.
 */
#include "player/BattleValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

// Passing through float rounds levels above 16777216 to the nearest float before the double
// arithmetic.
double LevelAsFloat(std::int64_t level) {
    return static_cast<double>(static_cast<float>(level));
}

}  // namespace

// The arc tangent flattens the gain: level 100 adds about 49.09, so a minimum of 5 gives 54, and
// no level adds more than about 98.2. The maximum is applied last and wins over the minimum.
std::int32_t BattleValues::CalcWaterInvocationPercent(std::int64_t waterLevel,
                                                      std::int32_t percentMin,
                                                      std::int32_t percentMax) {
    const double percent =
        std::atan2(LevelAsFloat(waterLevel), 100.0) * 100.0 / static_cast<double>(1.6f) +
        percentMin;
    return std::min(TruncateToInt32(percent), percentMax);
}

std::int64_t BattleValues::CalcWaterReducedDamage(std::int64_t waterLevel,
                                                  std::int32_t defPercentMin, float spread) {
    const float defRate = static_cast<float>(defPercentMin) * 0.01f;
    const double reduction =
        (std::atan2(LevelAsFloat(waterLevel), 100.0) / 0.8 + static_cast<double>(defRate)) * 100.0 *
        static_cast<double>(spread);
    return TruncateToInt64(reduction);
}

std::int32_t BattleValues::CalcHolyRecoverLimit(std::int64_t holyLevel) {
    const float limit = static_cast<float>(Constant::Battle::FixedAdditiveHolyRecoverLimit) +
                        static_cast<float>(holyLevel) * 1.5f;
    return TruncateToInt32(static_cast<double>(limit));
}

// Level 50 with percent 5 gives 7.5, rounded to the even 8, then 9 after the added 1. A percent of
// 0 therefore still yields 1.
std::int32_t BattleValues::CalcDarkItemDropPercent(std::int64_t darkLevel, std::int32_t percent) {
    const float scaled =
        (1.0f + static_cast<float>(darkLevel) * 0.01f) * static_cast<float>(percent);
    const double raised = static_cast<double>(RoundHalfToEven(scaled)) + 1.0;
    return TruncateToInt32(std::clamp(raised, 0.0, 100.0));
}

float BattleValues::CalcAttackSpeedAdjustedRate(const Decimal& bonusPercent, float earthRate) {
    return ToFloat(bonusPercent) * 0.01f + 1.0f + earthRate;
}

// Parses the decimal's text; anything left unread, or a value out of float range, throws.
float BattleValues::ToFloat(const Decimal& value) {
    const std::string text = value.ToString();
    float out = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end != text.data() + text.size())
        throw engine::ArgumentOutOfRangeException("value", text);
    return out;
}

// With 10 waves, scores 1 to 10 give round 1 and 11 gives round 2. Waves must not be 0.
std::int32_t BattleValues::CalcResumableInfiniteTrialRoundMax(std::int32_t score,
                                                              std::int32_t waves) {
    return checked::Add(checked::Sub(score, 1) / waves, 1);
}

// Gives the first score of that round: 25 with 10 waves is round 3, so 10 * 2 + 1 = 21.
std::int32_t BattleValues::CalcResumableInfiniteTrialPointMax(std::int32_t score,
                                                              std::int32_t waves) {
    const std::int32_t round = CalcResumableInfiniteTrialRoundMax(score, waves);
    return checked::Add(checked::Mul(waves, checked::Sub(round, 1)), 1);
}

}  // namespace quorbit

// The formulas behind the player's battle values (UserData's water, holy, dark, attack
// speed and infinite-trial bounds), apart from the state they read, so the stage battle
// and the tests can use them with given levels and draws. Each keeps the precision the
// game's numbers were tuned with: single-precision products, double-precision angles,
// truncation or halves to even as noted.
#pragma once

#include <cstdint>

#include "core/Decimal.h"

namespace quorbit {

class BattleValues {
public:
    // min(integer part of (atan2(level, 100) x 100 / 1.6f + percentMin), percentMax), in
    // double precision with the level first taken as a float.
    static std::int32_t CalcWaterInvocationPercent(std::int64_t waterLevel, std::int32_t percentMin,
                                                   std::int32_t percentMax);
    // Integer part of ((atan2(level, 100) / 0.8 + defPercentMin x 0.01f) x 100 x spread)
    // in double precision, the percent product in single precision; spread is the draw
    // in [0.8, 1.2].
    static std::int64_t CalcWaterReducedDamage(std::int64_t waterLevel, std::int32_t defPercentMin,
                                               float spread);
    // The largest holy heal: integer part of (10 + level x 1.5f) in single precision.
    static std::int32_t CalcHolyRecoverLimit(std::int64_t holyLevel);
    // clamp(round((1 + level x 0.01f) x percent) + 1, 0, 100), the product in single
    // precision and halves rounded to even.
    static std::int32_t CalcDarkItemDropPercent(std::int64_t darkLevel, std::int32_t percent);
    // (the bonus percent as a float) x 0.01f + 1 + earthRate, in single precision.
    static float CalcAttackSpeedAdjustedRate(const Decimal& bonusPercent, float earthRate);
    // The nearest float to an exact decimal.
    static float ToFloat(const Decimal& value);
    // (score - 1) / waves + 1 with division toward zero: the last round the best score
    // reached (a score of 0 gives 1).
    static std::int32_t CalcResumableInfiniteTrialRoundMax(std::int32_t score, std::int32_t waves);
    // waves x (round max - 1) + 1: the first point of that round.
    static std::int32_t CalcResumableInfiniteTrialPointMax(std::int32_t score, std::int32_t waves);
};

}  // namespace quorbit

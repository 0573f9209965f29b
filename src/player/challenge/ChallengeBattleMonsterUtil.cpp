/*
 * Draws the parameters of a single route monster from its master-data row. The row gives the kind
 * and the floor; the kind selects the multipliers, the floor supplies base HP and attack, and each
 * product is spread by its own random factor and rounded to a whole number. The draws share the
 * game's random source, so adding, removing or reordering one shifts the results of those after
 * it. The base points for a defeated monster are a separate lookup by kind.
 */
#include "player/challenge/ChallengeBattleMonsterUtil.h"

#include <cmath>
#include <string>

#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {
namespace {

// HP and attack factors apply to the floor's values, whereas the coin factor is a whole number
// applied to a fixed amount.
struct Multipliers {
    float hpMax;
    float atk;
    std::int32_t coin;
};

Multipliers MultipliersOf(ChallengeMonsterType type) {
    switch (type) {
        case ChallengeMonsterType::WeakMob:
            return {1.0f, 1.0f, 1};
        case ChallengeMonsterType::StrongMob:
            return {1.5f, 1.3f, 2};
        case ChallengeMonsterType::RareMob:
            return {1.0f, 1.0f, 2};
        case ChallengeMonsterType::Boss:
            return {2.0f, 1.5f, 3};
    }
    // Catches a type value outside the enum, which a cast from master data can produce.
    throw engine::NotFoundException("No multipliers for the challenge monster type " +
                                    std::to_string(static_cast<std::int32_t>(type)));
}

// The single-precision product, widened, rounded half away from zero.
std::int32_t RoundAwayFromZero(float product) {
    const double value = product;
    double whole = std::trunc(value);
    // trunc cuts toward zero, so the extra step follows the sign: 2.5 becomes 3 and -2.5 becomes
    // -3, while 2.4 stays 2.
    if (std::fabs(value - whole) >= 0.5)
        whole += std::copysign(1.0, value);
    return TruncateToInt32(whole);
}

}  // namespace

float ChallengeBattleMonsterUtil::CalcHpMaxBase(const ChallengeFloorSettingData& floorSettingData,
                                                ChallengeMonsterType type) {
    return MultipliersOf(type).hpMax * static_cast<float>(floorSettingData.base_hp_max);
}

float ChallengeBattleMonsterUtil::CalcAtkBase(const ChallengeFloorSettingData& floorSettingData,
                                              ChallengeMonsterType type) {
    return MultipliersOf(type).atk * static_cast<float>(floorSettingData.base_atk);
}

// Coins do not depend on the floor: a strong mob starts from 100 x 2 = 200 and ends between 170
// and 230, while a boss gets exactly 300.
float ChallengeBattleMonsterUtil::CalcCoinBase(ChallengeMonsterType type) {
    return static_cast<float>(
        checked::Mul(ChallengeConstant::Monster::RewardChallengeCoinBaseAmountOnDefeated,
                     MultipliersOf(type).coin));
}

UserChallengeBattleNodeMonsterData ChallengeBattleMonsterUtil::DrawMonsterParameter(
    const ChallengeMonsterSettingData& monsterSetting) {
    // The cast checks nothing. An unknown type is stopped by MultipliersOf in the HP step, before
    // the first random draw.
    const auto type = static_cast<ChallengeMonsterType>(monsterSetting.type);
    const bool boss = type == ChallengeMonsterType::Boss;
    const float min = boss ? 1.0f : 0.85f;
    const float max = boss ? 1.0f : 1.15f;
    const auto& floor = MasterData::Instance().ChallengeFloor().Get(monsterSetting.floor);
    // One statement per draw: the order HP, attack, coins is part of the rule.
    const float hpBase = CalcHpMaxBase(floor, type);
    const std::int32_t hpMax = RoundAwayFromZero(hpBase * DataUtil::GetRandomNumber(min, max));
    const float atkBase = CalcAtkBase(floor, type);
    // For a strong mob on base attack 50 the base is 65, so the result lies between 55 (55.25) and
    // 75 (74.75).
    const std::int32_t atk = RoundAwayFromZero(atkBase * DataUtil::GetRandomNumber(min, max));
    const float coinBase = CalcCoinBase(type);
    const std::int32_t coin = RoundAwayFromZero(coinBase * DataUtil::GetRandomNumber(min, max));
    return UserChallengeBattleNodeMonsterData(monsterSetting.id, hpMax, atk, coin);
}

// A new monster type needs a case here and in MultipliersOf, or it throws when drawn or defeated.
std::int32_t ChallengeBattleMonsterUtil::GetGainedChallengeBasePoint(ChallengeMonsterType type) {
    switch (type) {
        case ChallengeMonsterType::WeakMob:
        case ChallengeMonsterType::StrongMob:
            return 0;
        case ChallengeMonsterType::RareMob:
            return ChallengeConstant::Battle::AddedChallengeRushBasePointOfRareMob;
        case ChallengeMonsterType::Boss:
            return ChallengeConstant::Battle::AddedChallengeRushBasePointOfBoss;
    }
    throw engine::ArgumentOutOfRangeException("type",
                                              std::to_string(static_cast<std::int32_t>(type)));
}

}  // namespace quorbit

// Turns a ChallengeMonster row into the saved parameters of a route monster (max HP,
// attack, coins), scaled by its floor and kind and spread by a random factor, and tells
// how many point-rush base points a defeated monster adds.
#pragma once

#include <cstdint>

#include "data/master/ChallengeFloorSettingData.h"
#include "data/master/ChallengeMonsterSettingData.h"
#include "data/master/MasterDataEnums.h"
#include "player/challenge/UserChallengeBattleNodeMonsterData.h"

namespace quorbit {

class ChallengeBattleMonsterUtil {
public:
    // Three float draws, HP then attack then coins: factors 0.85..1.15, or 1.0..1.0 for
    // a boss (still drawn, so that seeded runs line up). Each product is formed in
    // single precision and rounded half away from zero: a strong mob on base HP 100
    // gets 128 at 0.85 (127.5) where double precision would give 127.
    static UserChallengeBattleNodeMonsterData DrawMonsterParameter(
        const ChallengeMonsterSettingData& monsterSetting);
    // Weak and strong mobs 0, a rare mob 1, a boss 3; any other type throws.
    static std::int32_t GetGainedChallengeBasePoint(ChallengeMonsterType type);

private:
    static float CalcHpMaxBase(const ChallengeFloorSettingData& floorSettingData,
                               ChallengeMonsterType type);
    static float CalcAtkBase(const ChallengeFloorSettingData& floorSettingData,
                             ChallengeMonsterType type);
    static float CalcCoinBase(ChallengeMonsterType type);
};

}  // namespace quorbit

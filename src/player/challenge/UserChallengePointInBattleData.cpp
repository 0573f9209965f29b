/*
 * Tracks the rush base point and the points gained during a run. The stored base stays free of
 * abilities and bonuses; they are added when the value of one rush draw is worked out.
 */
#include "player/challenge/UserChallengePointInBattleData.h"

#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit {

void UserChallengePointInBattleData::ChangeChallengeRushBasePoint(std::int32_t changedCount) {
    _challengeRushBasePoint = checked::Add(_challengeRushBasePoint, changedCount);
}

void UserChallengePointInBattleData::ChangeGainedChallengePoint(std::int32_t changedCount) {
    const std::int32_t after = checked::Add(_gainedChallengePoint, changedCount);
    _gainedChallengePoint = after;
    // Gained points may fall to exactly 0; a total below that throws.
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
}

// A base of 10 with 5 from abilities and 3 from run bonuses gives 18, while the stored base stays
// 10.
std::int32_t UserChallengePointInBattleData::CalcChallengeRushPointPerOnce() const {
    const auto& challenge = UserData::Instance().ChallengeData();
    constexpr auto effect = ChallengeContinuousEffectType::AddChallengeRushBasePoint;
    const std::int32_t withAbilities =
        checked::Add(_challengeRushBasePoint, challenge.AbilityData().GetTotalEffectValue(effect));
    return checked::Add(withAbilities,
                        challenge.BattleData().BonusData().GetTotalEffectValue(effect));
}

}  // namespace quorbit

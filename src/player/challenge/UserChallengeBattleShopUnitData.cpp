/*
 * Looks up an offer's master row by its stored id at each call, keeping no copy.
 */
#include "player/challenge/UserChallengeBattleShopUnitData.h"

#include "data/master/MasterData.h"

namespace quorbit {

const ChallengeBonusSettingData& UserChallengeBattleShopUnitData::BonusSetting() const {
    return MasterData::Instance().ChallengeBonus().Get(_bonusSettingId);
}

}  // namespace quorbit

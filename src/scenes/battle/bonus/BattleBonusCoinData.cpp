/*
 * Fixes the coin count at construction, so the number read through Count is the one
 * ApplyBonusIfEnabled adds. Each call adds it again.
 */
#include "scenes/battle/bonus/BattleBonusCoinData.h"

#include "data/DataUtil.h"
#include "player/UserData.h"

namespace quorbit::BattleBonusScene {

BattleBonusCoinData::BattleBonusCoinData(UserData& user, const StageSettingData& stage)
    : BattleBonusBaseData(user, BattleBonusBoxType::Level1),
      _count(DataUtil::GetRandomNumber(stage.bonus_coin_count_min, stage.bonus_coin_count_max)) {}

void BattleBonusCoinData::ApplyBonusIfEnabled() {
    User().ChangeCoinCount(_count);
}

}  // namespace quorbit::BattleBonusScene

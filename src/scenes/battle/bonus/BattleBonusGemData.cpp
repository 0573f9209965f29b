/*
 * Fixes the gem count at construction, so the number shown and the number added agree. Each call
 * of ApplyBonusIfEnabled adds it again.
 */
#include "scenes/battle/bonus/BattleBonusGemData.h"

#include "data/DataUtil.h"
#include "player/UserData.h"

namespace quorbit::BattleBonusScene {

BattleBonusGemData::BattleBonusGemData(UserData& user, const StageSettingData& stage)
    : BattleBonusBaseData(user, BattleBonusBoxType::Level5),
      _count(DataUtil::GetRandomNumber(stage.bonus_gem_count_min, stage.bonus_gem_count_max)) {}

void BattleBonusGemData::ApplyBonusIfEnabled() {
    User().ChangeGemCount(_count);
}

}  // namespace quorbit::BattleBonusScene

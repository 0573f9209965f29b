/*
 * Asks for a free pet slot once, at construction, and draws a monster only if there is one.
 * ApplyBonusIfEnabled relies on that answer.
 */
#include "scenes/battle/bonus/BattleBonusEggData.h"

#include "player/UserData.h"
#include "player/pet/PetEggDrawLogicUtil.h"

namespace quorbit::BattleBonusScene {

BattleBonusEggData::BattleBonusEggData(UserData& user, std::int32_t stageId,
                                       bool isRareBossAppeared)
    : BattleBonusBaseData(user, BattleBonusBoxType::Level1),
      _isAcquirable(user.PetData().IsAcquirableMorePet()) {
    if (_isAcquirable)
        _monsterId = PetEggDrawLogicUtil::DrawEggMonsterId(stageId, isRareBossAppeared);
}

void BattleBonusEggData::ApplyBonusIfEnabled() {
    // Without a slot the id stays empty and the call does nothing.
    if (_isAcquirable && _monsterId)
        User().PetData().AddPet(*_monsterId);
}

}  // namespace quorbit::BattleBonusScene

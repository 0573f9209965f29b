/*
 * Draws the egg's monster at construction if a pet can still be added, and hands over that same
 * monster in ApplyBonusIfEnabled.
 */
#include "scenes/battle/bonus/AdditiveEggData.h"

#include "player/UserData.h"
#include "player/pet/PetEggDrawLogicUtil.h"

namespace quorbit::BattleBonusScene {

AdditiveEggData::AdditiveEggData(UserData& user, std::int32_t stageId, bool isRareBossAppeared)
    : _user(user), _isAcquirable(user.PetData().IsAcquirableMorePet()) {
    if (_isAcquirable)
        _monsterId = PetEggDrawLogicUtil::DrawEggMonsterId(stageId, isRareBossAppeared);
}

void AdditiveEggData::ApplyBonusIfEnabled() {
    // Uses the slot answer taken at construction; it is not asked again here.
    if (_isAcquirable && _monsterId)
        _user.PetData().AddPet(*_monsterId);
}

}  // namespace quorbit::BattleBonusScene

/*
 * Turns a stored setting id and level into an effect by reading the master data at each call. Only
 * the id and level are kept, so changed master values also apply to bonuses already held.
 */
#include "player/challenge/UserChallengeBonusUnitData.h"

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"

namespace quorbit {

ChallengeContinuousEffectType UserChallengeBonusUnitData::EffectType() const {
    return static_cast<ChallengeContinuousEffectType>(
        MasterData::Instance().ChallengeBonus().Get(_settingId).effect_type);
}

std::int32_t UserChallengeBonusUnitData::TotalEffectValue() const {
    return SettingDataUtil::CalcBonusTotalEffectValue(_settingId, _level);
}

void UserChallengeBonusUnitData::Enhance() {
    _level = checked::Add(_level, 1);
}

}  // namespace quorbit

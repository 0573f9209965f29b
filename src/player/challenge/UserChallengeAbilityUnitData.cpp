/*
 * Resolves an owned ability's effect type and value from the master tables at each call, storing
 * only the id and level, so changed tables take effect without touching the save.
 */
#include "player/challenge/UserChallengeAbilityUnitData.h"

#include <string>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Log.h"

namespace quorbit {

// ---- one unit

ChallengeContinuousEffectType UserChallengeAbilityUnitData::EffectType() const {
    return static_cast<ChallengeContinuousEffectType>(
        MasterData::Instance().ChallengeAbility().Get(_settingId).effect_type);
}

std::int32_t UserChallengeAbilityUnitData::EffectValue() const {
    return SettingDataUtil::CalcChallengeAbilityTotalEffectValue(_settingId, _level);
}

void UserChallengeAbilityUnitData::EnhanceLevel(std::int32_t enhancedLevel) {
    _level = checked::Add(_level, enhancedLevel);
}

bool UserChallengeAbilityUnitData::ClampLevelToSetting() {
    const auto* row = MasterData::Instance().ChallengeAbility().ByID(_settingId);
    // An id without a row is left as saved, because there is no list to measure its level against.
    if (!row)
        return false;
    const std::int32_t maxLevel = SettingDataUtil::GetMaxLevel(*row);
    // With 5 levels in the row, a saved 7 becomes 5 and a saved 3 stays. An empty list also
    // changes nothing, so a level is never cut to 0.
    if (_level <= maxLevel || maxLevel < 1)
        return false;
    // Logged before the assignment, while _level still holds the saved value.
    engine::Log::Warning("challenge ability " + std::to_string(_settingId) +
                         " was saved at level " + std::to_string(_level) + ", beyond its " +
                         std::to_string(maxLevel) + " levels; it is kept at level " +
                         std::to_string(maxLevel));
    _level = maxLevel;
    return true;
}

}  // namespace quorbit

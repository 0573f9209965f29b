// One permanent challenge ability the player owns, at its level.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit {

class UserChallengeAbilityUnitData {
public:
    UserChallengeAbilityUnitData() = default;  // for the JSON reader
    UserChallengeAbilityUnitData(std::int32_t settingId, std::int32_t level)
        : _settingId(settingId), _level(level) {}

    std::int32_t SettingId() const { return _settingId; }
    std::int32_t Level() const { return _level; }
    // The row's effect type; an id without a ChallengeAbility row throws.
    ChallengeContinuousEffectType EffectType() const;
    // The value of the owned level itself (entry Level of effect_value_list), not a sum.
    std::int32_t EffectValue() const;
    void EnhanceLevel(std::int32_t enhancedLevel);
    // A level beyond the row's list (a save from a longer list) becomes the last level;
    // true when it was changed.
    bool ClampLevelToSetting();

    bool operator==(const UserChallengeAbilityUnitData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("setting_id", _settingId);
        v("level", _level);
    }

    std::int32_t _settingId = 0;
    std::int32_t _level = 0;
};

}  // namespace quorbit

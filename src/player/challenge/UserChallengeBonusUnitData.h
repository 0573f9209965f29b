// One bonus bought in the current run's bonus shop, at the number of times bought.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit {

class UserChallengeBonusUnitData {
public:
    UserChallengeBonusUnitData() = default;  // for the JSON reader
    // A bonus just bought: level 1.
    explicit UserChallengeBonusUnitData(std::int32_t settingId) : _settingId(settingId) {}

    std::int32_t SettingId() const { return _settingId; }
    std::int32_t Level() const { return _level; }
    // The row's effect type; an id without a ChallengeBonus row throws.
    ChallengeContinuousEffectType EffectType() const;
    // effect_value_per_level x Level.
    std::int32_t TotalEffectValue() const;
    void Enhance();

    bool operator==(const UserChallengeBonusUnitData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("setting_id", _settingId);
        v("level", _level);
    }

    std::int32_t _settingId = 0;
    std::int32_t _level = 1;
};

}  // namespace quorbit

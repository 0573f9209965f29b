// One offer of a bonus shop node: a bonus id and whether it was bought.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"
#include "data/master/ChallengeBonusSettingData.h"

namespace quorbit {

class UserChallengeBattleShopUnitData {
public:
    UserChallengeBattleShopUnitData() = default;  // for the JSON reader
    explicit UserChallengeBattleShopUnitData(std::int32_t bonusSettingId)
        : _bonusSettingId(bonusSettingId) {}

    std::int32_t BonusSettingId() const { return _bonusSettingId; }
    // The ChallengeBonus row; an id without a row throws.
    const ChallengeBonusSettingData& BonusSetting() const;
    bool HasBought() const { return _hasBought; }
    void SetHasBought(bool bought) { _hasBought = bought; }

    bool operator==(const UserChallengeBattleShopUnitData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("bonus_setting_id", _bonusSettingId);
        v("has_bought", _hasBought);
    }

    std::int32_t _bonusSettingId = 0;
    bool _hasBought = false;
};

}  // namespace quorbit

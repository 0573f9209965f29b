// The bonuses of the current run, in order of first purchase. Each held bonus gives its
// per-level value times its level to its effect type; the sums are taken at every read.
#pragma once

#include <cstdint>
#include <vector>

#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"
#include "player/challenge/UserChallengeBonusUnitData.h"

namespace quorbit {

class UserChallengeBonusData {
public:
    const std::vector<UserChallengeBonusUnitData>& BonusList() const { return _bonusList; }

    // The held unit, or null.
    const UserChallengeBonusUnitData* Get(std::int32_t settingId) const;
    bool HasBonus(std::int32_t settingId) const { return Get(settingId) != nullptr; }
    // Buys one level: a new bonus at level 1 or one level more. A max-HP bonus bought
    // during a run heals the pet by its per-level value, so the HP rises with the new
    // maximum. An id without a ChallengeBonus row throws and changes nothing.
    void AddOrEnhance(std::int32_t settingId);

    std::int32_t GetTotalEffectValue(ChallengeContinuousEffectType effectType) const;
    std::int32_t TotalEnhancedAtkPercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddAtkByPercent);
    }
    std::int32_t TotalEnhancedHardAttackHitPercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddHardAttackHitPercent);
    }
    std::int32_t TotalEnhancedHardAttackDamagePercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddHardAttackDamageByPercent);
    }
    std::int32_t TotalEnhancedNormalAttackHitPercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddNormalAttackHitPercent);
    }
    std::int32_t TotalEnhancedNormalAttackDamagePercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddNormalAttackDamageByPercent);
    }
    std::int32_t TotalEnhancedHpMax() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddMaxHp);
    }
    std::int32_t TotalEnhancedRushBasePoint() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddChallengeRushBasePoint);
    }
    std::int32_t TotalEnhancedChallengeCoinAcquisitionAmountByPercent() const {
        return GetTotalEffectValue(
            ChallengeContinuousEffectType::AddChallengeCoinAcquisitionAmountByPercent);
    }
    std::int32_t TotalEnhancedEvasionPercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddEvasionPercent);
    }

    bool operator==(const UserChallengeBonusData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("bonus_list", _bonusList);
    }
    void Add(std::int32_t settingId);
    void Enhance(std::int32_t settingId);

    std::vector<UserChallengeBonusUnitData> _bonusList;
};

}  // namespace quorbit

// The permanent challenge abilities with their point wallet: the points left to spend
// and those spent since the last withdrawal. Each owned ability gives the value of its
// current level to its effect type; the sums are taken at every read.
#pragma once

#include <cstdint>
#include <vector>

#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"
#include "player/challenge/UserChallengeAbilityUnitData.h"

namespace quorbit {

class UserChallengeAbilityData {
public:
    const std::vector<UserChallengeAbilityUnitData>& AbilityList() const { return _abilityList; }
    std::int32_t AbilityPoint() const { return _abilityPoint; }
    std::int32_t InvestedAbilityPoint() const { return _investedAbilityPoint; }

    // The owned unit, or null.
    const UserChallengeAbilityUnitData* Get(std::int32_t settingId) const;
    bool HasAbility(std::int32_t settingId) const { return Get(settingId) != nullptr; }
    bool HasAnyAbility() const { return !_abilityList.empty(); }
    // 0 when not owned.
    std::int32_t CurrentLevel(std::int32_t settingId) const;

    // Stores the new balance, then throws "AfterCount is less than 0. afterCount:{0}
    // changedCount:{1}" when it is negative.
    void ChangePoint(std::int32_t changedCount);
    // A negative count throws "AddInvestedPoint is Invalid. {0}" and changes nothing.
    void AddInvestedPoint(std::int32_t addedCount);
    // Throws for an id without a ChallengeAbility row or one already owned.
    void Add(std::int32_t settingId, std::int32_t level);
    // Throws for an id not owned; no test against the maximum level (the shop sells none
    // beyond it).
    void Enhance(std::int32_t settingId, std::int32_t enhancedLevel);
    // Full refund of the points invested; every ability goes.
    void Withdraw();

    std::int32_t GetTotalEffectValue(ChallengeContinuousEffectType effectType) const;
    std::int32_t TotalRecoverHpByValueWhenDefeatMonster() const {
        return GetTotalEffectValue(
            ChallengeContinuousEffectType::RecoverHpByValueWhenDefeatMonster);
    }
    std::int32_t TotalEnhancedAtk() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddAtkByValue);
    }
    std::int32_t TotalEnhancedHardAttackHitPercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddHardAttackHitPercent);
    }
    std::int32_t TotalEnhancedHardAttackDamagePercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddHardAttackDamageByPercent);
    }
    std::int32_t TotalEnhancedHpMax() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddMaxHp);
    }
    std::int32_t TotalEnhancedHpMaxGrowthPerRecoveryNode() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::EnhanceHpMaxGrowthOnRecoveryNode);
    }
    std::int32_t TotalRecoverHpByValueWhenPetAttackHit() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::RecoverHpByValueWhenPetAttackHit);
    }
    std::int32_t TotalEnhancedRushBasePoint() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddChallengeRushBasePoint);
    }
    std::int32_t TotalEnhancedChallengeCoinAcquisitionAmountByPercent() const {
        return GetTotalEffectValue(
            ChallengeContinuousEffectType::AddChallengeCoinAcquisitionAmountByPercent);
    }
    std::int32_t TotalOwnedChallengeCoinOnChallengeBegin() const {
        return GetTotalEffectValue(
            ChallengeContinuousEffectType::OwnedChallengeCoinOnChallengeBegin);
    }
    std::int32_t TotalEnhancedEvasionPercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddEvasionPercent);
    }
    std::int32_t TotalEnhancedAddRareMobAppearancePercent() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddRareMobAppearancePercent);
    }
    std::int32_t TotalAddedBonusShopItemRefillableCount() const {
        return GetTotalEffectValue(ChallengeContinuousEffectType::AddBonusShopItemRefillableCount);
    }

    // Levels saved beyond their row's list (the list was shortened since) become the
    // last level, each logged. Start-up runs it once the save and the tables are both in
    // (the save is first read while the texts load, before the tables).
    void ClampLevelsToSettings();

    bool operator==(const UserChallengeAbilityData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("ability_list", _abilityList);
        v("ability_point", _abilityPoint);
        v("invested_ability_point", _investedAbilityPoint);
    }
    UserChallengeAbilityUnitData* Find(std::int32_t settingId);

    std::vector<UserChallengeAbilityUnitData> _abilityList;
    std::int32_t _abilityPoint = 0;
    std::int32_t _investedAbilityPoint = 0;
};

}  // namespace quorbit

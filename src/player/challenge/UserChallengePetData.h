// The pet of the current run: which pet, its HP and the maximum HP it gained on
// recovery nodes. Every battle figure is derived on demand from the pet's default
// parameters, the permanent abilities and the run's bonuses, so a bonus bought or an
// ability raised changes every figure at once.
#pragma once

#include <cstdint>

#include "core/Decimal.h"
#include "data/json/JsonAccess.h"
#include "player/pet/UserPetChallengeDefaultParameter.h"

namespace quorbit {

class UserChallengePetData {
public:
    UserChallengePetData() = default;  // for the JSON reader
    // The run's pet at full HP.
    explicit UserChallengePetData(std::int32_t petId);

    std::int32_t PetId() const { return _petId; }
    std::int32_t Hp() const { return _hp; }
    std::int32_t EnhancedHpMaxOnRecoveryNode() const { return _enhancedHpMax; }

    // The pet's drawn parameters; a pet id without a pet throws.
    const UserPetChallengeDefaultParameter& PetDefaultParameter() const;
    // A pet whose DefaultHpMax holds no value throws (the title screen repairs them).
    std::int32_t HpMax() const;
    bool IsHpMax() const { return _hp >= HpMax(); }
    std::int32_t BaseAtk() const;
    std::int32_t TotalAtk() const;
    std::int32_t NormalAttackHitPercent() const;
    std::int32_t NormalAttackDamage() const;
    std::int32_t HardAttackHitPercent() const;
    std::int32_t HardAttackDamage() const;
    std::int32_t EvasionPercent() const;
    std::int32_t RecoverHpValueWhenDefeatMonster() const;
    std::int32_t RecoverHpValueWhenPetAttackHit() const;
    // Exact, not rounded: the fight rounds the coins it pays.
    Decimal ChallengeCoinAcquisitionPercent() const;
    std::int32_t RareMobAppearancePercent() const;
    std::int32_t HpMaxGrowthPerRecoveryNode() const;

    // Hp = clamp(Hp + changedValue, 0, HpMax); a negative HpMax throws.
    void ChangeHp(std::int32_t changedValue);
    // Heals HpMax x percent x 0.01, in single precision with halves to even.
    void RecoverHpByPercent(std::int32_t recoverPercent);
    // Max HP and HP both rise by HpMaxGrowthPerRecoveryNode.
    void EnhanceHpMaxOnRecoveryNode();

    bool operator==(const UserChallengePetData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("pet_id", _petId);
        v("hp", _hp);
        v("enhanced_hp_max_on_recovery_node", _enhancedHpMax);
    }

    std::int32_t _petId = 0;
    std::int32_t _hp = 0;
    std::int32_t _enhancedHpMax = 0;
};

}  // namespace quorbit

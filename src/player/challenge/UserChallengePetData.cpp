/*
 * Derives the pet's battle figures from its default parameters, the permanent abilities and the
 * current run's bonuses, all read through UserData at each call. Just the HP and the growth from
 * recovery nodes are stored. Both kinds of healing and the node growth go through ChangeHp, which
 * keeps HP between 0 and the current maximum.
 */
#include "player/challenge/UserChallengePetData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {
namespace {

using Effect = ChallengeContinuousEffectType;

// The share of an effect that comes from the permanent abilities, which last from run to run.
std::int32_t A(Effect effect) {
    return UserData::Instance().ChallengeData().AbilityData().GetTotalEffectValue(effect);
}

// The share that comes from the bonuses of the run stored in UserData, so it goes when that run
// record is replaced.
std::int32_t B(Effect effect) {
    return UserData::Instance().ChallengeData().BattleData().BonusData().GetTotalEffectValue(
        effect);
}

// x (100 + n) / 100, exactly.
Decimal PercentUp(const Decimal& value, std::int32_t addedPercent) {
    return value * Decimal(checked::Add(100, addedPercent)) / Decimal(100);
}

std::int32_t RoundAway(const Decimal& value) {
    return value.ToInt32(Decimal::Rounding::HalfAwayFromZero);
}

}  // namespace

UserChallengePetData::UserChallengePetData(std::int32_t petId) : _petId(petId) {
    // HpMax needs the pet id, set in the initializer list, and the zero default of the node
    // growth. It also counts the bonuses of the run stored at this moment.
    _hp = HpMax();
}

const UserPetChallengeDefaultParameter& UserChallengePetData::PetDefaultParameter() const {
    return UserData::Instance().PetData().GetPetByPetId(_petId).ChallengeDefaultParameter();
}

std::int32_t UserChallengePetData::HpMax() const {
    const auto& defaultHpMax = PetDefaultParameter().DefaultHpMax();
    if (!defaultHpMax) {
        throw engine::InvalidOperationException("The pet has no challenge parameters. petId:" +
                                                std::to_string(_petId));
    }
    std::int32_t hpMax = checked::Add(*defaultHpMax, A(Effect::AddMaxHp));
    hpMax = checked::Add(hpMax, B(Effect::AddMaxHp));
    return checked::Add(hpMax, _enhancedHpMax);
}

std::int32_t UserChallengePetData::BaseAtk() const {
    return checked::Add(PetDefaultParameter().DefaultAtk(), A(Effect::AddAtkByValue));
}

// Rounded to a whole number here, and the attack damages build on that result: base 15 with 10
// percent is 16.5, so 17.
std::int32_t UserChallengePetData::TotalAtk() const {
    return RoundAway(PercentUp(BaseAtk(), B(Effect::AddAtkByPercent)));
}

std::int32_t UserChallengePetData::NormalAttackHitPercent() const {
    return checked::Add(ChallengeConstant::Pet::DefaultNormalAttackHitPercent,
                        B(Effect::AddNormalAttackHitPercent));
}

std::int32_t UserChallengePetData::NormalAttackDamage() const {
    // Starts from the rounded attack: 17 with 50 percent is 25.5, so 26. Starting from the
    // unrounded 16.5 would give 24.75, so 25.
    return RoundAway(PercentUp(TotalAtk(), B(Effect::AddNormalAttackDamageByPercent)));
}

std::int32_t UserChallengePetData::HardAttackHitPercent() const {
    const std::int32_t ability = checked::Add(ChallengeConstant::Pet::DefaultHardAttackHitPercent,
                                              A(Effect::AddHardAttackHitPercent));
    // Hit percentages are plain sums of points and are not limited to 100 here.
    return checked::Add(ability, B(Effect::AddHardAttackHitPercent));
}

std::int32_t UserChallengePetData::HardAttackDamage() const {
    // The doubled attack is a whole number before the exact percent steps.
    const std::int32_t doubled =
        checked::Mul(TotalAtk(), ChallengeConstant::Pet::DefaultHardAttackDamagePercent);
    Decimal damage = Decimal(doubled) / Decimal(100);
    // The two percentages multiply instead of adding up, and rounding waits until the end. A
    // damage of 30 with 10 and 20 percent goes to 33, then 39.6, and returns 40; a single step of
    // 30 percent would give 39.
    damage = PercentUp(damage, A(Effect::AddHardAttackDamageByPercent));
    damage = PercentUp(damage, B(Effect::AddHardAttackDamageByPercent));
    return RoundAway(damage);
}

std::int32_t UserChallengePetData::EvasionPercent() const {
    const std::int32_t ability =
        checked::Add(PetDefaultParameter().DefaultEvasionPercent(), A(Effect::AddEvasionPercent));
    return checked::Add(ability, B(Effect::AddEvasionPercent));
}

std::int32_t UserChallengePetData::RecoverHpValueWhenDefeatMonster() const {
    return A(Effect::RecoverHpByValueWhenDefeatMonster);
}

std::int32_t UserChallengePetData::RecoverHpValueWhenPetAttackHit() const {
    return A(Effect::RecoverHpByValueWhenPetAttackHit);
}

Decimal UserChallengePetData::ChallengeCoinAcquisitionPercent() const {
    // Starts from 100 as the plain rate and compounds: 10 and 20 percent give 110, then 132.
    const Decimal ability = PercentUp(100, A(Effect::AddChallengeCoinAcquisitionAmountByPercent));
    return PercentUp(ability, B(Effect::AddChallengeCoinAcquisitionAmountByPercent));
}

std::int32_t UserChallengePetData::RareMobAppearancePercent() const {
    return checked::Add(ChallengeConstant::Monster::DefaultRareMobAppearancePercent,
                        A(Effect::AddRareMobAppearancePercent));
}

std::int32_t UserChallengePetData::HpMaxGrowthPerRecoveryNode() const {
    return A(Effect::EnhanceHpMaxGrowthOnRecoveryNode);
}

void UserChallengePetData::ChangeHp(std::int32_t changedValue) {
    const std::int32_t hpMax = HpMax();
    // std::clamp needs its lower bound not to exceed its upper one, so a negative maximum must be
    // stopped before the clamp.
    if (hpMax < 0) {
        throw engine::ArgumentOutOfRangeException(
            "HpMax", std::to_string(hpMax) + " is below 0, so HP has no range");
    }
    // The sum is taken in 64 bits so that a very large change cannot overflow before it is
    // clamped. HP 5 with a change of -8 becomes 0.
    const std::int64_t after = std::int64_t{_hp} + changedValue;
    _hp = static_cast<std::int32_t>(std::clamp<std::int64_t>(after, 0, hpMax));
}

void UserChallengePetData::RecoverHpByPercent(std::int32_t recoverPercent) {
    // Single precision throughout, as the tuned heals were measured: 105 x 10 heals 10.
    const float product = static_cast<float>(checked::Mul(HpMax(), recoverPercent));
    // The percentage is of the maximum, not of the current HP. A maximum of 115 at 10 percent
    // gives 11.5, which goes to the even 12.
    const float healed = RoundHalfToEven(product * 0.01f);
    ChangeHp(TruncateToInt32(static_cast<double>(healed)));
}

void UserChallengePetData::EnhanceHpMaxOnRecoveryNode() {
    const std::int32_t growth = HpMaxGrowthPerRecoveryNode();
    // The maximum must grow before the heal, or a pet at full HP would gain nothing. With growth
    // 5, 40 of 50 becomes 45 of 55.
    _enhancedHpMax = checked::Add(_enhancedHpMax, growth);
    ChangeHp(growth);
}

}  // namespace quorbit

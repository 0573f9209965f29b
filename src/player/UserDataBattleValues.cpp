// The player's battle values that the stage battle reads from the player state: total
// attack and defence, attack speed, the weapon's water, holy and dark effects and the
// infinite-trial bounds. The formulas are in BattleValues.
#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "player/BattleValues.h"
#include "player/UserData.h"

namespace quorbit {

// Gathers the inputs for the battle formulas from the base stats, the equipment and the general
// settings. Attack and defence are sums made with checked addition, while the other values come
// from BattleValues, mostly fed by the current weapon, which may be null. The elemental methods
// leave early when their element is not attached. The water calculation also changes state,
// because it can use up a guaranteed invocation, so call it once per monster attack.
std::int64_t UserBaseData::CalcCurrentTotalAtk() const {
    return checked::Add(_battleBaseData.Atk(), _equipmentData.CalcCurrentTotalAtk());
}

std::int64_t UserBaseData::CalcCurrentTotalDef() const {
    return checked::Add(_battleBaseData.Def(), _equipmentData.CalcCurrentTotalDef());
}

float UserData::BattleAttackSpeedAdjustedRate() const {
    const UserWeaponData* weapon = _equipmentData.CurrentWeapon();
    // Without a weapon the earth bonus goes in as 0, so the equipment-count bonus still counts.
    return BattleValues::CalcAttackSpeedAdjustedRate(
        _equipmentData.EquipmentCountAttackSpeedBonusPercent(),
        weapon ? weapon->CalcEarthSpeedBonusRate() : 0.0f);
}

float UserData::BattleAttackSpeedRate() const {
    return BattleAttackSpeedAdjustedRate() * BattleAttackSpeedBaseRate;
}

std::optional<std::int64_t> UserData::CalcReducedMonsterAttackDamageByWater(
    bool isMonsterAttackHit, bool isMonsterAntibody) {
    const UserWeaponData* weapon = _equipmentData.CurrentWeapon();
    // These tests come before the counter and the lot, so a miss, an antibody monster or a weapon
    // without water uses up neither a guaranteed invocation nor a draw.
    if (!isMonsterAttackHit || isMonsterAntibody || !weapon ||
        !weapon->IsAttachedElement(ElementType::Water)) {
        return std::nullopt;
    }
    const GeneralSettingData& g = MasterData::Instance().General();
    const std::int64_t level = weapon->GetActivatedElementLevel(ElementType::Water);
    std::int32_t percent = 100;
    // A guaranteed invocation keeps percent at 100 and skips the level formula. With 2 left, two
    // qualifying hits go in at 100 and the third falls back to the level's percent.
    if (_waterInvokeGuaranteedRemainCount > 0) {
        --_waterInvokeGuaranteedRemainCount;
    } else {
        percent = BattleValues::CalcWaterInvocationPercent(level, g.water_invocation_percent_min,
                                                           g.water_invocation_percent_max);
    }
    if (!DataUtil::DrawLotByPercent(percent))
        return std::nullopt;
    // The spread factor, between 0.8 and 1.2, is drawn only after the lot succeeds, so a failed
    // lot takes one random number less.
    return BattleValues::CalcWaterReducedDamage(level, g.water_def_percent_min,
                                                DataUtil::GetRandomNumber(0.8f, 1.2f));
}

std::optional<std::int32_t> UserData::CalcHolyRecoverValue(bool isPlayerAttackHit,
                                                           bool isMonsterAntibody) const {
    const UserWeaponData* weapon = _equipmentData.CurrentWeapon();
    if (!isPlayerAttackHit || isMonsterAntibody || !weapon ||
        !weapon->IsAttachedElement(ElementType::Holy)) {
        return std::nullopt;
    }
    const std::int64_t level = weapon->GetActivatedElementLevel(ElementType::Holy);
    // The level sets only the upper limit; the draw starts at 1, so a recovery that happens is not
    // 0.
    return DataUtil::GetRandomNumber(1, BattleValues::CalcHolyRecoverLimit(level));
}

std::int32_t UserData::CalcMonsterItemDropPercent(std::int32_t monsterSettingPercent) const {
    const UserWeaponData* weapon = _equipmentData.CurrentWeapon();
    if (!weapon || !weapon->IsAttachedElement(ElementType::Dark))
        return monsterSettingPercent;
    return BattleValues::CalcDarkItemDropPercent(
        weapon->GetActivatedElementLevel(ElementType::Dark), monsterSettingPercent);
}

std::int32_t UserData::ResumableInfiniteTrialRoundMax() const {
    // The round and point bounds take the same score and wave count, so change the inputs of both
    // together.
    return BattleValues::CalcResumableInfiniteTrialRoundMax(
        _infiniteTrialScore, SettingDataUtil::GetInfiniteTrialWaveCount());
}

std::int32_t UserData::ResumableInfiniteTrialPointMax() const {
    return BattleValues::CalcResumableInfiniteTrialPointMax(
        _infiniteTrialScore, SettingDataUtil::GetInfiniteTrialWaveCount());
}

}  // namespace quorbit

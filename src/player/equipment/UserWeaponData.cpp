/*
 * Keeps a weapon's element state in one ordered map and derives attack, agility and the Earth
 * speed bonus on each call. Attaching only switches a flag, enhancement raises level and crystal
 * count together, and withdrawal zeroes both and gives the crystals back. The level and attachment
 * queries use Find, so asking about an element without an entry yields zero or false and adds
 * nothing to the map.
 */
#include "player/equipment/UserWeaponData.h"

#include <algorithm>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/random/EnumValues.h"
#include "engine/core/Exception.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EnhancementTargetElementLevelData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {

UserWeaponData::UserWeaponData(const NewEquipmentData& data) {
    _equipmentId = data.EquipmentId();
    UpdateBaseData(data);
}

void UserWeaponData::UpdateAttachedElement(const std::vector<ElementType>& elements) {
    // Walks all elements rather than the list, so an element left out of it is switched off and a
    // duplicate in it has no effect.
    for (const ElementType element : EnumValues<ElementType>::All()) {
        UserWeaponElementInfo& info = _elementInfo.GetOrAdd(element);
        info.SetIsAttached(std::find(elements.begin(), elements.end(), element) != elements.end());
    }
}

std::int64_t UserWeaponData::TotalAtk() const {
    const std::int64_t perLevel = MasterData::Instance().General().weapon_grow_atk_per_level;
    return checked::Add<std::int64_t>(_baseAtk, checked::Mul(_baseLevel, perLevel));
}

std::int64_t UserWeaponData::TotalAgi() const {
    return checked::Add<std::int64_t>(_baseAgi, CalcAdditiveAgiWithWind());
}

std::int64_t UserWeaponData::GetCurrentLevel(const EnhancementTargetData* target) const {
    // The target's dynamic type picks the level; a null pointer fails both casts and ends in the
    // throw.
    if (dynamic_cast<const EnhancementTargetBaseLevelData*>(target))
        return _baseLevel;
    if (const auto* element = dynamic_cast<const EnhancementTargetElementLevelData*>(target))
        return GetElementLevelRegardlessOfActivation(element->ElementType());
    throw engine::InvalidOperationException("Invalid Target");
}

std::int64_t UserWeaponData::GetElementLevelRegardlessOfActivation(ElementType element) const {
    const UserWeaponElementInfo* info = _elementInfo.Find(element);
    return info ? info->LevelRegardlessOfActivation() : 0;
}

std::int64_t UserWeaponData::GetActivatedElementLevel(ElementType element) const {
    // A detached element counts as 0 here even while its stored level is, say, 7.
    return IsAttachedElement(element) ? GetElementLevelRegardlessOfActivation(element) : 0;
}

bool UserWeaponData::IsAttachedElement(ElementType element) const {
    const UserWeaponElementInfo* info = _elementInfo.Find(element);
    return info && info->IsAttached();
}

std::int64_t UserWeaponData::CalcAdditiveAgiWithWind() const {
    if (!IsAttachedElement(ElementType::Wind))
        return 0;
    const std::int64_t unit = MasterData::Instance().General().wind_level_unit_for_weapon_agi_up;
    // Whole steps only: with a unit of 10, Wind level 25 gives 1 + 2 = 3.
    return checked::Add<std::int64_t>(Constant::Battle::FixedAdditiveAgiWithWind,
                                      GetActivatedElementLevel(ElementType::Wind) / unit);
}

float UserWeaponData::CalcEarthSpeedBonusRate() const {
    if (!IsAttachedElement(ElementType::Earth))
        return 0.0f;
    const float level = static_cast<float>(GetActivatedElementLevel(ElementType::Earth));
    return Constant::Battle::FixedEarthBonusRateBonus + level * 0.01f;
}

void UserWeaponData::OnEnhanceElementLevel(const EnhancementInfo& info, ElementType element) {
    UserWeaponElementInfo& entry = _elementInfo.GetOrAdd(element);
    // Recorded per element so that WithdrawElement can give back what was spent on it.
    entry.SetInvestedCrystalCount(checked::Add(entry.InvestedCrystalCount(),
                                               info.RequiredResourceInfo().RequiredItemCount()));
    entry.SetLevelRegardlessOfActivation(
        checked::Add(entry.LevelRegardlessOfActivation(), info.EnhancedLevelDiff()));
}

void UserWeaponData::WithdrawElement() {
    for (auto& [element, entry] : _elementInfo) {
        // Read before the reset below, or the give-back would be 0. The attached flag is not
        // touched, so an attached element stays attached at level 0.
        const std::int64_t crystals = entry.InvestedCrystalCount();
        entry.SetLevelRegardlessOfActivation(0);
        entry.SetInvestedCrystalCount(0);
        GiveBack({ItemUtil::CalcCrystalItemId(element), crystals});
    }
}

std::vector<UserEquipmentBaseData::ItemCount> UserWeaponData::InvestedCrystals() const {
    std::vector<ItemCount> out;
    // Entries without crystals are listed too, with a count of 0.
    for (const auto& [element, entry] : _elementInfo)
        out.emplace_back(ItemUtil::CalcCrystalItemId(element), entry.InvestedCrystalCount());
    return out;
}

}  // namespace quorbit

/*
 * Keeps a protector's single element slot and computes its defence. The base class drives it:
 * Enhance and Withdraw do the checks and call the hooks here, which change the level and crystal
 * count together.
 */
#include "player/equipment/UserProtectorBaseData.h"

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EnhancementTargetElementLevelData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {

void UserProtectorBaseData::InitFrom(const NewEquipmentData& data) {
    // UpdateBaseData leaves the id alone, so it is set here; master-data lookups depend on it.
    _equipmentId = data.EquipmentId();
    UpdateBaseData(data);
}

void UserProtectorBaseData::UpdateAttachedElement(const std::vector<ElementType>& elements) {
    if (elements.empty()) {
        _attachedElementType.reset();
    } else {
        _attachedElementType = elements.front();
    }
}

std::int64_t UserProtectorBaseData::GetCurrentLevel(const EnhancementTargetData* target) const {
    if (dynamic_cast<const EnhancementTargetBaseLevelData*>(target))
        return _baseLevel;
    // An element that isn't attached reads as level 0 rather than as an error.
    if (const auto* element = dynamic_cast<const EnhancementTargetElementLevelData*>(target))
        return IsAttachedElement(element->ElementType()) ? _elementLevel : 0;
    throw engine::InvalidOperationException("Invalid Target");
}

std::int64_t UserProtectorBaseData::GetElementLevelRegardlessOfActivation(ElementType) const {
    return _elementLevel;
}

std::int64_t UserProtectorBaseData::GetActivatedElementLevel(ElementType element) const {
    return IsAttachedElement(element) ? _elementLevel : 0;
}

bool UserProtectorBaseData::IsAttachedElement(ElementType element) const {
    // An empty optional equals no element, so this is false when nothing is attached.
    return _attachedElementType == element;
}

// Called after Enhance has paid and confirmed the element is attached, so with one slot the
// argument isn't needed.
void UserProtectorBaseData::OnEnhanceElementLevel(const EnhancementInfo& info, ElementType) {
    _investedCrystalCount =
        checked::Add(_investedCrystalCount, info.RequiredResourceInfo().RequiredItemCount());
    _elementLevel = checked::Add(_elementLevel, info.EnhancedLevelDiff());
}

void UserProtectorBaseData::WithdrawElement() {
    const std::int64_t crystals = _investedCrystalCount;
    _elementLevel = 0;
    _investedCrystalCount = 0;
    // Uses the same item id as InvestedCrystals, so what CanWithdraw tested is what is returned.
    // The attached element itself stays.
    GiveBack({WithdrawnCrystalItemId(), crystals});
}

std::vector<UserEquipmentBaseData::ItemCount> UserProtectorBaseData::InvestedCrystals() const {
    return {{WithdrawnCrystalItemId(), _investedCrystalCount}};
}

std::int64_t UserProtectorBaseData::GrownDef(std::int32_t defPerLevel) const {
    // Both steps run in 64 bits: base 10, level 5 and growth 3 give 10 + 5 x 3 = 25.
    return checked::Add<std::int64_t>(_baseDef,
                                      checked::Mul<std::int64_t>(_baseLevel, defPerLevel));
}

std::int32_t UserProtectorBaseData::WithdrawnCrystalItemId() const {
    // The fallback keeps a valid item id available when crystals remain but no element is
    // attached.
    return ItemUtil::CalcCrystalItemId(_attachedElementType.value_or(ElementType::Fire));
}

}  // namespace quorbit

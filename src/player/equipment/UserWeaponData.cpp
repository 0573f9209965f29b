#include "player/equipment/UserWeaponData.h"

#include <algorithm>

#include "data/random/EnumValues.h"

namespace quorbit {
namespace {

constexpr std::array<ElementType, 6> kElementsInOrder{ElementType::Fire,  ElementType::Water,
                                                      ElementType::Wind,  ElementType::Holy,
                                                      ElementType::Earth, ElementType::Dark};

}  // namespace

UserWeaponData::UserWeaponData(const NewEquipmentData& data) {
    _equipmentId = data.EquipmentId();
    UpdateBaseData(data);
}

void UserWeaponData::UpdateAttachedElement(const std::vector<ElementType>& elements) {
    for (const ElementType element : EnumValues<ElementType>::All()) {
        UserWeaponElementInfo& info = _elementInfo.GetOrAdd(element);
        info.SetIsAttached(std::find(elements.begin(), elements.end(), element) != elements.end());
    }
}

std::int64_t UserWeaponData::GetElementLevelRegardlessOfActivation(ElementType element) const {
    const UserWeaponElementInfo* info = _elementInfo.Find(element);
    return info ? info->LevelRegardlessOfActivation() : 0;
}

std::int64_t UserWeaponData::GetActivatedElementLevel(ElementType element) const {
    return IsAttachedElement(element) ? GetElementLevelRegardlessOfActivation(element) : 0;
}

bool UserWeaponData::IsAttachedElement(ElementType element) const {
    const UserWeaponElementInfo* info = _elementInfo.Find(element);
    return info && info->IsAttached();
}

}  // namespace quorbit

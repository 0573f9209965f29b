#include "player/equipment/UserProtectorBaseData.h"

namespace quorbit {

void UserProtectorBaseData::InitFrom(const NewEquipmentData& data) {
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

std::int64_t UserProtectorBaseData::GetElementLevelRegardlessOfActivation(ElementType) const {
    return _elementLevel;
}

std::int64_t UserProtectorBaseData::GetActivatedElementLevel(ElementType element) const {
    return IsAttachedElement(element) ? _elementLevel : 0;
}

bool UserProtectorBaseData::IsAttachedElement(ElementType element) const {
    return _attachedElementType == element;
}

}  // namespace quorbit

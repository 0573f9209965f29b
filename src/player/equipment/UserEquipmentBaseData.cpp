#include "player/equipment/UserEquipmentBaseData.h"

namespace quorbit {

void UserEquipmentBaseData::UpdateBaseData(const NewEquipmentData& data) {
    _baseAtk = data.BaseAtk();
    _baseDef = data.BaseDef();
    _baseAgi = data.BaseAgi();
    UpdateAttachedElement(data.AttachedElementList());
}

}  // namespace quorbit

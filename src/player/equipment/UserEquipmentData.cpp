#include "player/equipment/UserEquipmentData.h"

#include <algorithm>

#include "app/core/CheckedMath.h"
#include "app/core/Constant.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

[[noreturn]] void InvalidPosition() {
    throw engine::InvalidOperationException("Invalid position");
}

}  // namespace

EquipmentPosition UserEquipmentData::CalcPosition(std::int32_t equipmentId) {
    return static_cast<EquipmentPosition>(equipmentId / Constant::EquipmentPositionDivisor);
}

const UserWeaponData* UserEquipmentData::CurrentWeapon() const {
    return Equipped(_weaponList, EquipmentPosition::Weapon);
}
const UserHelmData* UserEquipmentData::CurrentHelm() const {
    return Equipped(_helmList, EquipmentPosition::Helm);
}
const UserShieldData* UserEquipmentData::CurrentShield() const {
    return Equipped(_shieldList, EquipmentPosition::Shield);
}
const UserArmorData* UserEquipmentData::CurrentArmor() const {
    return Equipped(_armorList, EquipmentPosition::Armor);
}

std::vector<const UserProtectorBaseData*> UserEquipmentData::CurrentProtectorList() const {
    return {CurrentHelm(), CurrentShield(), CurrentArmor()};
}

std::int32_t UserEquipmentData::DefaultEquipmentCount() const {
    return checked::Narrow<std::int32_t>(
        MasterData::Instance().General().default_equipment_id_list.size());
}

std::int32_t UserEquipmentData::ObtainedCount() const {
    const std::size_t owned =
        _weaponList.size() + _helmList.size() + _shieldList.size() + _armorList.size();
    return checked::Sub(checked::Narrow<std::int32_t>(owned), DefaultEquipmentCount());
}

void UserEquipmentData::AddInitialEquipments() {
    const auto& master = MasterData::Instance();
    for (const std::int32_t id : master.General().default_equipment_id_list) {
        const EquipmentSettingData& row = master.Equipment().Get(id);
        AddOrUpdateEquipment(NewEquipmentData(id, row.atk_base, row.def_base, row.agi_base));
        _currentEquipmentIds.Add(CalcPosition(id), id);
    }
}

const UserEquipmentBaseData* UserEquipmentData::GetEquipmentBase(std::int32_t equipmentId) const {
    return const_cast<UserEquipmentData*>(this)->GetEquipmentBase(equipmentId);
}

UserEquipmentBaseData* UserEquipmentData::GetEquipmentBase(std::int32_t equipmentId) {
    switch (CalcPosition(equipmentId)) {
        case EquipmentPosition::Helm:
            return _helmList.Find(equipmentId);
        case EquipmentPosition::Weapon:
            return _weaponList.Find(equipmentId);
        case EquipmentPosition::Shield:
            return _shieldList.Find(equipmentId);
        case EquipmentPosition::Armor:
            return _armorList.Find(equipmentId);
    }
    InvalidPosition();
}

void UserEquipmentData::AddOrUpdateEquipment(const NewEquipmentData& data) {
    if (UserEquipmentBaseData* owned = GetEquipmentBase(data.EquipmentId())) {
        owned->UpdateBaseData(data);
        return;
    }
    const std::int32_t id = data.EquipmentId();
    switch (CalcPosition(id)) {
        case EquipmentPosition::Helm:
            _helmList.Add(id, UserHelmData(data));
            return;
        case EquipmentPosition::Weapon:
            _weaponList.Add(id, UserWeaponData(data));
            return;
        case EquipmentPosition::Shield:
            _shieldList.Add(id, UserShieldData(data));
            return;
        case EquipmentPosition::Armor:
            _armorList.Add(id, UserArmorData(data));
            return;
    }
    InvalidPosition();
}

std::vector<std::int32_t> UserEquipmentData::EquipmentIdsWithSorting(
    EquipmentPosition position) const {
    std::vector<std::int32_t> ids;
    switch (position) {
        case EquipmentPosition::Helm:
            ids = _helmList.Keys();
            break;
        case EquipmentPosition::Weapon:
            ids = _weaponList.Keys();
            break;
        case EquipmentPosition::Shield:
            ids = _shieldList.Keys();
            break;
        case EquipmentPosition::Armor:
            ids = _armorList.Keys();
            break;
        default:
            InvalidPosition();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace quorbit

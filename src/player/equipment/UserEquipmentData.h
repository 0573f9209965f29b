// The player's equipment: every owned piece in one map per position, keyed by equipment
// id, and the equipped id of each position. Pieces are never removed.
#pragma once

#include <cstdint>
#include <vector>

#include "app/core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/equipment/UserArmorData.h"
#include "player/equipment/UserHelmData.h"
#include "player/equipment/UserShieldData.h"
#include "player/equipment/UserWeaponData.h"

namespace quorbit {

class UserEquipmentData {
public:
    using CurrentEquipmentIdMap = OrderedMap<EquipmentPosition, std::int32_t>;

    // The position of an equipment id (id / 10000); 1 to 4 for valid ids.
    static EquipmentPosition CalcPosition(std::int32_t equipmentId);

    const CurrentEquipmentIdMap& CurrentEquipmentIds() const { return _currentEquipmentIds; }
    // The owned piece equipped in the position, or null when nothing owned is equipped.
    const UserWeaponData* CurrentWeapon() const;
    const UserHelmData* CurrentHelm() const;
    const UserShieldData* CurrentShield() const;
    const UserArmorData* CurrentArmor() const;
    // [helm, shield, armour]; an entry is null where nothing owned is equipped.
    std::vector<const UserProtectorBaseData*> CurrentProtectorList() const;

    const OrderedMap<std::int32_t, UserWeaponData>& WeaponList() const { return _weaponList; }
    const OrderedMap<std::int32_t, UserHelmData>& HelmList() const { return _helmList; }
    const OrderedMap<std::int32_t, UserShieldData>& ShieldList() const { return _shieldList; }
    const OrderedMap<std::int32_t, UserArmorData>& ArmorList() const { return _armorList; }

    // The length of the general row's default_equipment_id_list.
    std::int32_t DefaultEquipmentCount() const;
    // Pieces owned in all four positions minus the default pieces.
    std::int32_t ObtainedCount() const;

    // First run: each default id, in list order, is owned at level 0 with the row's base
    // stats and no element, and equipped in its position (a second default id of one
    // position throws).
    void AddInitialEquipments();

    // The owned piece of the id, or null; "Invalid position" for an id outside 1..4.
    const UserEquipmentBaseData* GetEquipmentBase(std::int32_t equipmentId) const;
    UserEquipmentBaseData* GetEquipmentBase(std::int32_t equipmentId);
    bool HasEquipment(std::int32_t equipmentId) const {
        return GetEquipmentBase(equipmentId) != nullptr;
    }
    // A new piece of the data, or an owned one overwritten with its base stats and
    // elements (levels and investments stay). Does not equip.
    void AddOrUpdateEquipment(const NewEquipmentData& data);
    // The ids of the position's pieces in ascending numeric order.
    std::vector<std::int32_t> EquipmentIdsWithSorting(EquipmentPosition position) const;

    bool operator==(const UserEquipmentData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("weapon_list", _weaponList);
        v("helm_list", _helmList);
        v("shield_list", _shieldList);
        v("armor_list", _armorList);
        v("current_equipment_id_list", _currentEquipmentIds);
    }

    template <class T>
    const T* Equipped(const OrderedMap<std::int32_t, T>& list, EquipmentPosition position) const {
        const std::int32_t* id = _currentEquipmentIds.Find(position);
        return id ? list.Find(*id) : nullptr;
    }

    OrderedMap<std::int32_t, UserWeaponData> _weaponList;
    OrderedMap<std::int32_t, UserHelmData> _helmList;
    OrderedMap<std::int32_t, UserShieldData> _shieldList;
    OrderedMap<std::int32_t, UserArmorData> _armorList;
    CurrentEquipmentIdMap _currentEquipmentIds;
};

}  // namespace quorbit

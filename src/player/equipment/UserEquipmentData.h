// The player's equipment: every owned piece in one map per position, keyed by equipment
// id, and the equipped id of each position, with the totals the battle and the status
// screens read. Pieces are never removed. No operation saves.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Decimal.h"
#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/equipment/UserArmorData.h"
#include "player/equipment/UserHelmData.h"
#include "player/equipment/UserShieldData.h"
#include "player/equipment/UserWeaponData.h"

namespace quorbit {

class UserEquipmentData {
public:
    using CurrentEquipmentIdMap = OrderedMap<EquipmentPosition, std::int32_t>;

    // The position of an equipment id (EquipmentUtil::CalcPosition).
    static EquipmentPosition CalcPosition(std::int32_t equipmentId);

    const CurrentEquipmentIdMap& CurrentEquipmentIds() const { return _currentEquipmentIds; }
    // The owned piece equipped in the position, or null when nothing owned is equipped
    // there (a new player before the first-run set-up): a missing weapon has no element.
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
    // Pieces owned in all four positions minus the default pieces (0 before the first run).
    std::int32_t ObtainedCount() const;
    // ObtainedCount / (equipment rows - default pieces), exactly in decimal: the share of
    // the non-default equipment owned, 0 to 1.
    Decimal PossessedRate() const;
    // PossessedRate x 50: the attack-speed bonus in percent.
    Decimal EquipmentCountAttackSpeedBonusPercent() const;
    // The equipped pieces' cube colours are all one; false when nothing is equipped.
    bool IsAllTheSameColorEquipments() const;

    // First run: each default id, in list order, is owned at level 0 with the row's base
    // stats as they are (no spread, no elements) and equipped in its position (a second
    // default id of one position throws).
    void AddInitialEquipments();
    // Equips an owned piece in its own position. An id of another position or a piece not
    // owned throws before anything is stored: every battle would read the missing piece.
    void ChangeEquipment(EquipmentPosition position, std::int32_t equipmentId);

    // The owned piece of the id, or null; "Invalid position" for an id outside 1..4.
    const UserEquipmentBaseData* GetEquipmentBase(std::int32_t equipmentId) const;
    UserEquipmentBaseData* GetEquipmentBase(std::int32_t equipmentId);
    bool HasEquipment(std::int32_t equipmentId) const {
        return GetEquipmentBase(equipmentId) != nullptr;
    }
    // A new piece of the data, or an owned one overwritten with its base stats and
    // elements (levels and investments stay). Does not equip.
    void AddOrUpdateEquipment(const NewEquipmentData& data);
    // The ids of the position's pieces in ascending numeric order (the saved keys are
    // text, so the order in the file is no guide).
    std::vector<std::int32_t> EquipmentIdsWithSorting(EquipmentPosition position) const;

    // Sums of TotalAtk and TotalDef over the equipped pieces.
    std::int64_t CalcCurrentTotalAtk() const;
    std::int64_t CalcCurrentTotalDef() const;
    // The activated level of the element on the equipped helm, shield and armour together.
    std::int64_t CalcProtectorElementLevel(ElementType element) const;
    // 0.05 + 0.002 x level for each equipped protector carrying the element, in single
    // precision: how much of a monster's elemental damage they take away.
    float CalcProtectorResistanceRate(ElementType element) const;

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
    // The equipped pieces that are owned, in the order of the equipped-id map.
    std::vector<const UserEquipmentBaseData*> EquippedPieces() const;

    OrderedMap<std::int32_t, UserWeaponData> _weaponList;
    OrderedMap<std::int32_t, UserHelmData> _helmList;
    OrderedMap<std::int32_t, UserShieldData> _shieldList;
    OrderedMap<std::int32_t, UserArmorData> _armorList;
    CurrentEquipmentIdMap _currentEquipmentIds;
};

}  // namespace quorbit

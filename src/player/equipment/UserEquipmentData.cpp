/*
 * Finds owned pieces through the position that CalcPosition derives from their id, and adds up
 * what the equipped ones give. Owned pieces and equipped ids are stored apart, so reading an
 * equipped piece takes two steps: the position gives an id, then the id gives a piece or null.
 * ChangeEquipment therefore accepts an id only once its piece is owned. Counts, rates and totals
 * are not cached but worked out on each call from these maps and the master data.
 */
#include "player/equipment/UserEquipmentData.h"

#include <algorithm>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit {
namespace {

// Being noreturn, it can end a function that returns a value without a return statement after it.
[[noreturn]] void InvalidPosition() {
    throw engine::InvalidOperationException("Invalid position");
}

}  // namespace

EquipmentPosition UserEquipmentData::CalcPosition(std::int32_t equipmentId) {
    return EquipmentUtil::CalcPosition(equipmentId);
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
    // The order is fixed and empty positions stay in as null, so callers must test each entry
    // before using it.
    return {CurrentHelm(), CurrentShield(), CurrentArmor()};
}

std::int32_t UserEquipmentData::DefaultEquipmentCount() const {
    return checked::Narrow<std::int32_t>(
        MasterData::Instance().General().default_equipment_id_list.size());
}

std::int32_t UserEquipmentData::ObtainedCount() const {
    // Defaults are subtracted by number, not by id: with 4 default ids and 7 owned pieces the
    // result is 3.
    const std::size_t owned =
        _weaponList.size() + _helmList.size() + _shieldList.size() + _armorList.size();
    // Not below 0: before the first-run set-up nothing is owned, and a negative count
    // would slow the attack speed down and count missions backwards.
    return std::max(0, checked::Sub(checked::Narrow<std::int32_t>(owned), DefaultEquipmentCount()));
}

Decimal UserEquipmentData::PossessedRate() const {
    // The validator makes sure the table holds more rows than the default pieces.
    const std::int32_t nonDefaultRows =
        checked::Sub(MasterData::Instance().Equipment().Count(), DefaultEquipmentCount());
    // The division is done in Decimal because integers would drop the fraction: 3 obtained of 30
    // non-default rows gives 0.1, where 3 / 30 in integers is 0.
    return Decimal(ObtainedCount()) * Decimal::Parse("1.0") / Decimal(nonDefaultRows);
}

Decimal UserEquipmentData::EquipmentCountAttackSpeedBonusPercent() const {
    return PossessedRate() * Decimal(Constant::Battle::EquipmentCountAttackSpeedBonusPercentMax);
}

bool UserEquipmentData::IsAllTheSameColorEquipments() const {
    const auto& equipment = MasterData::Instance().Equipment();
    if (_currentEquipmentIds.empty())
        return false;
    // Any equipped id can serve as the reference, so the first is taken; a single equipped piece
    // therefore counts as all one colour. Colours come from the master rows by id, so ownership
    // plays no part here, unlike in the totals.
    const std::int32_t color = equipment.Get(_currentEquipmentIds.begin()->second).cube_color;
    for (const auto& [position, id] : _currentEquipmentIds) {
        if (equipment.Get(id).cube_color != color)
            return false;
    }
    return true;
}

void UserEquipmentData::AddInitialEquipments() {
    const auto& master = MasterData::Instance();
    for (const std::int32_t id : master.General().default_equipment_id_list) {
        const EquipmentSettingData& row = master.Equipment().Get(id);
        AddOrUpdateEquipment(NewEquipmentData(id, row.atk_base, row.def_base, row.agi_base));
        // Add refuses a position that is already filled, so this belongs to a player with nothing
        // equipped yet. The piece is added before its id is equipped, so that the id refers to
        // something owned.
        _currentEquipmentIds.Add(CalcPosition(id), id);
    }
}

void UserEquipmentData::ChangeEquipment(EquipmentPosition position, std::int32_t equipmentId) {
    // The position is tested first, so an id of another position is reported as such whether or
    // not it is owned.
    if (CalcPosition(equipmentId) != position) {
        throw engine::InvalidOperationException(
            "Equipment " + std::to_string(equipmentId) + " cannot be equipped in position " +
            std::to_string(static_cast<std::int32_t>(position)));
    }
    if (!HasEquipment(equipmentId)) {
        throw engine::InvalidOperationException("Equipment " + std::to_string(equipmentId) +
                                                " is not owned");
    }
    // Set replaces the id equipped before; that piece stays in its list with its levels and
    // investments.
    _currentEquipmentIds.Set(position, equipmentId);
}

const UserEquipmentBaseData* UserEquipmentData::GetEquipmentBase(std::int32_t equipmentId) const {
    // Casting const away is sound here because the other overload only looks up and changes
    // nothing; the result is const again on return.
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
    // Reached when the position is none of the four cases, which keeps an unknown id distinct from
    // a known one that isn't owned (null).
    InvalidPosition();
}

void UserEquipmentData::AddOrUpdateEquipment(const NewEquipmentData& data) {
    // An owned piece is updated in place, so pointers to it and its enhancement survive; the lists
    // below are reached only by ids not yet in them.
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
        // Here the position comes from the caller and not from an id, so a value outside the
        // enum's four is refused too.
        default:
            InvalidPosition();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<const UserEquipmentBaseData*> UserEquipmentData::EquippedPieces() const {
    std::vector<const UserEquipmentBaseData*> pieces;
    for (const auto& [position, id] : _currentEquipmentIds) {
        // A file from before equipping was checked may name a piece that is not owned: it
        // counts for nothing rather than ending every battle in an error.
        if (const UserEquipmentBaseData* piece = GetEquipmentBase(id))
            pieces.push_back(piece);
    }
    return pieces;
}

std::int64_t UserEquipmentData::CalcCurrentTotalAtk() const {
    std::int64_t total = 0;
    // Virtual calls let each kind apply its own formula; helm and armour inherit an attack of 0.
    for (const UserEquipmentBaseData* piece : EquippedPieces())
        total = checked::Add(total, piece->TotalAtk());
    return total;
}

std::int64_t UserEquipmentData::CalcCurrentTotalDef() const {
    std::int64_t total = 0;
    for (const UserEquipmentBaseData* piece : EquippedPieces())
        total = checked::Add(total, piece->TotalDef());
    return total;
}

std::int64_t UserEquipmentData::CalcProtectorElementLevel(ElementType element) const {
    std::int64_t total = 0;
    // Goes through the protectors and not EquippedPieces, so a weapon's element level never enters
    // this sum.
    for (const UserProtectorBaseData* protector : CurrentProtectorList()) {
        if (protector)
            total = checked::Add(total, protector->GetActivatedElementLevel(element));
    }
    return total;
}

float UserEquipmentData::CalcProtectorResistanceRate(ElementType element) const {
    float rate = 0.0f;
    for (const UserProtectorBaseData* protector : CurrentProtectorList()) {
        // Skipping matters because the fixed part below is added even at level 0, so a protector
        // without this element must not get that far.
        if (!protector || !protector->IsAttachedElement(element))
            continue;
        rate += Constant::Battle::ProtectorElementResistanceFixedRate;
        // With a fixed 0.05 and 0.002 per level, two protectors carrying the element at levels 10
        // and 0 give 0.05 + 0.02 + 0.05 = 0.12.
        rate += Constant::Battle::ProtectorElementResistanceRatePerElementLevel *
                static_cast<float>(protector->GetActivatedElementLevel(element));
    }
    return rate;
}

}  // namespace quorbit

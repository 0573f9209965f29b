/*
 * Fills one recycled list cell from a row: the row supplies the id and the new flag, while name
 * level, parameters and elements are looked up in the player's equipment data by that id. Init
 * does the whole binding and hands the id to the two update methods, which look the record up
 * again themselves. Since the cell may have shown another piece before, visibility and colours are
 * written in both directions rather than only switched on. A piece without a record is still
 * shown, at level 0 and without parameters.
 */
#include "scenes/equipment/EquipmentScrollListCell.h"

#include <algorithm>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/equipment/UserProtectorBaseData.h"
#include "player/equipment/UserShieldData.h"
#include "player/equipment/UserWeaponData.h"
#include "ui/util/ImageUtil.h"

namespace quorbit::EquipmentScene {

void EquipmentScrollListCell::Init(const EquipmentScrollListCellData& row, bool isSelected,
                                   RowCallback onClickSelectButton,
                                   RowCallback onClickEnhanceButton) {
    const std::int32_t id = row.EquipmentId;
    GetObject().SetName("Cell_" + std::to_string(id));
    _onSelect = std::move(onClickSelectButton);
    _onEnhance = std::move(onClickEnhanceButton);
    // The callbacks read the row index when clicked: a recycled cell shows another row.
    SelectButton->SetOnPointerClickCallback([this] {
        // Calling an empty std::function throws, so a cell given no callback ignores the click.
        if (_onSelect)
            _onSelect(DataIndex());
    });
    _enhanceButton->SetOnPointerClickCallback([this] {
        if (_onEnhance)
            _onEnhance(DataIndex());
    });
    _isNew->SetActive(row.IsNew);

    const auto& defaults = MasterData::Instance().General().default_equipment_id_list;
    // Pieces on the master list of defaults get neither the enhance button nor the element marks.
    const bool isDefault = std::find(defaults.begin(), defaults.end(), id) != defaults.end();
    _enhanceButton->GetObject().SetActive(!isDefault);

    const engine::Color frame = isSelected ? Constant::Ui::HighlightColor : engine::Color::White();
    _frameImage->SetColor(frame);
    _iconBase->SetColor(frame);
    _selectedMark->SetActive(isSelected);

    _equipmentIconSpriteProvider->SetSprite(*_icon, id);
    // Follows the sprite change so that the fit applies to this row's icon, not the previous one.
    ImageUtil::FitToSpecifiedRect(*_icon, *_iconFitRect, true);

    const UserEquipmentBaseData* record = UserData::Instance().EquipmentData().GetEquipmentBase(id);
    LocalizeUtil::SetEquipmentNameWithLevelWithColor(*_nameText, id,
                                                     record ? record->BaseLevel() : 0);
    UpdateParamText(id);
    UpdateElementView(id, isDefault);
}

void EquipmentScrollListCell::UpdateParamText(std::int32_t equipmentId) {
    // All three groups go off first, so the early return below leaves no numbers from the previous
    // row and at most one group is on afterwards.
    _weaponParamRoot->SetActive(false);
    _shieldParamRoot->SetActive(false);
    _otherProtectorParamRoot->SetActive(false);
    const UserEquipmentBaseData* record =
        UserData::Instance().EquipmentData().GetEquipmentBase(equipmentId);
    if (!record)
        return;
    // The record's runtime type picks the group; whatever is neither weapon nor shield falls to
    // the last branch, which shows defence alone.
    if (const auto* weapon = dynamic_cast<const UserWeaponData*>(record)) {
        _weaponParamRoot->SetActive(true);
        _weaponAtkText->SetText(std::to_string(weapon->TotalAtk()));
        _weaponHitText->SetText(std::to_string(weapon->TotalAgi()));
    } else if (const auto* shield = dynamic_cast<const UserShieldData*>(record)) {
        _shieldParamRoot->SetActive(true);
        _shieldDefText->SetText(std::to_string(shield->TotalDef()));
        _shieldDodgeText->SetText(EquipmentUtil::GetDodgeText(*shield));
    } else {
        _otherProtectorParamRoot->SetActive(true);
        _otherProtectorDefText->SetText(std::to_string(record->TotalDef()));
    }
}

void EquipmentScrollListCell::UpdateElementView(std::int32_t equipmentId, bool isDefault) {
    _elementListRoot->SetActive(!isDefault);
    // The individual marks keep their old state here; the next non-default row sets them again.
    if (isDefault)
        return;
    const UserEquipmentBaseData* record =
        UserData::Instance().EquipmentData().GetEquipmentBase(equipmentId);
    const bool isWeapon = EquipmentUtil::CalcPosition(equipmentId) == EquipmentPosition::Weapon;
    const std::pair<ToggleableObject*, ElementType> weaponMarks[] = {
        {_weaponFireElement, ElementType::Fire},   {_weaponWaterElement, ElementType::Water},
        {_weaponWindElement, ElementType::Wind},   {_weaponHolyElement, ElementType::Holy},
        {_weaponEarthElement, ElementType::Earth}, {_weaponDarkElement, ElementType::Dark}};
    // A weapon shows all six marks and lights the attached ones: with Fire and Holy, two are on
    // and four off. Without a record all six are off.
    for (const auto& [mark, element] : weaponMarks) {
        mark->GetObject().SetActive(isWeapon);
        if (isWeapon)
            mark->SetIsOn(record && record->IsAttachedElement(element));
    }
    _protectorElement->GetObject().SetActive(!isWeapon);
    if (isWeapon)
        return;
    // A dynamic_cast of null yields null, so a missing record ends up as not attached.
    const auto* protector = dynamic_cast<const UserProtectorBaseData*>(record);
    const bool attached = protector && protector->IsAttachedAnyElement();
    _protectorElement->SetIsOn(attached);
    if (attached) {
        _itemIconSpriteProvider->SetElementIcon(*_protectorElementOnIcon,
                                                protector->AttachedElementType());
        _protectorElementOnIcon->GetObject().Transform().StretchToParent();
    }
}

}  // namespace quorbit::EquipmentScene

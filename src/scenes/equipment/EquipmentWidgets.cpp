/*
 * Pushes player and equipment state into the widgets of the equipment screen. The position button
 * is driven piecemeal by its owner, which sets selection, availability, icon and badge through
 * separate calls. The status panel instead pulls everything from the UserData singleton in one
 * pass, so it has to be called again after a change of equipment or level.
 */
#include "scenes/equipment/EquipmentWidgets.h"

#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/equipment/UserShieldData.h"
#include "player/equipment/UserWeaponData.h"
#include "ui/util/ColorUtil.h"
#include "ui/util/ImageUtil.h"

namespace quorbit::EquipmentScene {

void EquipmentCategoryButtonUi::SetIsSelected(bool isSelected) {
    _selectedFrame->GetObject().SetActive(isSelected);
    _selectedArrow->GetObject().SetActive(isSelected);
}

void EquipmentCategoryButtonUi::SetAvailability(bool isAvailable) {
    // Alpha is independent of the active flag, so SetIsSelected may run while the marks are
    // transparent and its result shows once they are opaque again.
    ImageUtil::SetAlpha(*_selectedFrame, isAvailable ? 1.0f : 0.0f);
    ImageUtil::SetAlpha(*_selectedArrow, isAvailable ? 1.0f : 0.0f);
}

void EquipmentCategoryButtonUi::UpdateEquipment(std::int32_t equipmentId) {
    _equipmentIconSpriteProvider->SetSprite(*_icon, equipmentId);
    ImageUtil::FitToSpecifiedRect(*_icon, *_iconFitRect, true);
    _equipmentColorImage->SetColor(ColorUtil::GetEquipmentColor(equipmentId));
}

void EquipmentCategoryButtonUi::SetBadgeVisibility(bool isVisible) {
    _badge->SetActive(isVisible);
}

void EquipmentStatusUi::UpdateView() {
    const UserData& user = UserData::Instance();
    const UserBattleBaseData& battle = user.BattleBaseData();
    const UserEquipmentData& equipment = user.EquipmentData();
    _levelText->SetText("Lv." + std::to_string(battle.Level()));
    _hpText->SetText(std::to_string(battle.HpMax()));
    // The two parts stay separate and are not summed: base 120 with 35 from equipment reads
    // "120+35".
    _atkText->SetText(std::to_string(battle.Atk()) + "+" +
                      std::to_string(equipment.CalcCurrentTotalAtk()));
    _defText->SetText(std::to_string(battle.Def()) + "+" +
                      std::to_string(equipment.CalcCurrentTotalDef()));
    // An empty position, an id without a record and a record of another type all end as a null
    // pointer here, since dynamic_cast passes null through; the text is then "0".
    const auto* weaponId = equipment.CurrentEquipmentIds().Find(EquipmentPosition::Weapon);
    const auto* weapon =
        weaponId ? dynamic_cast<const UserWeaponData*>(equipment.GetEquipmentBase(*weaponId))
                 : nullptr;
    _hitText->SetText(weapon ? std::to_string(weapon->TotalAgi()) : "0");
    const auto* shieldId = equipment.CurrentEquipmentIds().Find(EquipmentPosition::Shield);
    const auto* shield =
        shieldId ? dynamic_cast<const UserShieldData*>(equipment.GetEquipmentBase(*shieldId))
                 : nullptr;
    _dodgeText->SetText(shield ? EquipmentUtil::GetDodgeText(*shield) : "0");
}

}  // namespace quorbit::EquipmentScene

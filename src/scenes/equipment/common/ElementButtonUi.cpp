/*
 * Shows the elements of one piece of equipment and the price of enhancing it. The weapon and
 * protector widgets test the record's type, hide themselves on a mismatch, and otherwise pass
 * element, level and attachment to their element buttons, which hand the element and attachment
 * back through the callbacks when pressed. The cost widget is separate and is fed by an
 * EnhancementInfo. Child widgets are tested for null before use, so a layout may leave some out.
 */
#include "scenes/equipment/common/ElementButtonUi.h"

#include <string>

#include "core/StringUtil.h"
#include "engine/core/Object.h"
#include "player/equipment/UserProtectorBaseData.h"
#include "player/equipment/UserWeaponData.h"
#include "ui/util/GraphicUtil.h"

namespace quorbit::Common {

void ElementButtonUi::Init(std::optional<ElementType> elementType, std::int64_t level,
                           bool isAttached, ElementCallback onClickButton,
                           ElementCallback onLongPressButton) {
    if (Button) {
        // Everything is captured by value because presses arrive after Init has returned. The
        // attachment passed on is therefore the one known at Init; after it changes, Init must run
        // again or the callback reports the old state.
        Button->SetOnPointerClickCallback(
            [elementType, isAttached, onClickButton](engine::PointerEventData&) {
                if (onClickButton)
                    onClickButton(elementType, isAttached);
            });
        Button->SetOnLongPressCallback([elementType, isAttached, onLongPressButton] {
            if (onLongPressButton)
                onLongPressButton(elementType, isAttached);
        });
    }
    if (_icon && _itemIconSpriteProvider)
        _itemIconSpriteProvider->SetElementIcon(*_icon, elementType);
    if (_levelText)
        _levelText->SetText(std::to_string(level));
    // Only the colour marks a detached element: the button keeps its handlers and can still be
    // pressed.
    if (_buttonDummyImage)
        GraphicUtil::ChangeAllChildrenColor(*_buttonDummyImage,
                                            isAttached ? AttachedColor : DetachedColor);
}

void WeaponElementUi::Init(const UserEquipmentBaseData& equipmentBaseData,
                           ElementCallback onClickEnhanceElementLevel,
                           ElementCallback onLongPressEnhanceButton) {
    const auto* weapon = dynamic_cast<const UserWeaponData*>(&equipmentBaseData);
    // Set in both directions before the early return, so a view reused for another piece hides or
    // reappears correctly.
    GetObject().SetActive(weapon != nullptr);
    if (!weapon)
        return;
    const std::pair<ElementButtonUi*, ElementType> buttons[] = {
        {_fireUi, ElementType::Fire}, {_waterUi, ElementType::Water}, {_windUi, ElementType::Wind},
        {_holyUi, ElementType::Holy}, {_earthUi, ElementType::Earth}, {_darkUi, ElementType::Dark}};
    for (const auto& [button, element] : buttons) {
        if (!button)
            continue;
        // The level is read regardless of activation, so a detached element still shows its
        // number, just darkened. The callbacks are copied, not moved, because the next buttons of
        // the loop need them too.
        button->Init(element, weapon->GetElementLevelRegardlessOfActivation(element),
                     weapon->IsAttachedElement(element), onClickEnhanceElementLevel,
                     onLongPressEnhanceButton);
    }
}

void ProtectorElementUi::Init(const UserEquipmentBaseData& equipmentBaseData,
                              ElementCallback onClickEnhanceElementLevel,
                              ElementCallback onLongPressEnhanceButton) {
    const auto* protector = dynamic_cast<const UserProtectorBaseData*>(&equipmentBaseData);
    GetObject().SetActive(protector != nullptr);
    if (!protector || !_elementUi)
        return;
    // The element may be none and is passed on as such to the icon and the callbacks. With a
    // single button this is the last use of both callbacks, so they can be moved.
    _elementUi->Init(protector->AttachedElementType(),
                     protector->GetElementLevelRegardlessOfActivation(),
                     protector->IsAttachedAnyElement(), std::move(onClickEnhanceElementLevel),
                     std::move(onLongPressEnhanceButton));
}

void RequiredInfoUi::ApplyInfo(const EnhancementInfo& enhancementInfo) {
    if (_beforeLevelText)
        _beforeLevelText->SetText("+" + std::to_string(enhancementInfo.BeforeLevel()));
    if (_afterLevelText)
        _afterLevelText->SetText("+" + std::to_string(enhancementInfo.AfterLevel()));
    // Item and coins are judged separately, so one can be red while the other keeps its normal
    // colour.
    SetItemInfo(enhancementInfo.RequiredResourceInfo());
    SetCoinInfo(enhancementInfo.RequiredResourceInfo());
}

void RequiredInfoUi::SetItemInfo(const RequiredResourceInfo& info) {
    if (_requiredItemIcon && _itemIconSpriteProvider)
        _itemIconSpriteProvider->SetItemIcon(*_requiredItemIcon, info.RequiredItemId());
    // The number is the amount required, not the amount owned or missing; a shortage changes its
    // colour alone.
    std::string text = std::to_string(info.RequiredItemCount());
    if (!info.IsEnoughItemCount())
        text = StringUtil::AddColorTag(text, "red");
    if (_requiredItemCountText)
        _requiredItemCountText->SetText(text);
}

void RequiredInfoUi::SetCoinInfo(const RequiredResourceInfo& info) {
    std::string text = std::to_string(info.RequiredCoin());
    if (!info.IsEnoughCoin())
        text = StringUtil::AddColorTag(text, "red");
    if (_requiredCoinCountText)
        _requiredCoinCountText->SetText(text);
}

}  // namespace quorbit::Common

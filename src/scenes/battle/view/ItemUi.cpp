/*
 * Fills the heal-item buttons from a list of item ids and reports presses by list index, not by
 * item id. ReloadHealItemList assigns the buttons; OnUseItem later refreshes the count of the used
 * one and plays a throwaway copy of the used-item widget. Owned counts are read from UserData at
 * each refresh, so the player's data has to be updated before the panel is told.
 */
#include "scenes/battle/view/ItemUi.h"

#include <string>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Exception.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "services/audio/AudioManager.h"
#include "ui/animation/TweenExtension.h"

namespace quorbit::BattleScene {

void ItemButtonUi::UpdateView(std::int32_t index, std::int32_t itemId,
                              ItemIndexCallback onClickSelectButton,
                              ItemIndexCallback onLongPressButton) {
    _selectButton->SetOnPointerClickCallback([index, onClickSelectButton] {
        if (onClickSelectButton)
            onClickSelectButton(index);
    });
    _selectButton->SetOnLongPressCallback([index, onLongPressButton] {
        if (onLongPressButton)
            onLongPressButton(index);
    });
    const ItemSettingData& row = MasterData::Instance().Item().Get(itemId);
    _limitCountText->SetText(std::to_string(row.limit_of_possession));
    _nameText->SetText(LocalizeUtil::GetItemName(itemId));
    _itemIconSpriteProvider->SetItemIcon(*_icon, itemId);
    UpdateCurrentCount(itemId);
}

void ItemButtonUi::UpdateCurrentCount(std::int32_t healItemId) {
    const std::int64_t count = UserData::Instance().ItemData().GetItemCount(healItemId);
    _currentCountText->SetText(std::to_string(count));
    // At a count of 0 the cover appears, but the button's callbacks stay in place.
    _grayedOutCover->SetActive(count <= 0);
}

// Ends by destroying its own object, so it must run on a copy and not on the panel's template.
void UsedItemUi::PlayUsedAnimation(std::int32_t itemId, std::int64_t recoveredValue) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayRecoverSe();
    _itemIconSpriteProvider->SetItemIcon(*_icon, itemId);
    _recoveredValueText->SetText("+" + std::to_string(recoveredValue));
    engine::Object& root = GetObject();
    root.Transform().SetAnchoredPosition({0, 0});
    auto sequence = TweenExtension::CreateSequenceWithAddTo(root);
    sequence->Append(engine::Tweens::Fade(*_rootCanvasGroup, 0, Duration));
    // Joined to the fade, so the widget reaches y 150 just as it becomes fully transparent.
    sequence->Join(engine::Tweens::LocalMoveY(root.Transform(), RiseTo, Duration));
    engine::Object* self = &root;
    sequence->OnComplete([self] { engine::Object::Destroy(self); });
    sequence->Play();
}

void ItemUi::Init() {
    _usedItemUiTemplate->GetObject().SetActive(false);
}

void ItemUi::ReloadHealItemList(const std::vector<std::int32_t>& healItemIdList) {
    // Checked before any button is touched, so a refused list leaves the panel as it was.
    if (healItemIdList.size() > _buttonUiList.size()) {
        throw engine::InvalidOperationException(
            "The heal item panel has " + std::to_string(_buttonUiList.size()) +
            " buttons and cannot show " + std::to_string(healItemIdList.size()) + " heal items");
    }
    for (std::size_t i = 0; i < _buttonUiList.size(); ++i) {
        ItemButtonUi* button = _buttonUiList[i];
        // With three buttons and two ids, buttons 0 and 1 are filled and button 2 is hidden.
        const bool used = i < healItemIdList.size();
        button->GetObject().SetActive(used);
        // The buttons receive copies of both callbacks, so OnSelectItem and OnDesireShowItemDetail
        // must be set before the list is loaded; later changes reach the buttons only at the next
        // reload.
        if (used)
            button->UpdateView(static_cast<std::int32_t>(i), healItemIdList[i], OnSelectItem,
                               OnDesireShowItemDetail);
    }
}

void ItemUi::OnUseItem(const UsedHealItemData& data) {
    // A negative index turns into a huge unsigned value, so the single check below rejects it too.
    const auto index = static_cast<std::size_t>(data.Index);
    if (index >= _buttonUiList.size())
        throw engine::InvalidOperationException("No heal item button " + std::to_string(index));
    _buttonUiList[index]->UpdateCurrentCount(data.HealItemId);
    UsedItemUi* copy = _makeUsedItemUi ? _makeUsedItemUi(*_usedItemUiBeginPos) : nullptr;
    // Without a factory or a copy only the animation is lost; the count is already up to date.
    if (!copy)
        return;
    copy->GetObject().SetActive(true);
    copy->PlayUsedAnimation(data.HealItemId, data.RecoveredValue);
}

}  // namespace quorbit::BattleScene

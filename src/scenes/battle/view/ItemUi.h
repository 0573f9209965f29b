// The battle's heal-item panel: a fixed row of item buttons (icon, name, owned and limit
// counts, greyed when none is owned), filled from the battle's heal item list, with the
// rising icon and "+n" of each item used. Buttons the list does not reach stay hidden.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/battle/UsedHealItemData.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/button/VnButton.h"

namespace quorbit::BattleScene {

using ItemIndexCallback = std::function<void(std::int32_t index)>;

class ItemButtonUi : public engine::Component {
public:
    void UpdateView(std::int32_t index, std::int32_t itemId, ItemIndexCallback onClickSelectButton,
                    ItemIndexCallback onLongPressButton);
    void UpdateCurrentCount(std::int32_t healItemId);

    VnButton* _selectButton = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _currentCountText = nullptr;
    engine::Text* _limitCountText = nullptr;
    engine::Object* _grayedOutCover = nullptr;

    std::string TypeName() const override { return "quorbit::BattleScene::ItemButtonUi"; }
};

class UsedItemUi : public engine::Component {
public:
    static constexpr float RiseTo = 150.0f;
    static constexpr float Duration = 1.0f;

    void PlayUsedAnimation(std::int32_t itemId, std::int64_t recoveredValue);

    engine::CanvasGroup* _rootCanvasGroup = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _recoveredValueText = nullptr;

    std::string TypeName() const override { return "quorbit::BattleScene::UsedItemUi"; }
};

class ItemUi : public engine::Component {
public:
    // Builds a used-item widget (icon and "+n") under parent; the panel copies its template
    // with it.
    using UsedItemUiFactory = std::function<UsedItemUi*(engine::Object& parent)>;

    void Init();
    // One button per id in order; a list longer than the panel is refused (the content
    // rules keep it within the panel), and buttons past the list are hidden.
    void ReloadHealItemList(const std::vector<std::int32_t>& healItemIdList);
    void OnUseItem(const UsedHealItemData& data);

    VnButton* HideItemUiButton = nullptr;
    std::vector<ItemButtonUi*> _buttonUiList;
    UsedItemUi* _usedItemUiTemplate = nullptr;
    engine::Object* _usedItemUiBeginPos = nullptr;
    UsedItemUiFactory _makeUsedItemUi;

    ItemIndexCallback OnSelectItem;
    ItemIndexCallback OnDesireShowItemDetail;

    std::string TypeName() const override { return "quorbit::BattleScene::ItemUi"; }
};

}  // namespace quorbit::BattleScene

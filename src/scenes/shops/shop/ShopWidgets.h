// The coin shop's parts: a cell of the item grid with its pop-in, the trade panel with
// its count picker, the mode button and the clerk with her balloon.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/shops/shop/ShopTradeInfo.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/button/VnButton.h"
#include "ui/widgets/ResponsiveSlider.h"

namespace quorbit::ShopScene {

using IndexCallback = std::function<void(std::int32_t index)>;

// A cell does not store whether it is selected; it is told the selected index and compares it with
// its own. The widget pointers start null and Init uses them unchecked, so they must be set before
// it runs.
class TradeItemUi : public engine::Component {
public:
    static constexpr float PopDuration = 0.12f;
    // Multiplied by the cell's index, so the price tags appear one after another: cell 0 waits 0,
    // cell 10 waits 0.5.
    static constexpr float PriceDelayPerIndex = 0.05f;

    void Init(std::int32_t index, std::int32_t itemId, ShopMode mode, IndexCallback onClick,
              IndexCallback onLongPress);
    void OnUpdateIsSelected(std::optional<std::int32_t> selectedIndex);
    void SetIsSoldOut(ShopMode mode);

    std::int32_t Index() const { return _index; }
    std::int32_t ItemId() const { return _itemId; }

    VnButton* _selectButton = nullptr;
    engine::CanvasGroup* _priceCanvasGroup = nullptr;
    engine::Image* _priceBase = nullptr;
    engine::Text* _priceText = nullptr;
    engine::CanvasGroup* _iconBase = nullptr;
    engine::Image* _icon = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Object* _selectedMark = nullptr;
    engine::Object* _soldOutMark = nullptr;

    std::string TypeName() const override { return "quorbit::ShopScene::TradeItemUi"; }

private:
    void PlayAppearanceAnimation(std::int32_t index);

    std::int32_t _index = 0;
    std::int32_t _itemId = 0;
};

// Paints one ShopTradeInfo and keeps no copy of it. Init wires the slider alone; taps on the
// public buttons are not handled by this class.
class TradeUi : public engine::Component {
public:
    void Init();
    void UpdateView(const ShopTradeInfo& info);

    engine::Text* _noticeText = nullptr;
    engine::Object* _mainUi = nullptr;
    engine::Object* _inputUi = nullptr;
    VnButton* TradeButton = nullptr;
    engine::Image* _tradeButtonImage = nullptr;
    VnButton* AddTradeCountButton = nullptr;
    VnButton* ReduceTradeCountButton = nullptr;
    engine::Object* _buyButtonIcon = nullptr;
    engine::Object* _sellButtonIcon = nullptr;
    engine::Text* _priceText = nullptr;
    engine::Text* _itemNameText = nullptr;
    engine::Text* _tradeCountText = nullptr;
    engine::Text* _tradeButtonModeText = nullptr;
    ResponsiveSlider* _tradeCountSlider = nullptr;
    engine::Object* _adjustCountRoot = nullptr;
    // The count and trade controls lie side by side under the panel (so that each has
    // the panel as its parent); these lists say which go with _inputUi and which with
    // _adjustCountRoot.
    std::vector<engine::Object*> _inputParts;
    std::vector<engine::Object*> _adjustParts;

    // Gets the slider's float as it is, not a whole count. It may be left empty, and UpdateView
    // sets the slider's value without triggering it.
    std::function<void(float value)> OnChangeCountSliderValue;

    std::string TypeName() const override { return "quorbit::ShopScene::TradeUi"; }

private:
    // Each flag counts only when the ones before it are true: with main false the panel and the
    // listed parts are hidden, whatever input and adjust say. Adjust parts are set last, so a part
    // in both lists follows the stricter rule.
    void Show(bool main, bool input, bool adjust);
};

// Keeps no state: UpdateView sets both icons and the text from the mode it is given.
class TradeModeUi : public engine::Component {
public:
    void UpdateView(ShopMode mode);

    VnButton* ChangeModeButton = nullptr;
    engine::Object* _modeBuyIcon = nullptr;
    engine::Object* _modeSellIcon = nullptr;
    engine::Text* _nextModeText = nullptr;

    std::string TypeName() const override { return "quorbit::ShopScene::TradeModeUi"; }
};

// Speaks in three cases: a greeting on Init, a numbered line on a tap and another after a trade.
// Each also plays the balloon and tries to change the face. The skeleton may be missing; the text,
// the balloon root and the button may not.
class CharaUi : public engine::Component {
public:
    // Numbers run from 1 to the count and become part of the text key, as in sh_chara_4, so
    // raising a count needs a text for each new number.
    static constexpr std::int32_t TapVoiceNumberCount = 4;
    static constexpr std::int32_t OnFinishBuyVoiceNumberCount = 3;
    static constexpr std::int32_t OnFinishSellVoiceNumberCount = 1;
    static constexpr std::int32_t FaceCount = 3;

    void Init();
    void OnClickCharaButton();
    void OnFinishTrade(ShopMode mode);

    std::optional<std::int32_t> CurrentFaceId() const { return _currentFaceId; }
    std::optional<std::int32_t> BeforeDisplayedVoiceNumber() const {
        return _beforeDisplayedVoiceNumber;
    }

    engine::Text* _voiceText = nullptr;
    engine::Object* _balloonRoot = nullptr;
    VnButton* _charaButton = nullptr;
    engine::SkeletonGraphic* _charaSkeleton = nullptr;

    std::string TypeName() const override { return "quorbit::ShopScene::CharaUi"; }

private:
    void PlayBalloonAnimation();

    // Empty until the first tap that yields a line; lines after a trade do not change it.
    std::optional<std::int32_t> _beforeDisplayedVoiceNumber;
    std::vector<std::int32_t> _randomeVoiceNumberList;
    std::optional<std::int32_t> _currentFaceId;
};

}  // namespace quorbit::ShopScene

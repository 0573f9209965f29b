// The lab shop: the clerk (once the infinite trial has appeared), the counts, fifteen
// cells with bobbing icons, one per row of the lab shop table, and the purchase panel of
// the selected cell, whose count picker and purchase button show only while the row may
// be bought.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/shops/lab_shop/LabShopModel.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"
#include "ui/reward/UserResourceUi.h"
#include "ui/widgets/ResponsiveSlider.h"

namespace quorbit::LabShopScene {

using CellList = std::vector<std::shared_ptr<const LabShopItemCellData>>;

class TradeItemUi : public engine::Component {
public:
    static constexpr float BobPeriod = 10.0f;
    static constexpr float BobHeight = 10.0f;

    void Init(std::int32_t index, const LabShopItemCellData& cellData,
              std::function<void(std::int32_t)> onClick);
    void ApplyAnimation();

    std::int32_t Index() const { return _index; }

    VnButton* _selectButton = nullptr;
    engine::Text* _priceText = nullptr;
    engine::Image* _icon = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Object* _selectedMark = nullptr;
    engine::Object* _soldOutMark = nullptr;

    std::string TypeName() const override { return "quorbit::LabShopScene::TradeItemUi"; }

private:
    std::int32_t _index = 0;
};

class TradeUi : public engine::Component {
public:
    void Init();
    void UpdateView(const PurchaseInfo& info);

    VnButton* PurchaseButton = nullptr;
    VnButton* AddCountButton = nullptr;
    VnButton* ReduceCountButton = nullptr;
    engine::Text* _descText = nullptr;
    engine::Text* _noticeText = nullptr;
    engine::Object* _mainUi = nullptr;
    engine::Object* _inputUi = nullptr;
    engine::Text* _priceText = nullptr;
    engine::Text* _itemNameText = nullptr;
    engine::Text* _purchaseCountText = nullptr;
    ResponsiveSlider* _tradeCountSlider = nullptr;
    engine::Object* _adjustCountRoot = nullptr;
    // The count and purchase controls lie side by side under the panel (so that each has
    // the panel as its parent); these lists say which go with _inputUi and which with
    // _adjustCountRoot.
    std::vector<engine::Object*> _inputParts;
    std::vector<engine::Object*> _adjustParts;

    std::function<void(float value)> OnChangeCountSliderValue;

    std::string TypeName() const override { return "quorbit::LabShopScene::TradeUi"; }

private:
    void Show(bool main, bool input, bool adjust);
};

class CharaUi : public engine::Component {
public:
    static constexpr float BalloonScale = 1.45f;

    void Init(bool isVisible);
    void OnClickCharaButton();
    const std::vector<std::int32_t>& VoiceNumbers() const { return _randomVoiceNumberList; }

    engine::Text* _voiceText = nullptr;
    engine::Object* _balloonRoot = nullptr;
    VnButton* _charaButton = nullptr;
    engine::SkeletonGraphic* _charaSkeleton = nullptr;

    std::string TypeName() const override { return "quorbit::LabShopScene::CharaUi"; }

private:
    std::optional<std::int32_t> _beforeDisplayedVoiceNumber;
    std::vector<std::int32_t> _randomVoiceNumberList;
};

class LabShopView : public View {
public:
    void Init() override;
    void OnInitDisplayedItemList(const CellList& cells);
    void OnChangePurchaseInfo(const PurchaseInfo& info, std::optional<std::int32_t> selectedIndex);
    void OnFinishPurchase();

    TradeUi* _tradeUi = nullptr;
    CharaUi* _charaUi = nullptr;
    VnButton* BackButton = nullptr;
    VnButton* OpenSceneTipsButton = nullptr;
    VnButton* StorageButton = nullptr;
    UserResourceUi* _userResourceUi = nullptr;
    engine::Text* _finishedText = nullptr;
    std::vector<TradeItemUi*> _tradeItemUiList;

    std::function<void(std::int32_t)> OnSelectWillPurchaseIndex;

    std::string TypeName() const override { return "quorbit::LabShopView"; }
};

class LabShopPresenter : public Presenter<LabShopModel, LabShopView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::LabShopScene

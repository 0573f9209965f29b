// The "ChallengeBattleBonusShop" popup scene over the run screen: the three offers that
// come in one after another, the run's coins, the restock button with what is left of the
// run's restocks, the inventory and the tips, and the close button that asks first. The
// back key does nothing while the shop is on top (its register has no action), so it never
// reaches the run screen below.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"

namespace quorbit::ChallengeBattleBonusShopScene {

class BonusShopItemUi {
public:
    static constexpr float ShowDuration = 0.4f;

    void Init(const BonusShopItemCellData& cellData,
              const std::function<void(std::int32_t)>& onClickBuyButton);
    void UpdateView(const BonusShopItemCellData& cellData);
    std::shared_ptr<engine::Sequence> CreateShowSequence(float delay);
    std::shared_ptr<engine::Sequence> ShowRefilledAnimation(const BonusShopItemCellData& cellData);

    engine::Object* _root = nullptr;
    VnButton* _buyButton = nullptr;
    engine::Text* _descText = nullptr;
    engine::Text* _priceText = nullptr;
    engine::Object* _soldOutRoot = nullptr;
    engine::Object* _grayedOutCover = nullptr;
    engine::Image* _effectIcon = nullptr;
    engine::CanvasGroup* _animationRoot = nullptr;
};

class ChallengeBattleBonusShopView : public View {
public:
    static constexpr float ShowInterval = 0.1f;

    void Init() override;
    void ApplyShopItemList(const std::vector<BonusShopItemCellData>& cellDataList);
    void OnBuyItem(const std::vector<BonusShopItemCellData>& cellDataList);
    void OnRefillItem(const std::vector<BonusShopItemCellData>& cellDataList,
                      const std::vector<std::int32_t>& refilledIndexList);

    VnButton* OpenSceneTipsButton = nullptr;
    VnButton* RefillButton = nullptr;
    VnButton* AddInventorySceneButton = nullptr;
    VnButton* _closeButton = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;
    engine::Object* _shopItemUiListRoot = nullptr;
    engine::Text* _remainReloadCountText = nullptr;
    engine::Object* _reloadButtonGrayedOutCover = nullptr;
    engine::Text* _coinCountText = nullptr;
    std::vector<BonusShopItemUi> _itemUiList;

    std::function<void()> OnClose;
    std::function<void(std::int32_t)> OnClickBuyButton;

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleBonusShopScene::ChallengeBattleBonusShopView";
    }

private:
    BonusShopItemUi MakeItem(std::int32_t index);
    void UpdateCounters();
    bool _closing = false;
};

class ChallengeBattleBonusShopPresenter
    : public Presenter<ChallengeBattleBonusShopModel, ChallengeBattleBonusShopView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeBattleBonusShopScene

// The trade shop's screen: the challenge points left and one row per trade (the reward's
// icon and name, the price, what is left, the rising-price notice, sold out).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "scenes/challenge/trade_shop/ChallengeTradeShopModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"

namespace quorbit::ChallengeTradeShopScene {

// Declares the row, the popup view and the presenter that join the trade model to the screen. When
// the presenter starts, it has the model make its list; rows reach the view as TradeItemCellData
// through OnReloadList, and each cell is filled by its own Init. The two callbacks stored in the
// view have the signature that Init takes, a single 32-bit number.
class TradeItemCell {
public:
    static constexpr float CellSizeShort = 191.6f;
    static constexpr float CellSizeLong = 259.1f;
    // The row's height for its price step.
    static float HeightFor(const TradeItemCellData& cellData) {
        // Only a step of exactly 0 gives the short row: 0 returns 191.6, while 5 returns 259.1.
        return cellData.SettingData().price_increased_per_one == 0 ? CellSizeShort : CellSizeLong;
    }

    void Init(const TradeItemCellData& cellData,
              const std::function<void(std::int32_t)>& onClickTradeButton,
              const std::function<void(std::int32_t)>& showRewardDetailCallback);

    VnButton* TradeButton = nullptr;
    engine::Object* _tradeButtonDummyImage = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _noticeText = nullptr;
    engine::Text* _requiredPointText = nullptr;
    engine::Text* _remainingCountText = nullptr;
    engine::Object* _unlimitedMarker = nullptr;
    engine::Object* _completedCover = nullptr;
    engine::Object* _rewardIconRoot = nullptr;
    VnButton* DetailButton = nullptr;
};

class ChallengeTradeShopView : public PopupView {
public:
    void Init() override;
    void OnReloadList(const std::vector<TradeItemCellData>& rows);
    void UpdateRemainPoint();

    VnButton* StorageButton = nullptr;
    engine::Text* _remainPointText = nullptr;
    engine::Object* _listRoot = nullptr;
    // Cells are held by value, so growing or refilling the vector moves them; a pointer or
    // reference to a cell must not be kept across that.
    std::vector<TradeItemCell> Cells;
    // Empty until assigned, and calling an empty std::function throws.
    std::function<void(std::int32_t)> OnClickTradeButton;
    std::function<void(std::int32_t)> ShowRewardDetailCallback;

    std::string TypeName() const override {
        return "quorbit::ChallengeTradeShopScene::ChallengeTradeShopView";
    }
};

class ChallengeTradeShopPresenter
    : public Presenter<ChallengeTradeShopModel, ChallengeTradeShopView> {
protected:
    void Init() override { GetModel().InitList(); }
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeTradeShopScene

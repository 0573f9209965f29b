// The gacha point exchange over the gacha screen: the event's tradable rewards by rarity
// (4 first), each with its price, how many more trades it allows (or the no-limit mark)
// and a cover once it allows none. A trade tests the state of the moment; the buttons
// take no tap from the trade until the lists are rebuilt, when the completion message
// closes and the gacha screen below also shows the new points.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "player/gacha/GachaPointTrade.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"
#include "ui/reward/RewardIconUi.h"

namespace quorbit::GachaTradeShopScene {

using TradeMap = std::map<std::int32_t, TradeItemRarityData>;
using CellCallback = std::function<void(std::int32_t rarity, std::int32_t indexInRarityGroup)>;

class GachaTradeShopModel : public Model {
public:
    static constexpr const char* SceneName = "GachaTradeShop";

    void InitList(std::int32_t gachaEventId);
    void Init() override {}
    void Trade(std::int32_t rarity, std::int32_t indexInRarityGroup);
    void ShowRewardDetail(std::int32_t rarity, std::int32_t indexInRarityGroup);

    std::int32_t GachaEventId() const { return _gachaEventId; }
    const TradeMap& TradeItemDic() const { return _tradeItemDic; }
    // From a trade's tap until its lists are shown again.
    bool IsTrading() const { return _isTrading; }

    std::function<void(const TradeMap&)> OnFinishTrade;

    std::string TypeName() const override {
        return "quorbit::GachaTradeShopScene::GachaTradeShopModel";
    }

private:
    void ReloadItemList();
    void FinishTrade();

    std::int32_t _gachaEventId = 0;
    TradeMap _tradeItemDic;
    bool _isTrading = false;
};

class TradeItemCell : public engine::Component {
public:
    void Init(std::int32_t rarity, const TradeItemCellData& record,
              const CellCallback& onClickTradeButton, const CellCallback& showRewardDetailCallback);

    VnButton* _tradeButton = nullptr;
    engine::Object* _tradeButtonDummyImage = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _requiredPointText = nullptr;
    engine::Text* _remainCountText = nullptr;
    engine::Object* _remainInfiniteText = nullptr;
    engine::Object* _completedCover = nullptr;
    RewardIconUi* _rewardIconUi = nullptr;
    VnButton* _detailButton = nullptr;

    std::string TypeName() const override { return "quorbit::GachaTradeShopScene::TradeItemCell"; }
};

class RarityGroupUi : public engine::Component {
public:
    static constexpr float HeaderHeight = 50;
    static constexpr float CellHeight = 116;

    void Init(const TradeItemRarityData& entry, const CellCallback& onClickTradeButton,
              const CellCallback& showRewardDetailCallback);

    std::vector<engine::Object*> _rarityIconList;
    engine::Object* _cellListRoot = nullptr;

    std::string TypeName() const override { return "quorbit::GachaTradeShopScene::RarityGroupUi"; }
};

class GachaTradeShopView : public PopupView {
public:
    void Init() override;
    void InitGachaInfo(std::int32_t gachaEventId, const TradeMap& map);
    void OnFinishTrade(const TradeMap& map);
    void UpdateRemainGachaPoint();

    VnButton* StorageButton = nullptr;
    engine::Text* _titleText = nullptr;
    engine::Object* _rarityGroupUiListRoot = nullptr;
    engine::Text* _remainGachaPointText = nullptr;

    CellCallback OnClickTradeButton;
    CellCallback ShowRewardDetailCallback;

    std::string TypeName() const override {
        return "quorbit::GachaTradeShopScene::GachaTradeShopView";
    }

private:
    void ReloadList(const TradeMap& map);
};

class GachaTradeShopPresenter : public Presenter<GachaTradeShopModel, GachaTradeShopView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::GachaTradeShopScene

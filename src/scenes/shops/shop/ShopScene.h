// The coin shop: the clerk, the coin and gem counts, the grid of items of the current
// mode (buy or sell) whose cells pop in one after another, the trade panel of the
// selected item and the storage. The banner advert covers the bottom band, which holds
// nothing to tap.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "scenes/shops/shop/ShopModel.h"
#include "scenes/shops/shop/ShopWidgets.h"
#include "ui/front/View.h"
#include "ui/reward/UserResourceUi.h"

namespace quorbit::ShopScene {

class ShopView : public View {
public:
    static constexpr int ColumnCount = 4;

    void Init() override;
    void OnInitTradableItemList(const std::vector<std::int32_t>& itemIds, ShopMode mode);
    void OnChangeTradeInfo(const ShopTradeInfo& info);
    void OnFinishTrade(ShopMode mode);

    const std::vector<TradeItemUi*>& DisplayedItemUiList() const { return _displayedItemUiList; }

    TradeUi* _tradeUi = nullptr;
    TradeModeUi* _tradeModeUi = nullptr;
    CharaUi* _charaUi = nullptr;
    VnButton* BackButton = nullptr;
    VnButton* OpenSceneTipsButton = nullptr;
    VnButton* StorageButton = nullptr;
    UserResourceUi* _userResourceUi = nullptr;
    engine::Object* _tradableItemListRoot = nullptr;
    // Builds a cell at a grid position (the scene's template).
    std::function<TradeItemUi*(engine::Object& parent, int index)> _tradeItemUiTemplate;

    IndexCallback OnSelectTradeItemIndex;
    IndexCallback OnLongPressTradeItem;

    std::string TypeName() const override { return "quorbit::ShopView"; }

private:
    std::vector<TradeItemUi*> _displayedItemUiList;
    // Every cell built so far, in grid order; the first ones are the displayed list.
    std::vector<TradeItemUi*> _builtItemUiList;
};

class ShopPresenter : public Presenter<ShopModel, ShopView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ShopScene

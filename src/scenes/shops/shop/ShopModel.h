// The coin shop's model: the items offered in the current mode (buy or sell), the
// selection with its count, and the trade, which pays, grants, counts the shop mission
// and saves in one step, only after every test on the current state has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "scenes/shops/shop/ShopTradeInfo.h"

namespace quorbit::ShopScene {

class ShopModel : public Model {
public:
    static constexpr const char* SceneName = "Shop";

    ShopModel();

    // Shows the banner advertisement.
    void Init() override;
    void InitTradeItemList(ShopMode mode);
    void InitTradeItemListOnSceneTransition() { InitTradeItemList(ShopMode::Buy); }
    void ToggleMode();
    void SelectTradeItemIndex(std::int32_t index);
    void ShowTradeItemDetail(std::int32_t index);
    // The slider's value: a value that is not finite is ignored; any other is clamped to
    // [1, the maximum] before it becomes a count.
    void OnChangeTradeCount(float inaccurateCount);
    void IncrementTradeCount();
    void DecrementTradeCount();
    void ChangeTradeCountToMax();
    void ChangeTradeCountToMin();
    void Trade();
    void TransitionToHome();
    void OpenSceneTips();

    // Whether a Buy cell shows the item as sold out: the player may hold no more of it.
    static bool IsSoldOut(std::int32_t itemId);

    const ShopTradeInfo& TradeInfo() const { return _tradeInfo; }
    const std::vector<std::int32_t>& TradableItemList() const { return _tradableItemList; }

    std::function<void(const ShopTradeInfo&)> OnChangeTradeInfo;
    std::function<void(const std::vector<std::int32_t>&, ShopMode)> OnInitTradableItemList;
    std::function<void(ShopMode)> OnFinishTrade;

    std::string TypeName() const override { return "quorbit::ShopModel"; }

private:
    void ReplaceTradeInfo(ShopTradeInfo info);
    void ChangeTradeCount(std::optional<std::int64_t> count);
    void Purchase();
    void Sale();

    ShopTradeInfo _tradeInfo;
    std::vector<std::int32_t> _tradableItemList;
};

}  // namespace quorbit::ShopScene

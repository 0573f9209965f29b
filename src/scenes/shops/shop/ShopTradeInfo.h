// The coin shop's selection as one snapshot: the mode, the item, its status and count,
// and the largest count and the total price computed from the player state when the
// snapshot is made. Every change makes a new one.
#pragma once

#include <cstdint>
#include <optional>

namespace quorbit::ShopScene {

enum class ShopMode : std::int32_t { Buy = 0, Sell = 1 };
enum class TradeItemStatus : std::int32_t {
    Tradable = 0,
    InsufficientCoin = 1,
    LimitOfPossession = 2
};

class ShopTradeInfo {
public:
    ShopTradeInfo(ShopMode mode, std::optional<std::int32_t> tradeItemId,
                  std::optional<std::int64_t> tradeCount, std::optional<TradeItemStatus> status);

    // The largest count that may be traded now. Buy: what the coins pay for and the
    // player may still hold of the item; Sell: the units held, and no more than the coins
    // the player may still gain allow.
    static std::int64_t CalcTradeCountMax(ShopMode mode, std::int32_t itemId);

    std::optional<std::int64_t> Price() const { return _price; }
    ShopMode Mode() const { return _mode; }
    std::int64_t TradeCountMax() const { return _tradeCountMax; }
    std::optional<std::int32_t> TradeItemId() const { return _tradeItemId; }
    std::optional<TradeItemStatus> Status() const { return _status; }
    std::optional<std::int64_t> TradeCount() const { return _tradeCount; }
    std::optional<std::int32_t> SelectedIndex() const { return _selectedIndex; }
    void SetSelectedIndex(std::optional<std::int32_t> index) { _selectedIndex = index; }

private:
    std::optional<std::int64_t> _price;
    ShopMode _mode;
    std::int64_t _tradeCountMax = 0;
    std::optional<std::int32_t> _tradeItemId;
    std::optional<TradeItemStatus> _status;
    std::optional<std::int64_t> _tradeCount;
    std::optional<std::int32_t> _selectedIndex;
};

}  // namespace quorbit::ShopScene

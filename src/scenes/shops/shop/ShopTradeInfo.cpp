/*
 * Works out what a shop selection is worth from the player state and the master data. The
 * constructor stops early: without an item the maximum keeps its 0 and the price stays empty, and
 * without a count only the maximum is computed. CalcTradeCountMax is static, so it can also be
 * asked without making a snapshot.
 */
#include "scenes/shops/shop/ShopTradeInfo.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/reward/GlobalRewardUtil.h"

namespace quorbit::ShopScene {

ShopTradeInfo::ShopTradeInfo(ShopMode mode, std::optional<std::int32_t> tradeItemId,
                             std::optional<std::int64_t> tradeCount,
                             std::optional<TradeItemStatus> status)
    : _mode(mode), _tradeItemId(tradeItemId), _status(status), _tradeCount(tradeCount) {
    if (!_tradeItemId)
        return;
    _tradeCountMax = CalcTradeCountMax(mode, *_tradeItemId);
    if (!_tradeCount)
        return;
    const ItemSettingData& row = MasterData::Instance().Item().Get(*_tradeItemId);
    const std::int64_t unit = mode == ShopMode::Buy ? row.price_buy : row.price_sell;
    std::int64_t price = 0;
    // A count within the maximum cannot overflow; one that would has no price.
    if (!__builtin_mul_overflow(*_tradeCount, unit, &price))
        _price = price;
}

std::int64_t ShopTradeInfo::CalcTradeCountMax(ShopMode mode, std::int32_t itemId) {
    const UserData& user = UserData::Instance();
    const ItemSettingData& row = MasterData::Instance().Item().Get(itemId);
    if (mode == ShopMode::Buy) {
        // The content rules keep tradable prices above 0; a free row sells nothing.
        if (row.price_buy <= 0)
            return 0;
        // Division rounds down: 1000 coins at a price of 300 pay for 3, and room for only 2 more
        // of the item lowers the result to 2.
        const std::int64_t affordable = user.Coin() / row.price_buy;
        return std::min(affordable,
                        GlobalRewardUtil::GetObtainableCount(GlobalRewardType::Item, itemId));
    }
    const std::int64_t held = std::max<std::int64_t>(0, user.ItemData().GetItemCount(itemId));
    // Without a sell price no coins are gained, so the coin limit does not apply, and the division
    // below, which would be by zero, is skipped.
    if (row.price_sell <= 0)
        return held;
    return std::min(
        held, GlobalRewardUtil::GetObtainableCount(GlobalRewardType::Coin, 0) / row.price_sell);
}

}  // namespace quorbit::ShopScene

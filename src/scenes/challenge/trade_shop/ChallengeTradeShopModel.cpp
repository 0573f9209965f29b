/*
 * Turns the trade-shop table into a list of cells and carries out the trades made from it.
 * ReloadItemList takes a fresh snapshot of each row's price, remaining count and tradability and
 * hands the list to OnReloadList. The view then names a row by its position in that list, which
 * Cell checks. A successful trade reloads the list, since the old snapshots no longer match the
 * player's data.
 */
#include "scenes/challenge/trade_shop/ChallengeTradeShopModel.h"

#include <algorithm>
#include <string>

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/reward/GlobalRewardData.h"
#include "scenes/challenge/GameChallengeEnvironment.h"

namespace quorbit::ChallengeTradeShopScene {

// Copies the player-dependent values at construction but keeps only a pointer to the table row,
// which must outlive the cell.
TradeItemCellData::TradeItemCellData(std::int32_t cellIndex,
                                     const ChallengeTradeShopItemSettingData& settingData)
    : _cellIndex(cellIndex), _settingData(&settingData) {
    const UserChallengeTradeData& trades = UserData::Instance().ChallengeData().TradeData();
    _remainingCount = trades.RemainingCount(settingData);
    if (_remainingCount && *_remainingCount < 0)
        _remainingCount = 0;
    _isRemaining = trades.IsRemaining(settingData);
    _hasEnoughPoint = trades.HasEnoughPoint(settingData);
    _isTradable = trades.IsTradable(settingData);
    _currentPrice = trades.CalcCurrentPrice(settingData);
}

ChallengeTradeShopModel::ChallengeTradeShopModel()
    : _environment(std::make_shared<GameChallengeEnvironment>(*this)) {}

ChallengeTradeShopModel::ChallengeTradeShopModel(std::shared_ptr<ChallengeEnvironment> environment)
    : _environment(std::move(environment)) {}

void ChallengeTradeShopModel::ReloadItemList() {
    std::vector<const ChallengeTradeShopItemSettingData*> rows =
        MasterData::Instance().ChallengeTradeShopItem().Array();
    // Sorting by id fixes the display order, and the position after sorting becomes the cell
    // index. Rows with equal ids keep their table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto* a, const auto* b) { return a->id < b->id; });
    std::vector<TradeItemCellData> list;
    list.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        list.emplace_back(static_cast<std::int32_t>(i), *rows[i]);
    // Stored before the callback runs, so an index from the new cells resolves against the same
    // list.
    _itemList = std::move(list);
    if (OnReloadList)
        OnReloadList(_itemList);
}

const TradeItemCellData& ChallengeTradeShopModel::Cell(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _itemList.size())
        throw engine::ArgumentOutOfRangeException("index", std::to_string(index));
    return _itemList[static_cast<std::size_t>(index)];
}

void ChallengeTradeShopModel::Trade(std::int32_t index) {
    const ChallengeTradeShopItemSettingData& setting = Cell(index).SettingData();
    UserChallengeData& challenge = UserData::Instance().ChallengeData();
    UserChallengeTradeData& trades = challenge.TradeData();
    // Checked against current data, not the cell's snapshot. No trades left or too few points
    // throws, whereas a reward that can't be held gets a message.
    if (!trades.IsRemaining(setting))
        throw engine::InvalidOperationException("何故か交換可能数がありません");
    // Read before the trade is counted, because counting it can raise the price.
    const std::int32_t price = trades.CalcCurrentPrice(setting);
    if (challenge.Point() < price)
        throw engine::InvalidOperationException("何故かポイントが足りません");
    // Paying first and then finding the reward cannot be held would take the points for
    // nothing (or end in the fatal popup after paying): refuse before anything changes.
    if (!trades.IsTradable(setting)) {
        _environment->OpenMessagePopup(LocalizedString::Instance().Get("cts_over_limit"));
        return;
    }
    _environment->PlaySound(ChallengeSound::ShopTradeItem);
    challenge.ChangePoint(-price);
    UserData::Instance().ObtainReward(
        GlobalRewardData(static_cast<GlobalRewardType>(setting.reward_type), setting.reward_id,
                         setting.reward_count));
    trades.AddTradedCount(setting.id, 1);
    // Saved once payment, reward and count are all applied, so the save holds the whole trade and
    // not a part of it.
    _environment->Save();
    ReloadItemList();
    _environment->NotifyChallengeTop([](ChallengeTopModelHooks& hub) { hub.NotifyTrade(); });
    _environment->OpenMessagePopup(LocalizedString::Instance().Get("cts_complete_body"));
}

void ChallengeTradeShopModel::ShowRewardDetail(std::int32_t index) {
    const ChallengeTradeShopItemSettingData& setting = Cell(index).SettingData();
    ShowGlobalRewardDetail(static_cast<GlobalRewardType>(setting.reward_type), setting.reward_id);
}

}  // namespace quorbit::ChallengeTradeShopScene

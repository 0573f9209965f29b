/*
 * Keeps the shop's offer, selection and count, and carries out the trade. InitTradeItemList builds
 * the list for a mode, SelectTradeItemIndex turns a list position into a trade with a status, the
 * count methods adjust its quantity, and Trade hands a tradable selection to Purchase or Sale.
 * Changes of the selection pass through ReplaceTradeInfo, which stores a new ShopTradeInfo, finds
 * its list index and tells the listener. Nothing can be selected before a list has been built.
 */
#include "scenes/shops/shop/ShopModel.h"

#include <algorithm>
#include <cmath>

#include "app/SceneLoader.h"
#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserMissionData.h"
#include "player/reward/GlobalRewardUtil.h"
#include "player/reward/ItemUtil.h"
#include "services/audio/AudioManager.h"
#include "services_ui/ads/AdManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::ShopScene {
namespace {

constexpr std::int64_t TradeCountMin = Constant::Shop::TradeCountMin;

std::int64_t OwnedCount(std::int32_t itemId) {
    return UserData::Instance().ItemData().GetItemCount(itemId);
}

}  // namespace

// An empty Buy selection stands in until the first list is built, so the trade info can be read at
// any time.
ShopModel::ShopModel() : _tradeInfo(ShopMode::Buy, std::nullopt, std::nullopt, std::nullopt) {}

void ShopModel::Init() {
    AdManager::Instance().ShowBanner();
}

bool ShopModel::IsSoldOut(std::int32_t itemId) {
    // The ticket table may hold an item below its row's own limit: both count.
    return !ItemUtil::IsAddable(itemId, OwnedCount(itemId)) ||
           GlobalRewardUtil::GetObtainableCount(GlobalRewardType::Item, itemId) <= 0;
}

void ShopModel::InitTradeItemList(ShopMode mode) {
    _tradableItemList.clear();
    for (const auto& [id, row] : MasterData::Instance().Item()) {
        if (row.is_tradable != Constant::FlagOn)
            continue;
        // Selling offers just what the player holds; buying lists sold-out items too, and
        // SelectTradeItemIndex gives those their status.
        if (mode == ShopMode::Sell && OwnedCount(id) <= 0)
            continue;
        _tradableItemList.push_back(id);
    }
    // The old selection belongs to the old list, so it is dropped here. The listener hears of this
    // before it receives the new list.
    ReplaceTradeInfo(ShopTradeInfo(mode, std::nullopt, std::nullopt, std::nullopt));
    if (OnInitTradableItemList)
        OnInitTradableItemList(_tradableItemList, mode);
}

void ShopModel::ToggleMode() {
    InitTradeItemList(_tradeInfo.Mode() == ShopMode::Buy ? ShopMode::Sell : ShopMode::Buy);
}

void ShopModel::ReplaceTradeInfo(ShopTradeInfo info) {
    _tradeInfo = std::move(info);
    // The index is derived from the item id, so the two cannot disagree: with the list {3, 7, 9},
    // id 7 gives index 1, and an id not in the list gives -1.
    if (const auto id = _tradeInfo.TradeItemId()) {
        const auto it = std::find(_tradableItemList.begin(), _tradableItemList.end(), *id);
        _tradeInfo.SetSelectedIndex(
            it == _tradableItemList.end()
                ? -1
                : static_cast<std::int32_t>(it - _tradableItemList.begin()));
    }
    if (OnChangeTradeInfo)
        OnChangeTradeInfo(_tradeInfo);
}

void ShopModel::SelectTradeItemIndex(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_tradableItemList.size()))
        return;
    const std::int32_t id = _tradableItemList[static_cast<std::size_t>(index)];
    const ShopMode mode = _tradeInfo.Mode();
    // The Sell list was filled with items in hand, so neither the possession limit nor the coins
    // are tested here.
    if (mode == ShopMode::Sell) {
        ReplaceTradeInfo(ShopTradeInfo(mode, id, TradeCountMin, TradeItemStatus::Tradable));
        return;
    }
    const ItemSettingData& row = MasterData::Instance().Item().Get(id);
    // The possession limit is tested first, so an item that is both full and too dear reports
    // LimitOfPossession. Both refusals leave the count empty.
    if (IsSoldOut(id)) {
        ReplaceTradeInfo(ShopTradeInfo(mode, id, std::nullopt, TradeItemStatus::LimitOfPossession));
    } else if (UserData::Instance().Coin() < row.price_buy) {
        ReplaceTradeInfo(ShopTradeInfo(mode, id, std::nullopt, TradeItemStatus::InsufficientCoin));
    } else {
        ReplaceTradeInfo(ShopTradeInfo(mode, id, TradeCountMin, TradeItemStatus::Tradable));
    }
}

void ShopModel::ShowTradeItemDetail(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_tradableItemList.size()))
        return;
    ShowItemDetail(_tradableItemList[static_cast<std::size_t>(index)]);
}

void ShopModel::ChangeTradeCount(std::optional<std::int64_t> count) {
    // The status is carried over unchanged, so a new count cannot make a refused item tradable.
    ReplaceTradeInfo(
        ShopTradeInfo(_tradeInfo.Mode(), _tradeInfo.TradeItemId(), count, _tradeInfo.Status()));
}

void ShopModel::OnChangeTradeCount(float inaccurateCount) {
    const double value = inaccurateCount;
    const std::int64_t max = _tradeInfo.TradeCountMax();
    // std::clamp requires its lower bound not to exceed its upper one, so a maximum below the
    // minimum has to leave here. With a maximum of 5, 3.9 becomes 3, 0.4 becomes 1 and 7 becomes
    // 5.
    if (!std::isfinite(value) || max < TradeCountMin)
        return;
    // Clamped as a double first: a float beyond the 64-bit range has no integer value.
    const double clamped =
        std::clamp(std::trunc(value), static_cast<double>(TradeCountMin), static_cast<double>(max));
    // A very large maximum may round up when made a double, and casting that back could overflow;
    // at the upper end the exact integer is used instead.
    const std::int64_t count =
        clamped >= static_cast<double>(max) ? max : static_cast<std::int64_t>(clamped);
    ChangeTradeCount(count);
}

void ShopModel::IncrementTradeCount() {
    const auto count = _tradeInfo.TradeCount();
    if (count && *count >= _tradeInfo.TradeCountMax())
        return;
    // An empty count stays empty, though the listener is still told.
    ChangeTradeCount(count ? std::optional<std::int64_t>(*count + 1) : std::nullopt);
}

void ShopModel::DecrementTradeCount() {
    const auto count = _tradeInfo.TradeCount();
    if (count && *count <= TradeCountMin)
        return;
    ChangeTradeCount(count ? std::optional<std::int64_t>(*count - 1) : std::nullopt);
}

void ShopModel::ChangeTradeCountToMax() {
    const auto count = _tradeInfo.TradeCount();
    if (count && *count == _tradeInfo.TradeCountMax())
        return;
    ChangeTradeCount(_tradeInfo.TradeCountMax());
}

void ShopModel::ChangeTradeCountToMin() {
    const auto count = _tradeInfo.TradeCount();
    if (count && *count == TradeCountMin)
        return;
    ChangeTradeCount(TradeCountMin);
}

void ShopModel::Trade() {
    const ShopTradeInfo& info = _tradeInfo;
    // Purchase and Sale unwrap the item, count and price without asking again, so they rely on
    // these tests.
    if (!info.Price() || !info.TradeItemId() || !info.TradeCount() ||
        info.Status() != TradeItemStatus::Tradable) {
        return;
    }
    // A count below one would pay nothing yet count the mission and save.
    if (*info.TradeCount() < TradeCountMin)
        return;
    if (info.Mode() == ShopMode::Sell)
        Sale();
    else
        Purchase();
}

void ShopModel::Purchase() {
    UserData& user = UserData::Instance();
    // Copies are taken because ReplaceTradeInfo overwrites _tradeInfo further down.
    const std::int32_t id = *_tradeInfo.TradeItemId();
    const std::int64_t count = *_tradeInfo.TradeCount();
    const std::int64_t price = *_tradeInfo.Price();
    // Everything is tested on the state of now before anything is paid.
    if (user.Coin() < price || !user.CanChangeCoinCount(-price) ||
        !GlobalRewardUtil::CanObtain({GlobalRewardType::Item, id, count})) {
        return;
    }
    user.ChangeCoinCount(-price);
    user.ItemData().ChangeCount(id, count);
    // The mission call is the same for one item or twenty: it counts trades, not items.
    user.MissionData().AddProgress(MissionType::TradeItemInShop, 1, 0, true);
    user.Save();
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayShopTradeItemSE();
    const ShopMode mode = _tradeInfo.Mode();
    // The Buy list does not depend on what is owned, so it needs no rebuild; the notice alone lets
    // the cells renew their sold-out state.
    ReplaceTradeInfo(ShopTradeInfo(mode, std::nullopt, std::nullopt, std::nullopt));
    if (OnFinishTrade)
        OnFinishTrade(mode);
}

void ShopModel::Sale() {
    UserData& user = UserData::Instance();
    const std::int32_t id = *_tradeInfo.TradeItemId();
    const std::int64_t count = *_tradeInfo.TradeCount();
    const std::int64_t price = *_tradeInfo.Price();
    // The items must be in hand and the whole price must fit in the purse before either side
    // changes.
    if (OwnedCount(id) < count || !user.ItemData().CanChangeCount(id, -count) ||
        !GlobalRewardUtil::CanObtain({GlobalRewardType::Coin, 0, price})) {
        return;
    }
    user.ChangeCoinCount(price);
    user.ItemData().ChangeCount(id, -count);
    user.MissionData().AddProgress(MissionType::TradeItemInShop, 1, 0, true);
    user.Save();
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayShopTradeItemSE();
    const ShopMode mode = _tradeInfo.Mode();
    // An item sold out to the last piece must leave the Sell list. Otherwise the list stands and
    // the cells keep their places.
    if (OwnedCount(id) <= 0)
        InitTradeItemList(ShopMode::Sell);
    // After a rebuild this repeats the cleared selection, this time with the listener already
    // holding the new list.
    ReplaceTradeInfo(ShopTradeInfo(mode, std::nullopt, std::nullopt, std::nullopt));
    if (OnFinishTrade)
        OnFinishTrade(mode);
}

void ShopModel::TransitionToHome() {
    SceneLoader::Instance().TransitionScene("Home");
}

void ShopModel::OpenSceneTips() {
    FrontCanvas::OpenContinuousTipsPopup("sh_scene_tips", {}, 1);
}

}  // namespace quorbit::ShopScene

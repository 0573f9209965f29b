/*
 * Builds the exchange list of an event and carries out a trade picked from it. BuildTradeItemMap
 * filters the tradable rows, groups them by displayed rarity and wraps each in a cell that records
 * price, room and affordability at that moment. Trade finds the cell again by rarity and index,
 * but reads points and room anew from UserData and the reward helpers. The map is therefore a
 * snapshot and has to be rebuilt after a trade to show the new state.
 */
#include "player/gacha/GachaPointTrade.h"

#include "core/Constant.h"
#include "player/UserData.h"
#include "player/gacha/GachaDrawLogicUtil.h"
#include "player/records/UserGachaData.h"
#include "player/reward/GlobalRewardUtil.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {
namespace {

// An item with neither a row limit nor a ticket limit can be traded without end.
bool HasNoHoldingLimit(const GachaRewardSettingData& row) {
    // The type is tested first because reward_id is an item id only for item rewards; the ItemUtil
    // calls must not get the id of another kind.
    return static_cast<GlobalRewardType>(row.reward_type) == GlobalRewardType::Item &&
           ItemUtil::LimitOfPossession(row.reward_id) == 0 && !ItemUtil::IsTicket(row.reward_id);
}

}  // namespace

TradeItemCellData::TradeItemCellData(std::int32_t requiredGachaPoint, std::int32_t rarity,
                                     const GachaRewardSettingData& settingData,
                                     std::int32_t indexInRarityGroup)
    : _index(indexInRarityGroup),
      _rarity(rarity),
      _row(settingData),
      _requiredGachaPoint(requiredGachaPoint) {
    // Without a holding limit _remainCount stays absent, which IsRemaining reads as no end of
    // trades.
    if (!HasNoHoldingLimit(_row)) {
        const std::int64_t room = GlobalRewardUtil::GetObtainableCount(
            static_cast<GlobalRewardType>(_row.reward_type), _row.reward_id);
        // Integer division counts whole trades only: room for 25 units with a row of 10 gives 2. A
        // row count of 0 or less gives 0 instead of a division by zero.
        _remainCount = _row.count > 0 ? room / _row.count : 0;
    }
    _hasEnoughGachaPoint = UserData::Instance().GachaData().Point() >= _requiredGachaPoint;
}

GlobalRewardData TradeItemCellData::Reward() const {
    return GlobalRewardData(static_cast<GlobalRewardType>(_row.reward_type), _row.reward_id,
                            _row.count);
}

TradeItemRarityData::TradeItemRarityData(
    std::int32_t requiredGachaPoint, std::int32_t rarity,
    const std::vector<GachaRewardSettingData>& tradeItemSettingList)
    : _rarity(rarity) {
    for (std::size_t i = 0; i < tradeItemSettingList.size(); ++i) {
        // The position in this list becomes the cell's index, the same number Trade takes to find
        // the cell again.
        _cells.emplace_back(requiredGachaPoint, rarity, tradeItemSettingList[i],
                            static_cast<std::int32_t>(i));
    }
}

std::map<std::int32_t, TradeItemRarityData> GachaPointTrade::BuildTradeItemMap(
    std::int32_t gachaEventId) {
    std::map<std::int32_t, TradeItemRarityData> map;
    const auto& prices = GachaDrawLogicUtil::EventSetting(gachaEventId).required_gacha_point_list;
    std::vector<GachaRewardSettingData> tradable;
    for (const auto& row : GachaDrawLogicUtil::RewardSettingList(gachaEventId)) {
        if (row.is_tradable_by_gacha_point == Constant::FlagOn)
            tradable.push_back(row);
    }
    for (const std::int32_t rarity : Constant::Gacha::RewardRarityList()) {
        // Prices are stored by position from the lowest rarity, so with rarities starting at 1,
        // rarity 3 reads element 2.
        const auto index = static_cast<std::size_t>(rarity - Constant::Gacha::RewardRarityMin);
        // The checks give every event one price per rarity.
        const std::int32_t price = prices.at(index);
        std::vector<GachaRewardSettingData> rows;
        for (const auto& row : tradable) {
            if (row.displayed_rarity == rarity)
                rows.push_back(row);
        }
        map.emplace(rarity, TradeItemRarityData(price, rarity, rows));
    }
    return map;
}

GachaTradeResult GachaPointTrade::Trade(const std::map<std::int32_t, TradeItemRarityData>& map,
                                        std::int32_t rarity, std::int32_t indexInRarityGroup) {
    const auto it = map.find(rarity);
    // The negative test comes before the cast, which would turn -1 into a huge unsigned value.
    if (it == map.end() || indexInRarityGroup < 0 ||
        static_cast<std::size_t>(indexInRarityGroup) >= it->second.CellDataList().size()) {
        return GachaTradeResult::NoSuchCell;
    }
    const TradeItemCellData& cell =
        it->second.CellDataList()[static_cast<std::size_t>(indexInRarityGroup)];
    // The record shows the state of the last rebuild; the trade tests the state of now.
    const GlobalRewardData reward = cell.Reward();
    // Room is tested before points, so a player short of both gets NotRemaining.
    if (!GlobalRewardUtil::CanObtain(reward))
        return GachaTradeResult::NotRemaining;
    UserData& user = UserData::Instance();
    if (user.GachaData().Point() < cell.RequiredGachaPoint())
        return GachaTradeResult::NotEnoughPoint;
    // Both tests have passed before the first change. The save comes last so that it holds the
    // payment together with the grant.
    user.GachaData().ChangePoint(-cell.RequiredGachaPoint());
    user.ObtainReward(reward);
    user.Save();
    return GachaTradeResult::Traded;
}

}  // namespace quorbit

// The gacha point exchange: the event's tradable rows by rarity with one price per rarity,
// how many whole trades the player can still hold, and the trade itself, which tests the
// state of the moment (points, room for the whole grant) before it takes a point.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "data/master/GachaRewardSettingData.h"
#include "player/reward/GlobalRewardData.h"

namespace quorbit {

class TradeItemCellData {
public:
    TradeItemCellData(std::int32_t requiredGachaPoint, std::int32_t rarity,
                      const GachaRewardSettingData& settingData, std::int32_t indexInRarityGroup);

    std::int32_t IndexInRarityGroup() const { return _index; }
    std::int32_t Rarity() const { return _rarity; }
    const GachaRewardSettingData& TradeItemSettingData() const { return _row; }
    // Whole trades the player can still hold (a trade grants the row's whole count);
    // absent for an item without any holding limit.
    const std::optional<std::int64_t>& RemainCount() const { return _remainCount; }
    bool IsRemaining() const { return !_remainCount || *_remainCount > 0; }
    bool HasEnoughGachaPoint() const { return _hasEnoughGachaPoint; }
    std::int32_t RequiredGachaPoint() const { return _requiredGachaPoint; }
    GlobalRewardData Reward() const;

private:
    std::int32_t _index;
    std::int32_t _rarity;
    GachaRewardSettingData _row;
    std::optional<std::int64_t> _remainCount;
    bool _hasEnoughGachaPoint = false;
    std::int32_t _requiredGachaPoint;
};

class TradeItemRarityData {
public:
    TradeItemRarityData(std::int32_t requiredGachaPoint, std::int32_t rarity,
                        const std::vector<GachaRewardSettingData>& tradeItemSettingList);

    std::int32_t Rarity() const { return _rarity; }
    const std::vector<TradeItemCellData>& CellDataList() const { return _cells; }

private:
    std::int32_t _rarity;
    std::vector<TradeItemCellData> _cells;
};

enum class GachaTradeResult : std::int32_t {
    Traded = 0,
    // No cell at that place of the list.
    NoSuchCell = 1,
    // The player cannot hold the whole grant any more.
    NotRemaining = 2,
    NotEnoughPoint = 3,
};

class GachaPointTrade {
public:
    // Every rarity 1 to 4 has an entry, an empty one when it has no tradable rows.
    static std::map<std::int32_t, TradeItemRarityData> BuildTradeItemMap(std::int32_t gachaEventId);
    // Trades the cell at that place of the map: points, grant, save. Anything but Traded
    // leaves the state as it was.
    static GachaTradeResult Trade(const std::map<std::int32_t, TradeItemRarityData>& map,
                                  std::int32_t rarity, std::int32_t indexInRarityGroup);
};

}  // namespace quorbit

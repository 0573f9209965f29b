// The draw rates of one gacha event as the rate list shows them, from the same rows and
// weights the draw uses: each rarity's share of the summed weights, and each reward's
// share of its rarity, in thousandths of a percent (exact decimals, halves away from 0).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/Decimal.h"
#include "data/master/GachaRewardSettingData.h"

namespace quorbit {

class GachaRateDetailCellData {
public:
    GachaRateDetailCellData(std::int32_t indexInRarityGroup, const GachaRewardSettingData& row,
                            std::int32_t displayedMilliPercent)
        : _index(indexInRarityGroup), _row(row), _milliPercent(displayedMilliPercent) {}

    std::int32_t IndexInRarityGroup() const { return _index; }
    const GachaRewardSettingData& RewardSettingData() const { return _row; }
    std::int32_t DisplayedMilliPercent() const { return _milliPercent; }

private:
    std::int32_t _index;
    GachaRewardSettingData _row;
    std::int32_t _milliPercent;
};

class GachaRateDetailRarityData {
public:
    // Every reward of the rarity shows the same share, rounded on its own, so the rewards'
    // figures need not add up to the rarity's.
    GachaRateDetailRarityData(std::int32_t rarity, const Decimal& ratePerRarity,
                              const std::vector<GachaRewardSettingData>& rows);

    std::int32_t Rarity() const { return _rarity; }
    std::int32_t DisplayedMilliPercentPerRarity() const { return _milliPercent; }
    const std::vector<GachaRateDetailCellData>& CellDataList() const { return _cells; }

private:
    std::int32_t _rarity;
    std::int32_t _milliPercent;
    std::vector<GachaRateDetailCellData> _cells;
};

class GachaRateTable {
public:
    // Rarity -> group; a rarity without rows has no group, though its weight still counts
    // in the sum.
    static std::map<std::int32_t, GachaRateDetailRarityData> Build(std::int32_t gachaEventId);
};

}  // namespace quorbit

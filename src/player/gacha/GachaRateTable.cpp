/*
 * Turns an event's weights and reward rows into the figures of the rate list. Build computes each
 * rarity's share of the weight sum, and the group's constructor splits that share evenly among its
 * rows.
 */
#include "player/gacha/GachaRateTable.h"

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "player/gacha/GachaDrawLogicUtil.h"

namespace quorbit {

GachaRateDetailRarityData::GachaRateDetailRarityData(
    std::int32_t rarity, const Decimal& ratePerRarity,
    const std::vector<GachaRewardSettingData>& rows)
    : _rarity(rarity), _milliPercent(DataUtil::ConvertRateToMilliPercent(ratePerRarity)) {
    // Returns before the division below, which would otherwise divide by a row count of 0.
    if (rows.empty())
        return;
    // Divides the exact rate, not the rounded figure: a rarity at 0.7 with three rows shows 70000,
    // and each row 23333.
    const Decimal perReward = ratePerRarity / Decimal(static_cast<std::int64_t>(rows.size()));
    const std::int32_t m = DataUtil::ConvertRateToMilliPercent(perReward);
    for (std::size_t k = 0; k < rows.size(); ++k)
        _cells.emplace_back(static_cast<std::int32_t>(k), rows[k], m);
}

std::map<std::int32_t, GachaRateDetailRarityData> GachaRateTable::Build(std::int32_t gachaEventId) {
    std::map<std::int32_t, GachaRateDetailRarityData> table;
    const auto& weights = GachaDrawLogicUtil::EventSetting(gachaEventId).rarity_weight_list;
    const auto rows = GachaDrawLogicUtil::RewardSettingList(gachaEventId);
    Decimal total;
    for (const std::int32_t w : weights)
        total = total + Decimal(w);
    const auto& rarities = Constant::Gacha::RewardRarityList();
    for (std::size_t i = 0; i < rarities.size(); ++i) {
        const std::int32_t rarity = rarities[i];
        std::vector<GachaRewardSettingData> ofRarity;
        for (const auto& row : rows) {
            if (row.displayed_rarity == rarity)
                ofRarity.push_back(row);
        }
        // The weight of a skipped rarity is already in total, so the displayed rarities then add
        // up to less than 100 percent.
        if (ofRarity.empty())
            continue;
        // Weights the checks refuse (none, or a sum of 0) show as 0 rather than divide by 0.
        const Decimal weight = i < weights.size() ? Decimal(weights[i]) : Decimal();
        const Decimal rate = total > Decimal() ? weight / total : Decimal();
        table.emplace(rarity, GachaRateDetailRarityData(rarity, rate, ofRarity));
    }
    return table;
}

}  // namespace quorbit

/*
 * Draws a gacha reward and books it to the user. DrawGacha picks a rarity by weight, then a row of
 * that rarity. DrawWithFreeOrGem and DrawWithVideo call it, settle whether the reward becomes
 * points, charge the draw and pass the result to Book, which grants, counts and saves. The
 * conversion must be settled before the grant, because it depends on what the user can still hold
 * at that moment.
 */
#include "player/gacha/GachaDrawLogicUtil.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/records/UserGachaData.h"
#include "player/records/UserMissionData.h"
#include "player/reward/GlobalRewardUtil.h"

namespace quorbit {

const GachaEventSettingData& GachaDrawLogicUtil::EventSetting(std::int32_t gachaEventId) {
    return MasterData::Instance().GachaEvent().Get(gachaEventId);
}

std::vector<GachaRewardSettingData> GachaDrawLogicUtil::RewardSettingList(
    std::int32_t gachaEventId) {
    // Filters the whole table on each call; an event without rows gives an empty list, and
    // DrawGacha is what turns a lack of rows into an error.
    std::vector<GachaRewardSettingData> rows;
    for (const auto& [id, row] : MasterData::Instance().GachaReward()) {
        if (row.gacha_event_id == gachaEventId)
            rows.push_back(row);
    }
    return rows;
}

GachaResultData GachaDrawLogicUtil::DrawGacha(std::int32_t gachaEventId) {
    const GachaEventSettingData& event = EventSetting(gachaEventId);
    const auto& rarities = Constant::Gacha::RewardRarityList();
    // Weights belong to rarities by position, so lists of different lengths cannot be paired and
    // the draw stops here.
    if (rarities.size() != event.rarity_weight_list.size())
        throw engine::InvalidOperationException(
            "設定データ上の重みリストの長さとレアリティの数が不一致です");
    const std::int32_t rarity =
        DataUtil::GetRandomElementWithWeight(rarities, event.rarity_weight_list);
    std::vector<GachaRewardSettingData> rows;
    for (const GachaRewardSettingData& row : RewardSettingList(gachaEventId)) {
        if (row.displayed_rarity == rarity)
            rows.push_back(row);
    }
    // The rarity is already drawn, so one that has a weight but no row throws instead of falling
    // back to another rarity.
    if (rows.empty()) {
        throw engine::InvalidOperationException("gacha event " + std::to_string(gachaEventId) +
                                                " has no reward of rarity " +
                                                std::to_string(rarity));
    }
    // No weights are passed at this step; they have done their work in the choice of rarity.
    const GachaRewardSettingData& row = DataUtil::GetRandomElement(rows);
    const GlobalRewardData reward(static_cast<GlobalRewardType>(row.reward_type), row.reward_id,
                                  row.count);
    return GachaResultData(rarity, row, reward);
}

bool GachaDrawLogicUtil::HasEnoughGem(std::int32_t gachaEventId) {
    return UserData::Instance().Gem() >= EventSetting(gachaEventId).gem_cost_per_once;
}

std::optional<std::int32_t> GachaDrawLogicUtil::ConvertedGachaPoint(std::int32_t gachaEventId,
                                                                    const GachaResultData& result) {
    // The whole grant must fit: ten tickets with room for five are not granted as five.
    if (GlobalRewardUtil::CanObtain(result.RewardData()))
        return std::nullopt;
    const auto& points = EventSetting(gachaEventId).converted_gacha_point_list;
    // Points are listed by rarity from RewardRarityMin up: with a minimum of 1, rarity 3 reads
    // index 2. A rarity below the minimum wraps to a huge unsigned index and fails the same range
    // check.
    const auto index = static_cast<std::size_t>(result.Rarity() - Constant::Gacha::RewardRarityMin);
    if (index >= points.size())
        throw engine::ArgumentOutOfRangeException("rarity", std::to_string(result.Rarity()));
    return points[index];
}

std::int32_t GachaDrawLogicUtil::VideoRemainCount(std::int32_t gachaEventId) {
    const std::int32_t drawn =
        UserData::Instance().GachaData().DrawnCountWithVideoToday(gachaEventId);
    // If the limit is 3 and 5 draws were already made, this gives 0 rather than -2.
    return std::max(0, EventSetting(gachaEventId).drawable_count_with_ad_per_day - drawn);
}

bool GachaDrawLogicUtil::CanDrawWithVideo(std::int32_t gachaEventId) {
    return UserData::Instance().GachaData().DrawnCountWithVideoToday(gachaEventId) <
           EventSetting(gachaEventId).drawable_count_with_ad_per_day;
}

std::optional<GachaDrawOutcome> GachaDrawLogicUtil::DrawWithFreeOrGem(std::int32_t gachaEventId) {
    UserData& user = UserData::Instance();
    // A remaining free draw is used before gems, and the gem balance is then not looked at. An
    // empty result means neither was available and nothing has changed.
    const bool free = user.GachaData().IsRemainingFreeGacha(gachaEventId);
    if (!free && !HasEnoughGem(gachaEventId))
        return std::nullopt;
    // The draw changes nothing, so it comes first: a fault in the tables then stops the
    // draw before the gems are gone.
    GachaResultData result = DrawGacha(gachaEventId);
    const auto converted = ConvertedGachaPoint(gachaEventId, result);
    if (free) {
        user.GachaData().IncrementDrawnCountForFree(gachaEventId);
    } else {
        user.ChangeGemCount(-std::int64_t{EventSetting(gachaEventId).gem_cost_per_once});
    }
    return Book(std::move(result), converted, free ? GachaPayment::Free : GachaPayment::Gem);
}

// The daily limit is not tested here, so CanDrawWithVideo has to be asked beforehand.
GachaDrawOutcome GachaDrawLogicUtil::DrawWithVideo(std::int32_t gachaEventId) {
    GachaResultData result = DrawGacha(gachaEventId);
    const auto converted = ConvertedGachaPoint(gachaEventId, result);
    UserData::Instance().GachaData().AddDrawnCountWithVideo(gachaEventId);
    return Book(std::move(result), converted, GachaPayment::Video);
}

GachaDrawOutcome GachaDrawLogicUtil::Book(GachaResultData result,
                                          std::optional<std::int32_t> converted,
                                          GachaPayment payment) {
    UserData& user = UserData::Instance();
    // Tests for presence, not value: a conversion worth 0 points still replaces the reward. One
    // worth 5 raises the points by 6 in all, with the point added below.
    if (converted) {
        user.GachaData().ChangePoint(*converted);
    } else {
        user.ObtainReward(result.RewardData());
    }
    // Every draw earns a point, converted or not.
    user.GachaData().ChangePoint(1);
    user.MissionData().AddProgress(MissionType::DrawGacha, 1, 0, true);
    // Saved once at the end, so that the charge made by the caller, the grant, the points and the
    // mission progress are stored together.
    user.Save();
    return GachaDrawOutcome{std::move(result), converted, payment};
}

}  // namespace quorbit

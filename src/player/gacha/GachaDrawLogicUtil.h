// The gacha's draw rules: a rarity by the event's weights, then one reward row of that
// rarity, uniformly; whether a reward turns into gacha points; and the bookkeeping of a
// draw (payment, grant or points, the point every draw earns, the mission, the save).
// Everything that can fail is decided before anything is paid, so a draw is either
// refused with the state untouched or applied whole.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/master/GachaEventSettingData.h"
#include "data/master/GachaRewardSettingData.h"
#include "player/gacha/GachaResultData.h"

namespace quorbit {

enum class GachaPayment : std::int32_t { Free = 0, Gem = 1, Video = 2 };

// A draw that was paid and booked, as the draw animation shows it.
struct GachaDrawOutcome {
    GachaResultData Result;
    // The points the reward turned into; absent when the reward was granted.
    std::optional<std::int32_t> ConvertedGachaPoint;
    GachaPayment Payment;
};

class GachaDrawLogicUtil {
public:
    // The event's row; an id without one throws NotFoundException.
    static const GachaEventSettingData& EventSetting(std::int32_t gachaEventId);
    // The event's reward rows in table order.
    static std::vector<GachaRewardSettingData> RewardSettingList(std::int32_t gachaEventId);

    // One draw; changes no player state. A weight list that is not one weight per rarity
    // throws "設定データ上の重みリストの長さとレアリティの数が不一致です", a drawn rarity
    // without rows throws.
    static GachaResultData DrawGacha(std::int32_t gachaEventId);
    static bool HasEnoughGem(std::int32_t gachaEventId);

    // The points a reward turns into when the whole grant cannot be held (an owned avatar
    // or interior, an item whose count does not fit its limits); absent when it is granted.
    static std::optional<std::int32_t> ConvertedGachaPoint(std::int32_t gachaEventId,
                                                           const GachaResultData& result);

    // Rewarded-video draws left today (never below 0) and allowed per day.
    static std::int32_t VideoRemainCount(std::int32_t gachaEventId);
    static bool CanDrawWithVideo(std::int32_t gachaEventId);

    // The gem button: a free draw while one is left, else gems. Absent, with nothing
    // changed, when neither pays.
    static std::optional<GachaDrawOutcome> DrawWithFreeOrGem(std::int32_t gachaEventId);
    // A draw whose video was watched: it is owed, so it is counted and booked whatever the
    // count of the day says now.
    static GachaDrawOutcome DrawWithVideo(std::int32_t gachaEventId);

private:
    static GachaDrawOutcome Book(GachaResultData result, std::optional<std::int32_t> converted,
                                 GachaPayment payment);
};

}  // namespace quorbit

// Gacha points, the free draws used (never reset) and today's video draws (cleared by
// the daily reset).
#pragma once

#include <cstdint>

#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"

namespace quorbit {

class UserGachaData {
public:
    std::int32_t Point() const { return _point; }
    // Stores the new value, then throws "AfterCount is less than 0. current:{0}
    // changedCount:{1}" when it is negative.
    void ChangePoint(std::int32_t changedCount);

    const OrderedMap<std::int32_t, std::int32_t>& DrawnCountForFree() const {
        return _drawnCountForFree;
    }
    void IncrementDrawnCountForFree(std::int32_t gachaEventId);
    bool IsRemainingFreeGacha(std::int32_t gachaEventId) const;
    bool IsRemainingAnyFreeGacha() const;

    const OrderedMap<std::int32_t, std::int32_t>& DrawnCountWithVideoTodayList() const {
        return _drawnCountWithVideoTodayList;
    }
    std::int32_t DrawnCountWithVideoToday(std::int32_t gachaEventId) const;
    // A video draw: runs the daily reset first (inside a DailyResetScope), so a draw
    // just after the day changed counts on the new day and is not wiped by the mission
    // progress that follows.
    void AddDrawnCountWithVideo(std::int32_t gachaEventId);
    void ResetDrawnCountWithVideoTodayList() { _drawnCountWithVideoTodayList.clear(); }

    bool operator==(const UserGachaData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("drawn_count_with_video_today_list", _drawnCountWithVideoTodayList);
        v("drawn_count_for_free", _drawnCountForFree);
        v("point", _point);
    }

    OrderedMap<std::int32_t, std::int32_t> _drawnCountWithVideoTodayList;
    OrderedMap<std::int32_t, std::int32_t> _drawnCountForFree;
    std::int32_t _point = 0;
};

}  // namespace quorbit

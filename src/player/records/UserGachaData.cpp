/*
 * Keeps a point balance and two draw counters per gacha event. Counting a free draw and testing
 * the free allowance are separate calls: the test compares the stored counter with a constant
 * table and changes nothing.
 */
#include "player/records/UserGachaData.h"

#include <string>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "engine/core/Exception.h"
#include "player/DailyResetScope.h"

namespace quorbit {
namespace {

std::int32_t CountIn(const OrderedMap<std::int32_t, std::int32_t>& map, std::int32_t key) {
    const std::int32_t* count = map.Find(key);
    return count ? *count : 0;
}

}  // namespace

void UserGachaData::ChangePoint(std::int32_t changedCount) {
    const std::int32_t after = checked::Add(_point, changedCount);
    // Stored before the check, so a caller that catches the exception still sees the negative
    // balance.
    _point = after;
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. current:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
}

void UserGachaData::IncrementDrawnCountForFree(std::int32_t gachaEventId) {
    std::int32_t& count = _drawnCountForFree.GetOrAdd(gachaEventId);
    count = checked::Add(count, 1);
}

bool UserGachaData::IsRemainingFreeGacha(std::int32_t gachaEventId) const {
    const auto& free = Constant::Gacha::CountOfFree();
    const auto it = free.find(gachaEventId);
    const std::int32_t offered = it == free.end() ? 0 : it->second;
    // Widened to 64 bits so the subtraction cannot overflow. With 3 offered and 2 used, 1 remains;
    // an event outside the table offers 0.
    return std::int64_t{offered} - CountIn(_drawnCountForFree, gachaEventId) > 0;
}

bool UserGachaData::IsRemainingAnyFreeGacha() const {
    for (const auto& [gachaEventId, count] : Constant::Gacha::CountOfFree()) {
        if (IsRemainingFreeGacha(gachaEventId))
            return true;
    }
    return false;
}

std::int32_t UserGachaData::DrawnCountWithVideoToday(std::int32_t gachaEventId) const {
    return CountIn(_drawnCountWithVideoTodayList, gachaEventId);
}

void UserGachaData::AddDrawnCountWithVideo(std::int32_t gachaEventId) {
    // Must precede the reference below, because the daily reset clears the map it points into.
    const DailyResetScope day;
    std::int32_t& count = _drawnCountWithVideoTodayList.GetOrAdd(gachaEventId);
    count = checked::Add(count, 1);
}

}  // namespace quorbit

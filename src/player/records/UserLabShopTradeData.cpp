/*
 * Counts purchases per shop row and compares them with the limit read from master data on each
 * call, so a changed limit applies at once.
 */
#include "player/records/UserLabShopTradeData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"

namespace quorbit {

std::int64_t UserLabShopTradeData::GetPurchasedCount(std::int32_t settingId) const {
    const std::int64_t* count = _purchasedCountDic.Find(settingId);
    return count ? *count : 0;
}

std::int64_t UserLabShopTradeData::RemainingPurchasableCount(std::int32_t settingId) const {
    const std::int64_t limit = MasterData::Instance().LabShopItem().Get(settingId).purchase_limit;
    // Clamped because a stored count may exceed a limit lowered later: 5 bought against a limit of
    // 3 gives 0, not -2.
    return std::max<std::int64_t>(0, limit - GetPurchasedCount(settingId));
}

void UserLabShopTradeData::AddPurchasedCount(std::int32_t settingId, std::int64_t purchasedCount) {
    const std::int64_t limit = MasterData::Instance().LabShopItem().Get(settingId).purchase_limit;
    const std::int64_t current = GetPurchasedCount(settingId);
    std::int64_t after = 0;
    // Overflow is tested first, so a wrapped sum never passes as small. With a limit of 5 and 4
    // bought, adding 1 is stored and adding 2 throws.
    if (__builtin_add_overflow(current, purchasedCount, &after) || after > limit) {
        throw engine::InvalidOperationException(
            "Purchased count is exceeded. current:" + std::to_string(current) +
            " purchasedCount:" + std::to_string(purchasedCount));
    }
    _purchasedCountDic.Set(settingId, after);
}

}  // namespace quorbit

/*
 * Keeps item counts in one map and funnels gains and losses through ChangeCount, which stores,
 * checks the bounds and then passes stamina-limit gains on. The query methods answer without
 * changing anything.
 */
#include "player/records/UserItemData.h"

#include <string>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {

std::int64_t UserItemData::GetItemCount(std::int32_t itemId) const {
    const std::int64_t* count = _itemCount.Find(itemId);
    return count ? *count : 0;
}

void UserItemData::ChangeCount(std::int32_t itemId, std::int64_t changedCount) {
    const std::int64_t limit = ItemUtil::LimitOfPossession(itemId);
    const std::int64_t after = checked::Add(GetItemCount(itemId), changedCount);
    _itemCount.Set(itemId, after);
    // A limit of 0 means no upper bound. With a limit of 99 and 98 held, a change of 2 stores 100
    // and then throws.
    if (limit != 0 && after > limit) {
        throw engine::InvalidOperationException(
            "AfterCount is exceeded the limit. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
    // Reached only when both bounds hold; a loss of the item leaves the stamina data alone.
    if (changedCount > 0 && itemId == EnhanceStaminaAutoRecoverUpperLimitItemId) {
        UserData::Instance().ChallengeData().StaminaData().OnAfterEnhanceAutoRecoveryLimitCount(
            ServerTime::Instance().ServerUnixTime(), changedCount);
    }
}

bool UserItemData::IsAddable(std::int32_t itemId) const {
    return ItemUtil::IsAddable(itemId, GetItemCount(itemId));
}

bool UserItemData::CanChangeCount(std::int32_t itemId, std::int64_t changedCount) const {
    std::int64_t after = 0;
    if (__builtin_add_overflow(GetItemCount(itemId), changedCount, &after) || after < 0)
        return false;
    if (changedCount > 0)
        return ItemUtil::IsHoldable(itemId, after);
    // A loss that still ends above the limit is refused, as in ChangeCount: with a limit of 99,
    // going from 105 to 100 gives false.
    const std::int64_t limit = ItemUtil::LimitOfPossession(itemId);
    return limit == 0 || after <= limit;
}

void UserItemData::AddAutoItem() {
    ChangeCount(AutoAttackTicketItemId,
                MasterData::Instance().General().video_reward_reward_auto_item_count);
}

void UserItemData::ConsumeAutoItem(std::int64_t consumedCount) {
    // Consuming 3 passes -3. The checked subtraction covers the smallest 64-bit value, which has
    // no positive counterpart.
    ChangeCount(AutoAttackTicketItemId, checked::Sub<std::int64_t>(0, consumedCount));
}

}  // namespace quorbit

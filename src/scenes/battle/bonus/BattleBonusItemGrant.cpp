/*
 * Adds items up to the possession limit and returns how many were added, from which callers work
 * out the loss.
 */
#include "scenes/battle/bonus/BattleBonusItemGrant.h"

#include <algorithm>

#include "core/CheckedMath.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit::BattleBonusScene {

std::int64_t BattleBonusItemGrant::GrantUpToLimit(UserData& user, std::int32_t itemId,
                                                  std::int64_t count) {
    if (count <= 0)
        return 0;
    const std::int64_t limit = ItemUtil::LimitOfPossession(itemId);
    std::int64_t granted = count;
    // A limit of 0 means no cap. With a limit of 99 and 97 owned, 5 become 2; holdings above the
    // limit grant 0 rather than a negative count.
    if (limit != 0) {
        const std::int64_t room = checked::Sub(limit, user.ItemData().GetItemCount(itemId));
        granted = std::clamp<std::int64_t>(room, 0, count);
    }
    if (granted > 0)
        user.ItemData().ChangeCount(itemId, granted);
    return granted;
}

}  // namespace quorbit::BattleBonusScene

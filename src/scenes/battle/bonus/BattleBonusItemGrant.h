// Adds items of a bonus box up to the item's possession limit. A box may hold more than
// the player can keep (a doubled crystal box, a player close to the limit); the part over
// the limit is lost and the screen tells the player so with "bb_item_over_limit" (the
// box's OverLimitedCount is how much), instead of the count change failing.
#pragma once

#include <cstdint>

namespace quorbit {
class UserData;
}

namespace quorbit::BattleBonusScene {

class BattleBonusItemGrant {
public:
    static constexpr const char* OverLimitTextKey = "bb_item_over_limit";

    // The count actually added: min(count, limit - owned), all of it without a limit,
    // nothing when the player already holds the limit or more.
    static std::int64_t GrantUpToLimit(UserData& user, std::int32_t itemId, std::int64_t count);
};

}  // namespace quorbit::BattleBonusScene

/*
 * Answers three questions about a reward: whether one more fits, how many more fit, and whether a
 * whole list can be granted. Each answer is read from the loaded UserData and the item limits, and
 * nothing here changes the player's state. CanObtainAll rehearses a list on local totals, while
 * GetObtainableCount works out the matching ceiling for a single reward, so a changed limit has to
 * be changed in both.
 */
#include "player/reward/GlobalRewardUtil.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "core/Constant.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {
namespace {

// Tests a holding that must stay within 0 and the 32-bit maximum. A negative count is accepted
// while the result is not below 0: 10 with -10 passes, 10 with -11 fails.
bool AddWithin32(std::int64_t current, std::int64_t count) {
    std::int64_t after = 0;
    // The builtin reports overflow as true; a plain signed addition that overflows would be
    // undefined behaviour.
    if (__builtin_add_overflow(current, count, &after))
        return false;
    // The count must fit 32 bits by itself as well: -5 plus 2147483650 gives 2147483645, which is
    // in range, yet it is refused because the count is too large.
    return after >= 0 && after <= std::numeric_limits<std::int32_t>::max() &&
           count >= std::numeric_limits<std::int32_t>::min() &&
           count <= std::numeric_limits<std::int32_t>::max();
}

// The 64-bit counterpart: the overflow test serves as the upper bound, so only the lower bound of
// 0 needs a comparison.
bool AddWithin64(std::int64_t current, std::int64_t count) {
    std::int64_t after = 0;
    return !__builtin_add_overflow(current, count, &after) && after >= 0;
}

}  // namespace

bool GlobalRewardUtil::IsAddable(GlobalRewardType type, std::int32_t rewardId) {
    const UserData& user = UserData::Instance();
    switch (type) {
        case GlobalRewardType::InteriorDeco:
            return !user.InteriorData().HasInterior(rewardId);
        case GlobalRewardType::PersonalityAvatar:
            return !user.PersonalityData().HasPersonality(rewardId);
        case GlobalRewardType::Item:
            return user.ItemData().IsAddable(rewardId);
        // Currencies and points are not compared with their integer range here; CanObtainAll does
        // that, with the count.
        default:
            return true;
    }
}

std::optional<std::int64_t> GlobalRewardUtil::GetAddableCount(GlobalRewardType type,
                                                              std::int32_t rewardId) {
    const UserData& user = UserData::Instance();
    switch (type) {
        case GlobalRewardType::InteriorDeco:
            return user.InteriorData().HasInterior(rewardId) ? 0 : 1;
        case GlobalRewardType::PersonalityAvatar:
            return user.PersonalityData().HasPersonality(rewardId) ? 0 : 1;
        case GlobalRewardType::Item: {
            const std::int64_t limit = ItemUtil::LimitOfPossession(rewardId);
            // No limit is reported as an empty optional, since a 0 would read as no room left.
            if (limit == 0)
                return std::nullopt;
            // Only the row's limit is used here; GetObtainableCount also takes the ticket table
            // into account.
            return limit - user.ItemData().GetItemCount(rewardId);
        }
        default:
            throw engine::InvalidOperationException("判定が不要なはずのタイプです");
    }
}

std::int64_t GlobalRewardUtil::GetObtainableCount(GlobalRewardType type, std::int32_t rewardId) {
    constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t max32 = std::numeric_limits<std::int32_t>::max();
    // What a non-negative holding leaves below a ceiling.
    const auto left = [](std::int64_t ceiling, std::int64_t held) {
        // A ceiling of 100 leaves 70 above a holding of 30 and 0 above 120. A negative holding is
        // taken as 0, which keeps the subtraction from overflowing and the answer within what
        // AddWithin32 accepts as a count.
        return held >= ceiling ? 0 : ceiling - std::max<std::int64_t>(held, 0);
    };
    const UserData& user = UserData::Instance();
    switch (type) {
        case GlobalRewardType::Coin:
            return left(max64, user.Coin());
        case GlobalRewardType::Gem:
            return left(max64, user.Gem());
        case GlobalRewardType::PetSlot:
            return left(max32, user.PetData().PetSlotCount());
        case GlobalRewardType::ChallengeAbilityPoint:
            return left(max32, user.ChallengeData().AbilityData().AbilityPoint());
        case GlobalRewardType::InteriorDeco:
            return user.InteriorData().HasInterior(rewardId) ? 0 : 1;
        case GlobalRewardType::PersonalityAvatar:
            return user.PersonalityData().HasPersonality(rewardId) ? 0 : 1;
        case GlobalRewardType::Item: {
            std::int64_t ceiling = ItemUtil::LimitOfPossession(rewardId);
            // A row limit of 0 means unlimited, so it is replaced by the largest count; left as 0
            // it would allow nothing.
            if (ceiling == 0)
                ceiling = max64;
            // The smaller limit wins: with a row limit of 50, a ticket limit of 20 and 5 held, the
            // ceiling is 20 and the answer 15.
            if (ItemUtil::IsTicket(rewardId)) {
                const auto& tickets = Constant::Item::TicketAddableLimitDic();
                const auto it = tickets.find(rewardId);
                // A ticket the table lacks cannot be held at all (CanObtain refuses it).
                ceiling = it == tickets.end() ? 0 : std::min(ceiling, it->second);
            }
            return left(ceiling, user.ItemData().GetItemCount(rewardId));
        }
        default:
            return 0;
    }
}

bool GlobalRewardUtil::CanObtain(const GlobalRewardData& reward) {
    // Goes through the list version, so a single reward and a list follow the same rules.
    return CanObtainAll({reward});
}

// Replays the grants in order on copies of the holdings and stops at the first that does not fit.
// Every intermediate total must be valid, not just the last: with no coins, -5 followed by +5 is
// refused at the first step. An empty list succeeds.
bool GlobalRewardUtil::CanObtainAll(const std::vector<GlobalRewardData>& rewards) {
    const UserData& user = UserData::Instance();
    std::int64_t coin = user.Coin();
    std::int64_t gem = user.Gem();
    std::int64_t petSlots = user.PetData().PetSlotCount();
    std::int64_t abilityPoints = user.ChallengeData().AbilityData().AbilityPoint();
    std::map<std::int32_t, std::int64_t> itemChanges;
    std::set<std::int32_t> personalities;
    std::set<std::int32_t> interiors;
    for (const auto& reward : rewards) {
        const std::int64_t count = reward.Count();
        switch (reward.Type()) {
            case GlobalRewardType::Coin:
                if (!AddWithin64(coin, count))
                    return false;
                // Cannot overflow, because the test above has already accepted this sum.
                coin += count;
                break;
            case GlobalRewardType::Gem:
                if (!AddWithin64(gem, count))
                    return false;
                gem += count;
                break;
            case GlobalRewardType::PetSlot:
                if (!AddWithin32(petSlots, count))
                    return false;
                petSlots += count;
                break;
            case GlobalRewardType::ChallengeAbilityPoint:
                if (!AddWithin32(abilityPoints, count))
                    return false;
                abilityPoints += count;
                break;
            case GlobalRewardType::Item: {
                // The map starts an id at 0 on first use, and the reference lets the addition
                // below update the stored total directly.
                std::int64_t& change = itemChanges[reward.Id()];
                if (__builtin_add_overflow(change, count, &change))
                    return false;
                // Tests the summed change, not this reward alone: rewards of 3 and 4 of one item
                // are tested as 3 and then as 7.
                if (!user.ItemData().CanChangeCount(reward.Id(), change))
                    return false;
                break;
            }
            case GlobalRewardType::PersonalityAvatar:
                // The set catches an id repeated within the list, which the player's state cannot
                // show yet; insert reports false for an id already in it.
                if (user.PersonalityData().HasPersonality(reward.Id()) ||
                    !personalities.insert(reward.Id()).second) {
                    return false;
                }
                break;
            case GlobalRewardType::InteriorDeco:
                if (user.InteriorData().HasInterior(reward.Id()) ||
                    !interiors.insert(reward.Id()).second) {
                    return false;
                }
                break;
            default:
                // One reward of an unknown type refuses the whole list.
                return false;
        }
    }
    return true;
}

}  // namespace quorbit

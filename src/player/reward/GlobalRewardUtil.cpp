#include "player/reward/GlobalRewardUtil.h"

#include <limits>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {
namespace {

bool AddWithin32(std::int64_t current, std::int64_t count) {
    std::int64_t after = 0;
    if (__builtin_add_overflow(current, count, &after))
        return false;
    return after >= 0 && after <= std::numeric_limits<std::int32_t>::max() &&
           count >= std::numeric_limits<std::int32_t>::min() &&
           count <= std::numeric_limits<std::int32_t>::max();
}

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
            if (limit == 0)
                return std::nullopt;
            return limit - user.ItemData().GetItemCount(rewardId);
        }
        default:
            throw engine::InvalidOperationException("判定が不要なはずのタイプです");
    }
}

bool GlobalRewardUtil::CanObtain(const GlobalRewardData& reward) {
    return CanObtainAll({reward});
}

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
                std::int64_t& change = itemChanges[reward.Id()];
                if (__builtin_add_overflow(change, count, &change))
                    return false;
                if (!user.ItemData().CanChangeCount(reward.Id(), change))
                    return false;
                break;
            }
            case GlobalRewardType::PersonalityAvatar:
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
                return false;
        }
    }
    return true;
}

}  // namespace quorbit

// Whether a reward of any kind may still be gained and how many more may be held, read
// from the loaded player state. CanObtain tests the whole grant (the count included), so
// callers can refuse a reward the player cannot hold instead of failing when it is paid.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/master/MasterDataEnums.h"
#include "player/reward/GlobalRewardData.h"

namespace quorbit {

class GlobalRewardUtil {
public:
    // One more may be gained: an interior or personality not owned yet, an item by
    // UserItemData::IsAddable; any other type is always addable.
    static bool IsAddable(GlobalRewardType type, std::int32_t rewardId);
    // How many more may be held: 1 or 0 for interiors and personalities, an item's row
    // limit minus the count held (none for an item without a limit); other types throw
    // "判定が不要なはずのタイプです".
    static std::optional<std::int64_t> GetAddableCount(GlobalRewardType type,
                                                       std::int32_t rewardId);

    // Whether UserData::ObtainReward(reward) would succeed: currencies and points stay
    // within 0 and their integer range, items within the possession limit and the ticket
    // table, interiors and personalities not yet owned, a known type.
    static bool CanObtain(const GlobalRewardData& reward);
    // The same for a list granted in order: two rewards of one item count together.
    static bool CanObtainAll(const std::vector<GlobalRewardData>& rewards);
    // The most units of one reward that CanObtain accepts, never below 0: an item up to
    // the smaller of its row limit and its ticket limit (what its 64-bit count leaves
    // when it has neither), a personality or interior 1 when not owned, a currency or
    // point what its integer range leaves; 0 for an unknown type. The shops cap their
    // counts with it, so a trade never pays for units the player cannot hold.
    static std::int64_t GetObtainableCount(GlobalRewardType type, std::int32_t rewardId);
};

}  // namespace quorbit

/*
 * Turns a pet's expected rewards into an actual payout by lot, without granting anything. The
 * first overload gathers the pet's expectations and the owned item count from the user's data, and
 * the second does the drawing. One doubling lot covers the whole payout, while each present
 * expectation has its own.
 */
#include "player/exploration/ExplorationRewardUtil.h"

#include <algorithm>
#include <limits>

#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "player/UserData.h"

namespace quorbit {

namespace {
constexpr std::int32_t EnhanceExplorationRewardItemId = 50004;
}  // namespace

ExplorationRewardData ExplorationRewardUtil::DrawObtainExplorationReward(
    const UserPetUnitData& pet) {
    // The count is 64-bit and the percent 32-bit, so it is capped before the cast; uncapped, a
    // huge count could turn into a small or negative percent.
    const std::int64_t owned =
        UserData::Instance().ItemData().GetItemCount(EnhanceExplorationRewardItemId);
    // Any count of 100 or more doubles every time; the percent only needs to say so.
    const auto percent = static_cast<std::int32_t>(
        std::min<std::int64_t>(owned, std::numeric_limits<std::int32_t>::max()));
    return DrawObtainExplorationReward(pet.GetExpectedExplorationReward(), percent);
}

ExplorationRewardData ExplorationRewardUtil::DrawObtainExplorationReward(
    const ExpectedExplorationRewardData& expected, std::int32_t doublingPercent) {
    const bool doubled = DataUtil::DrawLotByPercent(doublingPercent);
    const std::int32_t multiplier = doubled ? DoubledMultiplier : 1;
    std::vector<GlobalRewardData> rewards;
    for (const auto& entry : expected.AllExpectedRewardData()) {
        // No lot is drawn for an absent expectation.
        if (!entry)
            continue;
        if (!DataUtil::DrawLotByPercent(entry->AcquisitionPercent()))
            continue;
        const std::int32_t count = DataUtil::GetRandomNumber(entry->CountMin(), entry->CountMax());
        rewards.emplace_back(entry->RewardType(), entry->RewardId(),
                             std::int64_t{checked::Mul(count, multiplier)});
    }
    return ExplorationRewardData(std::move(rewards), doubled);
}

}  // namespace quorbit

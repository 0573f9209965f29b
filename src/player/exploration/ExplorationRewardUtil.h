// The payout of a finished exploration, drawn from the pet's expectations: first whether
// the owned count of item 50004 (as a percent) doubles every count, then for each present
// expectation in the order fixed gem, coin, cube, crystal, gem its lot and, when it wins,
// its count between its bounds. The expectations themselves are not drawn again.
#pragma once

#include "player/exploration/ExplorationRewardData.h"
#include "player/pet/UserPetUnitData.h"
#include "player/reward/ExpectedExplorationRewardData.h"

namespace quorbit {

class ExplorationRewardUtil {
public:
    static constexpr std::int32_t DoubledMultiplier = 2;

    static ExplorationRewardData DrawObtainExplorationReward(const UserPetUnitData& pet);
    // The same from the expectations and the doubling percent (the owned count of 50004).
    static ExplorationRewardData DrawObtainExplorationReward(
        const ExpectedExplorationRewardData& expected, std::int32_t doublingPercent);
};

}  // namespace quorbit

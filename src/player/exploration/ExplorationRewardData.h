// What a finished exploration paid: the rewards in the order they were drawn, and
// whether the draw was doubled by the owned item 50004.
#pragma once

#include <utility>
#include <vector>

#include "player/reward/GlobalRewardData.h"

namespace quorbit {

class ExplorationRewardData {
public:
    ExplorationRewardData(std::vector<GlobalRewardData> rewardList, bool isDoubled)
        : _rewardList(std::move(rewardList)), _isDoubled(isDoubled) {}

    const std::vector<GlobalRewardData>& RewardList() const { return _rewardList; }
    bool IsDoubled() const { return _isDoubled; }

private:
    std::vector<GlobalRewardData> _rewardList;
    bool _isDoubled;
};

}  // namespace quorbit

// The result of one gacha draw: the drawn rarity, the reward row and its reward.
#pragma once

#include <cstdint>

#include "data/master/GachaRewardSettingData.h"
#include "player/reward/GlobalRewardData.h"

namespace quorbit {

class GachaResultData {
public:
    GachaResultData(std::int32_t rarity, const GachaRewardSettingData& gachaRewardSetting,
                    const GlobalRewardData& globalRewardData)
        : _rarity(rarity), _rewardSetting(gachaRewardSetting), _rewardData(globalRewardData) {}

    std::int32_t Rarity() const { return _rarity; }
    const GlobalRewardData& RewardData() const { return _rewardData; }
    const GachaRewardSettingData& GachaRewardSetting() const { return _rewardSetting; }

private:
    std::int32_t _rarity;
    GachaRewardSettingData _rewardSetting;
    GlobalRewardData _rewardData;
};

}  // namespace quorbit

// A box of coins: a count drawn from the stage's range.
#pragma once

#include "data/master/StageSettingData.h"
#include "scenes/battle/bonus/BattleBonusBaseData.h"

namespace quorbit::BattleBonusScene {

class BattleBonusCoinData final : public BattleBonusBaseData {
public:
    BattleBonusCoinData(UserData& user, const StageSettingData& stage);
    BattleRewardType RewardType() const override { return BattleRewardType::Coin; }
    void ApplyBonusIfEnabled() override;
    std::int32_t Count() const { return _count; }

private:
    std::int32_t _count;
};

}  // namespace quorbit::BattleBonusScene

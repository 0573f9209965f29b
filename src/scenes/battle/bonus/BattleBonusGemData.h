// A box of gems: a count drawn from the stage's range.
#pragma once

#include "data/master/StageSettingData.h"
#include "scenes/battle/bonus/BattleBonusBaseData.h"

namespace quorbit::BattleBonusScene {

class BattleBonusGemData final : public BattleBonusBaseData {
public:
    BattleBonusGemData(UserData& user, const StageSettingData& stage);
    BattleRewardType RewardType() const override { return BattleRewardType::Gem; }
    void ApplyBonusIfEnabled() override;
    std::int32_t Count() const { return _count; }

private:
    std::int32_t _count;
};

}  // namespace quorbit::BattleBonusScene

// A box with a pet egg of the stage, when a pet slot is free; with the slots full it
// holds nothing the player can take.
#pragma once

#include <cstdint>
#include <optional>

#include "scenes/battle/bonus/BattleBonusBaseData.h"

namespace quorbit::BattleBonusScene {

class BattleBonusEggData final : public BattleBonusBaseData {
public:
    BattleBonusEggData(UserData& user, std::int32_t stageId, bool isRareBossAppeared);
    BattleRewardType RewardType() const override { return BattleRewardType::Egg; }
    void ApplyBonusIfEnabled() override;

    const std::optional<std::int32_t>& MonsterId() const { return _monsterId; }
    bool IsAcquirable() const { return _isAcquirable; }

private:
    std::optional<std::int32_t> _monsterId;
    bool _isAcquirable;
};

}  // namespace quorbit::BattleBonusScene

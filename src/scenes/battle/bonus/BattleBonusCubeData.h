// A box of cubes. The colour follows the equipped helm when all four pieces share one
// cube colour and a draw wins; otherwise it is drawn uniformly. What the player cannot
// hold is lost (OverLimitedCount).
#pragma once

#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "scenes/battle/bonus/BattleBonusBaseData.h"

namespace quorbit::BattleBonusScene {

class BattleBonusCubeData final : public BattleBonusBaseData {
public:
    BattleBonusCubeData(UserData& user, const MasterData& master, const StageSettingData& stage);
    BattleRewardType RewardType() const override { return BattleRewardType::ItemCube; }
    void ApplyBonusIfEnabled() override;

    std::int32_t ItemId() const { return _itemId; }
    std::int32_t Count() const { return _count; }
    // The part of Count the possession limit kept out (known after the grant).
    std::int64_t OverLimitedCount() const { return _overLimitedCount; }

private:
    static CubeColorType CalcCubeColor(const UserData& user, const MasterData& master);

    std::int32_t _itemId;
    std::int32_t _count;
    std::int64_t _overLimitedCount = 0;
};

}  // namespace quorbit::BattleBonusScene

// A box of crystals of a random element: the general rare-boss range after a rare boss,
// else the stage's range, doubled when a draw of one percent per owned item 50005 wins.
// What the player cannot hold is lost (OverLimitedCount).
#pragma once

#include "data/master/MasterData.h"
#include "scenes/battle/bonus/BattleBonusBaseData.h"

namespace quorbit::BattleBonusScene {

class BattleBonusCrystalData final : public BattleBonusBaseData {
public:
    static constexpr std::int32_t EnhanceCrystalCountOnBattleRewardItemId = 50005;

    BattleBonusCrystalData(UserData& user, const MasterData& master, bool isRareBossAppeared,
                           const StageSettingData& stage);
    BattleRewardType RewardType() const override { return BattleRewardType::ItemCrystal; }
    void ApplyBonusIfEnabled() override;

    std::int32_t ItemId() const { return _itemId; }
    std::int32_t Count() const { return _count; }
    bool IsDoubled() const { return _isDoubled; }
    std::int64_t OverLimitedCount() const { return _overLimitedCount; }

private:
    std::int32_t _itemId;
    std::int32_t _count;
    bool _isDoubled;
    std::int64_t _overLimitedCount = 0;
};

}  // namespace quorbit::BattleBonusScene

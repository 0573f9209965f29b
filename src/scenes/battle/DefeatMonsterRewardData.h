// What one kill gave: coins, EXP, the level-up's stat gains and the dropped item. Built
// once by the state model and only read afterwards.
#pragma once

#include <cstdint>
#include <optional>

#include "player/reward/LevelUpDiffData.h"

namespace quorbit::BattleScene {

struct DropItemData {
    const std::int32_t ItemId = 0;
    // The possession limit kept the item from being added.
    const bool HasOverLimited = false;
};

struct DefeatMonsterRewardData {
    const std::int32_t MonsterId = 0;
    const std::int64_t GainedCoin = 0;
    const std::int64_t GainedExp = 0;
    const std::optional<quorbit::LevelUpDiffData> LevelUpDiffData;
    const std::optional<BattleScene::DropItemData> DropItemData;
};

}  // namespace quorbit::BattleScene

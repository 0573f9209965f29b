// The kinds of reward box after a battle.
#pragma once

#include <cstdint>

namespace quorbit::BattleBonusScene {

enum class BattleRewardType : std::int32_t {
    Coin = 0,
    ItemCube = 1,
    ItemCrystal = 2,
    Equipment = 3,
    Egg = 4,
    Gem = 5,
};

}  // namespace quorbit::BattleBonusScene

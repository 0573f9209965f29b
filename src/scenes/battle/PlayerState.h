// Where the stage battle stands: the screen plays the animation of each state and
// reports its end, and only Waiting accepts an attack press or the escape.
#pragma once

#include <cstdint>

namespace quorbit::BattleScene {

enum class PlayerState : std::int32_t {
    Waiting = 0,
    MovingToAttack = 1,
    Attacking = 2,
    WaitingMonsterAppearingAnimation = 3,
    WaitingMonsterDefeatedAnimation = 4,
    MovingToWait = 5,
    Escaping = 6,
    Defeated = 7,
    ClearedStage = 8,
};

// "Waiting", "MovingToAttack", ... for logs and test messages.
const char* PlayerStateName(PlayerState state);

}  // namespace quorbit::BattleScene

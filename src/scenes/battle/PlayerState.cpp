/*
 * Turns a battle state into fixed text; the strings are literals, so the caller never frees them.
 */
#include "scenes/battle/PlayerState.h"

namespace quorbit::BattleScene {

const char* PlayerStateName(PlayerState state) {
    // There is no default label, which lets compilers warn when a new state is missing here.
    switch (state) {
        case PlayerState::Waiting:
            return "Waiting";
        case PlayerState::MovingToAttack:
            return "MovingToAttack";
        case PlayerState::Attacking:
            return "Attacking";
        case PlayerState::WaitingMonsterAppearingAnimation:
            return "WaitingMonsterAppearingAnimation";
        case PlayerState::WaitingMonsterDefeatedAnimation:
            return "WaitingMonsterDefeatedAnimation";
        case PlayerState::MovingToWait:
            return "MovingToWait";
        case PlayerState::Escaping:
            return "Escaping";
        case PlayerState::Defeated:
            return "Defeated";
        case PlayerState::ClearedStage:
            return "ClearedStage";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "(unknown)";
}

}  // namespace quorbit::BattleScene

// The sound effects the battle's rules decide on; the music is asked for by stage.
#pragma once

#include <cstdint>

namespace quorbit::BattleScene {

enum class BattleSound : std::int32_t {
    PlayerAttackHit,
    PlayerAttackMiss,
    Defeat,
    LevelUp,
    ItemDrop,
    Lose,
    Escape,
};

}  // namespace quorbit::BattleScene

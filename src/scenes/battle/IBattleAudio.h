// The music and sound effects the battle asks for.
#pragma once

#include <cstdint>

#include "scenes/battle/BattleSound.h"

namespace quorbit::BattleScene {

class IBattleAudio {
public:
    virtual ~IBattleAudio() = default;
    // The stage's music; in the infinite trial the track the player chose.
    virtual void PlayStageBgm(std::int32_t stageId) = 0;
    virtual void PlaySound(BattleSound sound) = 0;
};

}  // namespace quorbit::BattleScene

// The look of a bonus box: its picture, caption and opening sound.
#pragma once

#include <cstdint>

namespace quorbit::BattleBonusScene {

enum class BattleBonusBoxType : std::int32_t {
    Level1 = 1,
    Level2 = 2,
    Level3 = 3,
    Level4 = 4,
    Level5 = 5,
};

}  // namespace quorbit::BattleBonusScene

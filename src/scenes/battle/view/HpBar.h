// The HP bars of the battle panels: a filled image whose fill is HP / maximum HP, and the
// trailing damage bar behind it that catches up after a short delay.
#pragma once

#include "engine/ui/Image.h"

namespace quorbit::BattleScene {

class HpBar {
public:
    static constexpr float TrailDelay = 0.1f;
    static constexpr float TrailDuration = 0.3f;

    // Kills what the damage bar was doing, then moves it from where it stands to `to` over
    // 0.3 s after 0.1 s, bound to the damage bar's object.
    static void Trail(engine::Image& damageBar, float to);
    // Kills the damage bar's trail and puts it at `value` at once.
    static void Snap(engine::Image& damageBar, float value);
};

}  // namespace quorbit::BattleScene

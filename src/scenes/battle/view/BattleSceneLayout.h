// The objects of the "Battle" scene, made in code: the model, view and presenter on the
// scene's root and the screen's canvas with every panel of the battle.
#pragma once

#include "engine/core/Scene.h"

namespace quorbit::BattleScene {

void Build(engine::Scene& scene);

}  // namespace quorbit::BattleScene

// Everything outside the rules that the battle and its bonus reach: scenes, sound,
// advertising, the front layer and saving. The game passes its own services
// (GameBattleEnvironment); tests and tools pass doubles (HeadlessBattleEnvironment).
#pragma once

#include "scenes/battle/IBattleAds.h"
#include "scenes/battle/IBattleAudio.h"
#include "scenes/battle/IBattleFrontCanvas.h"
#include "scenes/battle/IBattleSceneLoader.h"
#include "scenes/battle/IPlayerStateSaver.h"

namespace quorbit::BattleScene {

struct BattleEnvironment {
    IBattleSceneLoader& sceneLoader;
    IBattleAudio& audio;
    IBattleAds& ads;
    IBattleFrontCanvas& frontCanvas;
    IPlayerStateSaver& saver;
};

}  // namespace quorbit::BattleScene

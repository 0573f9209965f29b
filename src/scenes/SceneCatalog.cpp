#include "scenes/SceneCatalog.h"

#include "engine/core/Runtime.h"
#include "scenes/progression/title/TitleScene.h"

namespace quorbit {

void SceneCatalog::RegisterAll() {
    auto& scenes = engine::Runtime::Instance().Scenes();
    scenes.Register("Title", TitleScene::Build);
}

}  // namespace quorbit

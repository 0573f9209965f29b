/*
 * Leaves the lab hub for home, the lab shop or the gacha screen, testing first that the latter two
 * can be loaded, and passes the chosen event id to the gacha model through a callback.
 */
#include "scenes/shops/lab_top/LabTopModel.h"

#include "app/SceneLoader.h"
#include "engine/core/Exception.h"
#include "scenes/UnbuiltScenes.h"

namespace quorbit::LabTopScene {

void LabTopModel::TransitionToLabShop() {
    if (UnbuiltScenes::CheckLoadable("LabShop"))
        SceneLoader::Instance().TransitionScene("LabShop");
}

void LabTopModel::TransitionToHome() {
    SceneLoader::Instance().TransitionScene("Home");
}

void LabTopModel::HandOverGachaEvent(Model& loaded, std::int32_t gachaEventId) {
    // Model itself knows nothing of gacha events; a null result means the loaded model does not
    // implement GachaSceneTarget.
    auto* target = dynamic_cast<GachaSceneTarget*>(&loaded);
    if (!target) {
        throw engine::InvalidOperationException("The Gacha scene's model takes no gacha event");
    }
    target->InitInfo(gachaEventId);
}

void LabTopModel::TransitionToGacha(std::int32_t gachaEventId) {
    // The exits are hidden until the gacha screen exists; a call that still arrives is
    // logged.
    if (!UnbuiltScenes::CheckLoadable(GachaSceneName))
        return;
    SceneLoader::Instance().TransitionScene(GachaSceneName, [gachaEventId](Model& loaded) {
        HandOverGachaEvent(loaded, gachaEventId);
    });
}

}  // namespace quorbit::LabTopScene

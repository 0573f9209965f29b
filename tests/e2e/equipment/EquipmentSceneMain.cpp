// quorbit-equipment-scene: the game itself (its start-up, catalog, command line and script
// commands; an exception ends a scripted run) with the equipment test screen first and the
// scene's own commands.
#include "EquipmentTestScene.h"
#include "app/GameMain.h"
#include "engine/core/Runtime.h"

int main(int argc, char** argv) {
    using quorbit::equipmentdemo::EquipmentTestScene;
    quorbit::GameMainExtras extras;
    extras.registerScenes = [] {
        engine::Runtime::Instance().Scenes().Register(EquipmentTestScene::SceneName,
                                                      EquipmentTestScene::Build);
    };
    extras.registerScriptCommands = EquipmentTestScene::RegisterScriptCommands;
    extras.firstScene = EquipmentTestScene::SceneName;
    return quorbit::GameMain(argc, argv, extras);
}

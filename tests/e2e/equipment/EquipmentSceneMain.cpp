// quorbit-equipment-scene: the game's own start-up with the equipment test screen first,
// the game's command line, the game's script commands and the scene's own.
#include <cstdio>

#include "EquipmentTestScene.h"
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/GameScriptCommands.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "engine/sdl/Application.h"
#include "scenes/SceneCatalog.h"

int main(int argc, char** argv) {
    const auto cl = quorbit::CommandLine::Parse(argc, argv);
    if (cl.outcome == quorbit::CommandLine::Outcome::ShowHelp) {
        std::fputs(cl.message.c_str(), stdout);
        return 0;
    }
    if (cl.outcome == quorbit::CommandLine::Outcome::Error) {
        std::fputs(cl.message.c_str(), stderr);
        return 2;
    }
    engine::AppOptions options = cl.app;
    options.appVersion = QUORBIT_APP_VERSION;
    engine::AppHooks hooks;
    hooks.beforeFirstScene = [] {
        quorbit::SceneCatalog::RegisterAll();
        engine::Runtime::Instance().Scenes().Register(
            quorbit::equipmentdemo::EquipmentTestScene::SceneName,
            quorbit::equipmentdemo::EquipmentTestScene::Build);
        quorbit::AppDelegate::OnInitializeBeforeSceneLoad();
    };
    hooks.firstScene = quorbit::equipmentdemo::EquipmentTestScene::SceneName;
    hooks.afterFirstScene = [] { quorbit::AppDelegate::OnInitializeAfterSceneLoad(); };
    hooks.registerScriptCommands = [](engine::ScriptRunner& script) {
        quorbit::GameScriptCommands::Register(script);
        quorbit::equipmentdemo::EquipmentTestScene::RegisterScriptCommands(script);
    };
    engine::Application app;
    return app.Run(options, hooks);
}

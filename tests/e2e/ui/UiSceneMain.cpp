// quorbit-ui-scene: the game's own start-up (front canvas, cloud services, master data,
// audio, the player state) with the UI test scene as its first scene, the game's command
// line and the scene's script commands. Unlike the game, an exception does not end a
// scripted run: the fatal popup stays up, so the script can check it.
#include <cstdio>

#include "UiTestScene.h"
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "engine/core/Runtime.h"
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
        engine::Runtime::Instance().Scenes().Register(quorbit::uidemo::UiTestScene::SceneName,
                                                      quorbit::uidemo::UiTestScene::Build);
        quorbit::AppDelegate::OnInitializeBeforeSceneLoad();
    };
    hooks.firstScene = quorbit::uidemo::UiTestScene::SceneName;
    hooks.afterFirstScene = [] { quorbit::AppDelegate::OnInitializeAfterSceneLoad(); };
    hooks.registerScriptCommands = quorbit::uidemo::UiTestScene::RegisterScriptCommands;
    engine::Application app;
    return app.Run(options, hooks);
}

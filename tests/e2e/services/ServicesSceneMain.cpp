// quorbit-services-scene: the game's start-up (persistent objects, services, the player
// state) around the services test scene, with the game's command line and the scene's
// and the adverts' script commands.
#include <cstdio>

#include "ServicesTestScene.h"
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/Application.h"
#include "services_ui/ServicesStartup.h"
#include "ui/skeleton/SkeletonAssetCache.h"

int main(int argc, char** argv) {
    using quorbit::servicesdemo::ServicesTestScene;
    const auto cl = quorbit::CommandLine::Parse(argc, argv);
    // Help and command line errors end the program before the engine starts: help goes to stdout
    // with code 0, an error to stderr with code 2.
    if (cl.outcome == quorbit::CommandLine::Outcome::ShowHelp) {
        std::fputs(cl.message.c_str(), stdout);
        return 0;
    }
    if (cl.outcome == quorbit::CommandLine::Outcome::Error) {
        std::fputs(cl.message.c_str(), stderr);
        return 2;
    }
    engine::AppHooks hooks;
    hooks.firstScene = ServicesTestScene::SceneName;
    // Both scenes are registered here because the first one is loaded by name right after, and the
    // buttons later switch between the two by name.
    hooks.beforeFirstScene = [] {
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register(ServicesTestScene::SceneName, ServicesTestScene::BuildFirst);
        scenes.Register(ServicesTestScene::SecondSceneName, ServicesTestScene::BuildSecond);
        quorbit::AppDelegate::OnInitializeBeforeSceneLoad();
    };
    hooks.afterFirstScene = [] { quorbit::AppDelegate::OnInitializeAfterSceneLoad(); };
    hooks.registerScriptCommands = [](engine::ScriptRunner& script) {
        quorbit::ServicesStartup::RegisterScriptCommands(script);
        ServicesTestScene::RegisterScriptCommands(script);
    };
    // The runtime is reset before the cache is cleared, so the scenes are gone by the time the
    // skeleton assets are dropped.
    hooks.beforeShutdown = [] {
        engine::Runtime::Reset();
        quorbit::SkeletonAssetCache::Clear();
    };
    // Subscribed before Run so that exceptions logged during start-up also count. Such an entry
    // asks the running application to exit with code 1, which makes a scripted run fail instead of
    // carrying on; with no current application the entry is ignored.
    const auto watch = engine::Log::Subscribe([](const engine::LogEntry& entry) {
        if (entry.level != engine::LogLevel::Exception)
            return;
        if (auto* app = engine::Application::Current())
            app->RequestExit(1, "unhandled exception: " + entry.message);
    });
    engine::Application app;
    const int code = app.Run(cl.app, hooks);
    engine::Log::Unsubscribe(watch);
    return code;
}

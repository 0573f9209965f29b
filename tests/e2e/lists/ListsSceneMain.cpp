// quorbit-lists-scene: the game's shell around the lists test scene, with the game's
// command line (--headless, --script, --screenshot, --frames, --seed) and the scene's
// script commands.
#include <cstdio>

#include "ListsTestScene.h"
#include "app/CommandLine.h"
#include "core/LaunchOptions.h"
#include "data/DataUtil.h"
#include "data/random/SeededRandomGenerator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/Application.h"
#include "engine/tween/TweenManager.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/skeleton/SkeletonAssetCache.h"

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
    engine::AppHooks hooks;
    hooks.firstScene = quorbit::listsdemo::ListsTestScene::SceneName;
    hooks.beforeFirstScene = [] {
        const auto& launch = quorbit::LaunchOptions::Current();
        quorbit::DataUtil::SetRandomGenerator(std::make_shared<quorbit::SeededRandomGenerator>(
            launch.seed ? *launch.seed : quorbit::SeededRandomGenerator::EntropySeed()));
        engine::TweenManager::SetDefaultEase(engine::Ease::Linear);
        quorbit::TouchBlockerCounter::Install();
        engine::Runtime::Instance().Scenes().Register(quorbit::listsdemo::ListsTestScene::SceneName,
                                                      quorbit::listsdemo::ListsTestScene::Build);
    };
    hooks.registerScriptCommands = quorbit::listsdemo::ListsTestScene::RegisterScriptCommands;
    // The cached atlases hold textures of the renderer, which goes away after this.
    hooks.beforeShutdown = [] {
        engine::Runtime::Reset();
        quorbit::SkeletonAssetCache::Clear();
    };
    // An exception in a scripted run fails it, as in the game.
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

#include "app/GameMain.h"

#include <cstdio>
#include <string>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/GameScriptCommands.h"
#include "app/Monkey.h"
#include "core/Constant.h"
#include "core/LaunchOptions.h"
#include "data/LocalSaveData.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/sdl/Application.h"
#include "scenes/SceneCatalog.h"
#include "scenes/progression/title/TitleScene.h"
#include "services_ui/ServicesStartup.h"
#include "ui/front/FrontCanvas.h"
#include "ui/util/SpriteUtil.h"
#if QUORBIT_DEVELOPMENT_BUILD
#include "dev/DevViews.h"
#endif

namespace quorbit {
namespace {

bool IsMarked(const engine::LogEntry& entry) {
    return entry.message.find(Constant::IgnoreErrorPopupExceptionMessage) != std::string::npos;
}

// Headless and scripted runs have no one to read a popup: an exception that reaches
// the log ends the run with a non-zero exit and the message. A marked exception follows
// a quit popup its raiser opened (a save from a newer app): the run ends with that
// popup's text.
engine::Log::SubscriptionId WatchForUnhandledExceptions() {
    return engine::Log::Subscribe([](const engine::LogEntry& entry) {
        if (entry.level != engine::LogLevel::Exception)
            return;
        const auto& launch = LaunchOptions::Current();
        if (!launch.headless && !launch.scripted)
            return;
        auto* app = engine::Application::Current();
        if (!app)
            return;
        if (IsMarked(entry)) {
            const std::string& popup = FrontCanvas::LastQuitPopupText();
            app->RequestExit(1, popup.empty() ? std::string("stopped by a quit popup")
                                              : "stopped by a quit popup: " + popup);
            return;
        }
        app->RequestExit(1, "unhandled exception: " + entry.message);
    });
}

}  // namespace

int GameMain(int argc, const char* const* argv) {
    return GameMain(argc, argv, {});
}

int GameMain(int argc, const char* const* argv, const GameMainExtras& extras) {
    const CommandLine cl = CommandLine::Parse(argc, argv);
    if (cl.outcome == CommandLine::Outcome::ShowHelp) {
        std::fputs(cl.message.c_str(), stdout);
        return 0;
    }
    if (cl.outcome == CommandLine::Outcome::Error) {
        std::fputs(cl.message.c_str(), stderr);
        return 2;
    }

    engine::AppOptions options = cl.app;
    options.appVersion = QUORBIT_APP_VERSION;
    engine::AppHooks hooks;
    hooks.beforeFirstScene = [&extras] {
        // The title's pictures decode while the master data loads.
        if (extras.firstScene.empty())
            TitleScene::DecodePagesAhead();
        SceneCatalog::RegisterAll();
#if QUORBIT_DEVELOPMENT_BUILD
        // F12 and the developer scenes.
        dev::DevViews::Install();
#endif
        if (extras.registerScenes)
            extras.registerScenes();
        AppDelegate::OnInitializeBeforeSceneLoad();
        // What the background saves reported (a crash line, the quit popup, a failure)
        // reaches the game at the end of the frame.
        engine::Runtime::Instance().AddFrameHook([] { LocalSaveData::DeliverReports(); });
    };
    hooks.firstScene = extras.firstScene.empty() ? std::string("Title") : extras.firstScene;
    hooks.afterFirstScene = [] { AppDelegate::OnInitializeAfterSceneLoad(); };
    // Colour-changed sprites are textures of their own, freed before the renderer.
    hooks.beforeShutdown = [] {
        SpriteUtil::ClearCache();
        // The last saves are on disk, and their failure still finds the quit popup.
        LocalSaveData::Flush();
    };
    hooks.registerScriptCommands = [&extras](engine::ScriptRunner& script) {
        ServicesStartup::RegisterScriptCommands(script);
        GameScriptCommands::Register(script);
        Monkey::Register(script);
        if (extras.registerScriptCommands)
            extras.registerScriptCommands(script);
#if QUORBIT_DEVELOPMENT_BUILD
        // Development builds only: throws inside a task, to exercise the error path.
        script.Register("raise-exception", 1, [](const engine::ScriptRunner::Line& line, int) {
            const std::string message = line.args[0];
            [](std::string text) -> engine::Task<void> {
                co_await engine::NextFrame{};
                throw engine::InvalidOperationException(text);
            }(message)
                                        .Forget();
            return engine::ScriptRunner::Status::Done;
        });
#endif
    };

    // The marker is for the fatal-error path only; no line a person reads shows it.
    engine::Log::SetEchoFilter([](const engine::LogEntry& entry) { return !IsMarked(entry); });
    const auto watch = WatchForUnhandledExceptions();
    // Saves are written on a thread of their own: a frame never waits for the disk.
    LocalSaveData::SetWritesInBackground(true);
    engine::Application app;
    const int code = app.Run(options, hooks);
    // The saves of the shutdown itself (objects saving as they go) are on disk before the
    // process ends; switching off waits for them.
    try {
        LocalSaveData::SetWritesInBackground(false);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("the last save failed: ") + e.what());
        engine::Log::Unsubscribe(watch);
        return code == 0 ? 1 : code;
    }
    engine::Log::Unsubscribe(watch);
    return code;
}

}  // namespace quorbit

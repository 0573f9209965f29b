// The application keeps the last frame when nothing it would draw changed, and never
// when something did: a tween started from a callback, a text changed to another of
// the same length, a skeleton at time scale 0 given a new skin.
// A window that is exposed is shown the kept frame again; screenshots still capture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "../skeleton/SkeletonFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// A scene of a text, an image and a skeleton; the script acts on it with "act NAME" and
// checks with "drawn" (a frame was drawn since the last check) and "kept" (none was).
class FrameSkipRun {
public:
    explicit FrameSkipRun(bool window) { options.headless = !window; }

    int Run(const std::string& script) {
        const fs::path folder = fs::path(QUORBIT_TEST_OUTPUT) / "frame-skip";
        fs::create_directories(folder);
        const fs::path path = folder / "run.script";
        std::ofstream(path) << script;
        options.scriptPath = path.string();
        options.dataFolder = (folder / "data").string();
        AppHooks hooks;
        hooks.firstScene = "Skip";
        hooks.beforeFirstScene = [this] {
            Runtime::Instance().Scenes().Register("Skip", [this](Scene& scene) { Build(scene); });
        };
        hooks.registerScriptCommands = [this](ScriptRunner& script) {
            script.Register("act", 1, [this](const ScriptRunner::Line& line, int) {
                actions.at(line.args[0])();
                return ScriptRunner::Status::Done;
            });
            script.Register("drawn", 0, [this](const ScriptRunner::Line& line, int) {
                Check(line, true);
                return ScriptRunner::Status::Done;
            });
            script.Register("kept", 0, [this](const ScriptRunner::Line& line, int) {
                Check(line, false);
                return ScriptRunner::Status::Done;
            });
            script.Register("presented", 1, [this](const ScriptRunner::Line& line, int) {
                const std::int64_t presented = app.PresentedFrames();
                if ((presented > _lastPresented) != (line.args[0] == "yes"))
                    failures.push_back("line " + std::to_string(line.number) + ": presented " +
                                       std::to_string(presented - _lastPresented));
                _lastPresented = presented;
                return ScriptRunner::Status::Done;
            });
        };
        hooks.beforeShutdown = [this] {
            pages.reset();
            face.reset();
        };
        return app.Run(options, hooks);
    }

    Application app;
    AppOptions options;
    std::map<std::string, std::function<void()>> actions;
    std::vector<std::string> failures;
    Text* text = nullptr;
    Image* image = nullptr;
    SkeletonGraphic* skeleton = nullptr;
    std::shared_ptr<SdlTexture> pages;
    std::shared_ptr<Sprite> face;

private:
    void Build(Scene& scene) {
        Object* canvas = Object::CreateRoot("Canvas", scene);
        canvas->AddComponent<Canvas>();
        Object* label = Object::Create("Label", canvas);
        label->Transform().SetSizeDelta({300, 60});
        text = label->AddComponent<Text>();
        text->SetText("ABC");
        Object* box = Object::Create("Box", canvas);
        box->Transform().SetSizeDelta({40, 40});
        image = box->AddComponent<Image>();
        image->SetColor(Color{0.2f, 0.6f, 0.9f, 1});

        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
        pages = SdlTexture::FromSurface(app.Renderer(), surface);
        SDL_FreeSurface(surface);
        std::map<std::string, std::shared_ptr<const Sprite>> regions;
        for (const char* name : {"p/body", "p/eyes", "p/eyes_1", "q/arm"}) {
            auto sprite = std::make_shared<Sprite>();
            sprite->name = name;
            sprite->texture = pages;
            sprite->rect =
                name == std::string("p/eyes_1") ? Rect{32, 32, 16, 16} : Rect{0, 0, 16, 16};
            regions[name] = sprite;
        }
        Object* figure = Object::Create("Skeleton", canvas);
        figure->Transform().SetWorldPosition({270, 200});
        skeleton = figure->AddComponent<SkeletonGraphic>();
        skeleton->SetRegionResolver(
            [regions](const std::string& name) -> std::shared_ptr<const Sprite> {
                const auto it = regions.find(name);
                return it == regions.end() ? nullptr : it->second;
            });
        skeleton->SetSkeletonData(LoadFixture());
        skeleton->SetTimeScale(0);
    }

    void Check(const ScriptRunner::Line& line, bool expectDrawn) {
        const std::int64_t drawn = app.DrawnFrames();
        if ((drawn > _lastDrawn) != expectDrawn) {
            failures.push_back("line " + std::to_string(line.number) + ": " +
                               (expectDrawn ? "no frame was drawn" : "a frame was drawn"));
        }
        _lastDrawn = drawn;
    }
    std::int64_t _lastDrawn = 0;
    std::int64_t _lastPresented = 0;
};

TEST(FrameSkip, AChangeIsAlwaysDrawnAndAnUnchangedFrameIsKept) {
    FrameSkipRun run(false);
    run.actions["text"] = [&] { run.text->SetText("XYZ"); };
    run.actions["tween-in-callback"] = [&] {
        Runtime::Instance().Tasks().Post(
            [&] { Tweens::LocalMoveXBy(run.image->GetObject().Transform(), 30, 0.05f); });
    };
    run.actions["skin"] = [&] {
        // As the game changes a skin: new attachments in the setup pose, nothing animated.
        Skeleton* skeleton = run.skeleton->GetSkeleton();
        skeleton->SetSkin(LoadFixture()->FindSkin("face_1"));
        skeleton->SetSlotsToSetupPose();
        run.skeleton->Update(0);
    };
    const fs::path shot = fs::path(QUORBIT_TEST_OUTPUT) / "frame-skip" / "kept.png";
    fs::remove(shot);
    const int code = run.Run(R"(wait 0.05
drawn
wait 0.1
kept
act text
wait 0.05
drawn
wait 0.05
kept
act tween-in-callback
wait 0.2
drawn
kept
act skin
wait 0.05
drawn
wait 0.05
kept
screenshot )" + shot.string() +
                             "\n");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(run.failures.empty()) << ::testing::PrintToString(run.failures);
    EXPECT_GT(run.app.KeptFrames(), 10);
    EXPECT_GT(fs::file_size(shot), 0u) << "a kept frame is still captured";
}

// Needs a display: run under Xvfb by its own test entry.
TEST(FrameSkipWindow, AnExposedOrResizedWindowIsShownTheKeptFrameAgain) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || (driver && std::string(driver) == "dummy"))
        GTEST_SKIP() << "no display";
    FrameSkipRun run(true);
    const auto windowEvent = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = SDL_GetWindowID(run.app.Window());
        SDL_PushEvent(&e);
    };
    run.actions["expose"] = [&] { windowEvent(SDL_WINDOWEVENT_EXPOSED); };
    run.actions["resize"] = [&] { SDL_SetWindowSize(run.app.Window(), 400, 700); };
    const int code = run.Run(R"(wait 0.1
drawn
presented yes
wait 0.1
kept
presented no
act expose
wait 0.05
kept
presented yes
wait 0.05
presented no
act resize
wait 0.2
presented yes
)");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(run.failures.empty()) << ::testing::PrintToString(run.failures);
}

}  // namespace
}  // namespace engine::testing

// A busy frame of the UI framework on the software renderer at 540x960: five open popups
// (one over the blurred frame), three toasts rising and 200 tweens running on a screen of
// 200 moving dots, against the 16.7 ms of a 60 fps frame (goal: at most 0.2 of it). The
// one-time read-back and blur of a blurred popup's opening is timed beside it. Frames are
// drawn as the game draws them: recorded, then painted where they changed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/SceneBases.h"
#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/engine/HeadlessHarness.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/BoxBlur.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameCapture.h"
#include "engine/ui/Image.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/message/MessageUi.h"
#include "ui/message/MessageUiSpawner.h"
#include "ui/popup/CommonPopup.h"

namespace {

using engine::Object;
using namespace quorbit;

// The game clock moves by this fixed step however long a frame really takes, so each run animates
// the same way.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTweens = 200;
constexpr int kToasts = 3;

// The model, view and presenter add no work of their own; they only give the scene the parts that
// the framework expects.
class BenchModel : public Model {
public:
    void Init() override {}
};
class BenchView : public View {
public:
    void Init() override {}
};
class BenchPresenter : public Presenter<BenchModel, BenchView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

// The frame read back and blurred as the game does it, from the harness's target.
std::shared_ptr<const engine::Sprite> CaptureBlurred(SDL_Renderer* renderer,
                                                     const engine::BlurSettings& settings) {
    engine::RgbaImage image;
    image.width = 540;
    image.height = 960;
    image.pixels.resize(540 * 960 * 4);
    // A null rectangle reads the whole target. The last argument is the length of a row in bytes,
    // 540 * 4 = 2160, and must fit the buffer sized above.
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), 540 * 4);
    engine::RgbaImage blurred = engine::BoxBlur::Apply(image, settings);
    // The surface borrows the blurred pixels instead of copying them, so blurred has to stay alive
    // until the surface is freed. The size comes from the blurred image and not from the 540x960
    // read back, in case the blur returns another one.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(blurred.pixels.data(), blurred.width, blurred.height, 32,
                                           blurred.width * 4, SDL_PIXELFORMAT_RGBA32);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "frame_blur";
    auto texture = engine::SdlTexture::FromSurface(renderer, surface);
    texture->SetOpaque(true);
    sprite->texture = texture;
    sprite->rect = {0, 0, static_cast<float>(blurred.width), static_cast<float>(blurred.height)};
    sprite->pixelsPerUnit = 1;
    sprite->opaque = true;
    // Frees only the surface; the pixels still belong to blurred, which releases them on return.
    SDL_FreeSurface(surface);
    return sprite;
}

// Builds the whole busy screen in its constructor and takes it down in its destructor, so each
// benchmark starts from freshly reset global state and setup stays outside the timed loop.
struct BusyScreen {
    // As a member it is ready before the constructor's body and destroyed after the destructor's,
    // so the renderer outlives the scenes and the capture function that use it.
    bench::HeadlessHarness harness;

    BusyScreen() {
        engine::Log::SetEchoToStderr(false);
        engine::Runtime::Reset();
        SceneLoader::Instance().ResetForTests();
        TouchBlockerCounter::Reset();
        BackKeyList::Reset();
        engine::TweenManager::SetDefaultEase(engine::Ease::Linear);
        SDL_Renderer* renderer = harness.Renderer();
        // The function keeps the raw renderer pointer, so the destructor has to uninstall it
        // before the harness goes.
        engine::FrameCapture::Install([renderer](const engine::BlurSettings& settings) {
            return CaptureBlurred(renderer, settings);
        });
        auto& runtime = engine::Runtime::Instance();
        FrontCanvas::Create(*Object::CreateRoot("FrontCanvas", runtime.Scenes().Persistent()));
        // Only registers how the scene is built; the transition below asks for it, and the frames
        // after that let it come up before popups are opened over it.
        runtime.Scenes().Register("Busy", [](engine::Scene& scene) {
            Object* root = Object::CreateRoot("BusyScene", scene);
            root->AddComponent<BenchModel>();
            auto* view = root->AddComponent<BenchView>();
            root->AddComponent<BackKeyActionRegister>();
            root->AddComponent<BenchPresenter>();
            Object* canvas = Object::CreateRoot("Canvas", scene);
            view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
            UiFactory::AddRect(*UiFactory::Stretched(*canvas, "Background"),
                               engine::Color::FromBytes(36, 42, 66));
            // 200 dots, each bobbing on its own endless tween.
            for (int i = 0; i < kTweens; ++i) {
                // A grid of 20 columns and 10 rows: x runs from -250 to 225 and y from -450 to
                // 360. Dot 199, for example, is in column 19 and row 9, at (225, 360).
                Object* dot =
                    UiFactory::Centered(*canvas, "Dot", {14, 14},
                                        {-250.0f + 25.0f * (i % 20), -450.0f + 90.0f * (i / 20)});
                UiFactory::AddRect(*dot, engine::Color::FromBytes(120 + i % 100, 180, 220));
                // Durations go from 0.50 to 0.59 seconds, so neighbouring dots drift out of step
                // instead of all moving together.
                AnimationUtil::PlayYoyoMove(dot->Transform(), {0, 40}, 0.5f + 0.01f * (i % 10));
            }
        });
        SceneLoader::Instance().TransitionScene("Busy");
        Frames(3);
        // Five popups in front of the screen; only the first reads the frame back and blurs it.
        FrontCanvas::OpenMessagePopup("Blurred", "The frame behind this one is blurred once.");
        for (int i = 0; i < 4; ++i) {
            auto* popup =
                FrontCanvas::AddObjectToForefrontInScene<CommonPopup>(&CommonPopup::Create);
            PopupBaseData data(PopupType::OkAndCancel);
            data.withBlur = false;
            popup->Init(std::move(data), "Popup " + std::to_string(i + 2),
                        "A popup without blur, over the others.", "A notice line");
        }
        // Thirty steps are half a second of game time.
        Frames(30);  // every popup has finished opening
    }
    // The scenes go first, while the renderer still exists, and then the capture function and the
    // remaining global state, so nothing carries over into the next benchmark.
    ~BusyScreen() {
        engine::Runtime::Reset();
        engine::FrameCapture::Install(nullptr);
        SceneLoader::Instance().ResetForTests();
        TouchBlockerCounter::Reset();
        BackKeyList::Reset();
    }
    // A toast already asked to be destroyed no longer counts, so Frame replaces it without waiting
    // for its removal.
    int Toasts() const {
        int n = 0;
        for (const auto& child : FrontCanvas::Instance()->MessageSpawner().GetObject().Children())
            n += child->GetComponent<MessageUi>() && !child->IsDestroyRequested() ? 1 : 0;
        return n;
    }
    // One complete game frame: top up the toasts, advance the game, then draw. With one toast
    // left, two are spawned. The pixel read at the end goes to DoNotOptimize so that the compiler
    // cannot drop it.
    void Frame() {
        // Three toasts are always rising.
        for (int n = Toasts(); n < kToasts; ++n)
            FrontCanvas::SpawnMessageUi("A toast rises and fades");
        engine::Runtime::Instance().Step(kFrame);
        harness.DrawGameFrame();
        benchmark::DoNotOptimize(harness.ReadPixel());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
};

void BM_UiBusyFrame(benchmark::State& state) {
    BusyScreen screen;
    // Taken after the setup, so the blurred popup's own read-back is already included and any
    // increase comes from the timed frames.
    const int captures = engine::FrameCapture::CaptureCount();
    for (auto _ : state)
        screen.Frame();
    if (engine::FrameCapture::CaptureCount() != captures)
        state.SkipWithError("the frame was read back again while the popups stayed open");
    // Counts every live tween, so it can exceed the 200 of the dots.
    state.counters["tweens"] = static_cast<double>(
        engine::TweenManager::Current() ? engine::TweenManager::Current()->AliveCount() : 0);
    state.counters["toasts"] = screen.Toasts();
}
BENCHMARK(BM_UiBusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UiBlurOnOpening(benchmark::State& state) {
    BusyScreen screen;
    // No frame is drawn between iterations, so each one reads back and blurs the same picture.
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::FrameCapture::CaptureBlurred());
}
BENCHMARK(BM_UiBlurOnOpening)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The busy frame's goal of 0.2 is about 3.33 ms; the blur is set against the same 16.67 ms but has
// no goal of its own.
const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_UiBusyFrame", 1000.0 / 60.0, "<= 0.2");
    quorbit::bench::CompareWithBudget("BM_UiBlurOnOpening", 1000.0 / 60.0);
    return true;
}();

}  // namespace

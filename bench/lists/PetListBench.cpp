// The pet screen's load on the software renderer: a list of 8 skeleton cells of 40 bones
// each, plus the avatar and the brought pet, all animating; beside the same quads drawn
// with every skeleton standing still, and against the 16.7 ms of a 60 fps frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/common/BenchMain.h"
#include "bench/engine/HeadlessHarness.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/list/Scroller.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace {

using engine::Object;

// Measures the cost of animating many skeletons by drawing the same screen twice, once with the
// figures moving and once with them frozen. PetScreen generates the skeleton as JSON text, loads
// it once and shares the result among all its figures, which also share one sprite. The list's
// cell factory and the two figures outside the list both go through Make, which collects each
// graphic in figures. The constructor then starts the animations from that collection, so a figure
// has to be made before that loop to take part.
constexpr int kBones = 40;

// 40 bones in a tree, a slot and a part on each, and an idle loop that turns and moves
// every bone.
std::string FortyBoneSkeleton() {
    std::string bones = R"({"name": "b0"})";
    std::string slots, parts, timelines;
    for (int i = 0; i < kBones; ++i) {
        const std::string b = "b" + std::to_string(i);
        // b0 is already in the list. The rest form a binary tree, b1 and b2 under b0, b39 under
        // b19, so a parent always comes before its children. Odd bones sit at x 12 and even ones
        // at -12, which puts siblings on opposite sides. The rotation stays within -20 to 19: bone
        // 6 gives 42 % 40 - 20 = -18.
        if (i > 0) {
            bones += R"(,{"name": ")" + b + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                     R"(", "x": )" + std::to_string(i % 2 ? 12 : -12) +
                     R"(, "y": 14, "rotation": )" + std::to_string(i * 7 % 40 - 20) + "}";
        }
        slots += std::string(i ? "," : "") + R"({"name": ")" + b + R"(", "bone": ")" + b +
                 R"(", "attachment": "part"})";
        parts += std::string(i ? "," : "") + R"(")" + b +
                 R"(": {"part": {"region": "part", "width": 18, "height": 22, "rotation": 10}})";
        // The swing peaks at 8 to 12 degrees depending on the bone, and is back at 0 at time 1, so
        // the rotation loops without a jump.
        timelines += std::string(i ? "," : "") + R"(")" + b +
                     R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": )" +
                     std::to_string(8 + i % 5) +
                     R"(, "curve": [0.3, 0, 0.7, 1]}, {"time": 1, "angle": 0}],
                      "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 2}]})";
    }
    return R"({"format": "quorbit-skeleton", "version": 1, "name": "forty", "bones": [)" + bones +
           R"(], "slots": [)" + slots + R"(], "skins": [{"name": "default", "attachments": {)" +
           parts + R"(}}], "animations": [{"name": "wait", "duration": 1, "bones": {)" + timelines +
           "}}]}";
}

class PetCell : public engine::ScrollerCell {
public:
    engine::SkeletonGraphic* figure = nullptr;
};

class Pets : public engine::IScrollerDataSource {
public:
    int GetNumberOfCells(engine::Scroller&) override { return 8; }
    // Eight cells of 67 take 536 units, which fits a 540-wide screen, so the whole list can be in
    // view at once.
    float GetCellViewSize(engine::Scroller&, int) override { return 67; }
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int, int) override {
        // The cells are all alike, so a dequeued one needs no filling in. The template stays empty
        // until PetScreen sets it, which must happen before the list reloads.
        return scroller.Dequeue(cellTemplate);
    }
    engine::ScrollerCellTemplate cellTemplate;
};

struct PetScreen {
    // Declared first, so it is built before the texture that needs its renderer and destroyed
    // after the sprite that holds that texture.
    quorbit::bench::HeadlessHarness harness;
    std::shared_ptr<const engine::SkeletonData> data =
        engine::SkeletonData::Load(FortyBoneSkeleton(), "forty.json");
    std::shared_ptr<engine::Sprite> sprite = std::make_shared<engine::Sprite>();
    Pets pets;
    std::vector<engine::SkeletonGraphic*> figures;

    explicit PetScreen(bool animate) {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 160, 120, 220, 255));
        sprite->texture = engine::SdlTexture::FromSurface(harness.Renderer(), page);
        // The constructor owns the surface and frees it once the texture exists; page must not be
        // used after this.
        SDL_FreeSurface(page);
        sprite->rect = {0, 0, 64, 64};
        engine::Runtime::Reset();
        auto& runtime = engine::Runtime::Instance();
        runtime.Scenes().Register("Pets", [](engine::Scene&) {});
        engine::Scene* scene =
            runtime.Scenes().LoadImmediate("Pets", engine::LoadSceneMode::Single);
        Object* canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<engine::Canvas>()->SetSortOrder(1000);
        canvas->AddComponent<engine::Image>()->SetColor(engine::Color::FromBytes(36, 42, 66));
        // The template is set here rather than in Pets because its factory calls Make. It captures
        // this, so the screen must not move while the list can still build cells.
        pets.cellTemplate = engine::ScrollerCellTemplate("pet", {67, 300}, [this](Object& parent) {
            Object* o = Object::Create("Pet", &parent);
            auto* cell = o->AddComponent<PetCell>();
            Object* figure = Object::Create("Figure", o);
            figure->Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
            figure->Transform().SetAnchoredPosition({0, 40});
            figure->Transform().SetLocalScale(0.45f);
            cell->figure = Make(*figure);
            return cell;
        });
        engine::Scroller* list =
            engine::Scroller::Create(*canvas, "Slots", engine::ScrollDirection::Horizontal);
        list->GetObject().Transform().SetAnchors({0, 0}, {1, 0});
        list->GetObject().Transform().SetPivot({0.5f, 0});
        list->GetObject().Transform().SetSizeDelta({0, 300});
        list->GetObject().Transform().SetAnchoredPosition({0, 100});
        list->SetDataSource(&pets);
        list->Reload(0);
        for (const float x : {200.0f, 340.0f}) {  // the avatar and the brought pet
            Object* figure = Object::Create("Figure", canvas);
            // The x values are positions across a 540-wide screen, shifted by half of it: 200
            // becomes -70 and 340 becomes 70, one on each side of the centre.
            figure->Transform().SetAnchoredPosition({x - 270, 150});
            Make(*figure);
        }
        int phase = 0;
        for (engine::SkeletonGraphic* g : figures) {
            auto entry = g->GetAnimationState()->SetAnimation(0, "wait", true);
            // Offsets of 0.13 s keep the figures out of step. With ten of them the last starts at
            // 1.17, which is 0.17 into the one-second loop, and no two share a phase.
            entry->SetTrackTime(0.13f * static_cast<float>(phase++));
            // An update of zero length poses the figure at its offset without advancing it. It
            // comes before the freeze so that frozen figures hold these poses too.
            g->Update(0);
            g->SetFreeze(!animate);
        }
        Frame();
    }
    // As the body runs before the members go, the runtime is reset while pets, the sprite and the
    // renderer still exist.
    ~PetScreen() { engine::Runtime::Reset(); }
    engine::SkeletonGraphic* Make(Object& o) {
        auto* g = o.AddComponent<engine::SkeletonGraphic>();
        // The region name is ignored, so every part of every skeleton gets the same sprite. The
        // lambda captures this and relies on the screen outliving the graphic.
        g->SetRegionResolver([this](const std::string&) { return sprite; });
        g->SetSkeletonData(data);
        figures.push_back(g);
        return g;
    }
    void Frame() {
        engine::Runtime::Instance().Step(1.0f / 60);
        harness.DrawFrame();
        benchmark::DoNotOptimize(harness.ReadPixel());
    }
};

void BM_PetListAnimated(benchmark::State& state) {
    PetScreen screen(true);
    for (auto _ : state)
        screen.Frame();
    // One more frame is drawn after timing has ended, with the statistics cleared first, so
    // draw_calls describes a single frame rather than the sum of all iterations.
    screen.harness.ResetStats();
    screen.Frame();
    state.counters["skeletons"] = static_cast<double>(screen.figures.size());
    state.counters["draw_calls"] = screen.harness.DrawCalls();
}
BENCHMARK(BM_PetListAnimated)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PetListStatic(benchmark::State& state) {
    // Frozen figures are still drawn, so the gap between this and the animated benchmark is the
    // price of the animation.
    PetScreen screen(false);
    for (auto _ : state)
        screen.Frame();
}
BENCHMARK(BM_PetListStatic)->Unit(benchmark::kMillisecond)->MinTime(1.0);

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_PetListAnimated", 1000.0 / 60.0, "<= 0.2");
    // The static screen is the floor: the ratio shows how much of a frame goes on moving the
    // skeletons rather than drawing them.
    quorbit::bench::CompareWithFloor("BM_PetListAnimated", "BM_PetListStatic");
    return true;
}();

}  // namespace

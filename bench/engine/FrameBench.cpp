// One frame (runtime step, layout and draw) of a 2,000-object UI tree at 540x960 on the
// software renderer, against the 16.7 ms budget of a 60 fps frame.
#include <benchmark/benchmark.h>

#include "bench/common/BenchMain.h"
#include "bench/engine/HeadlessHarness.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameRecording.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using engine::Object;

// A list-like screen: a header, 40 rows of 48 objects (panels, icons, labels, badges,
// counters), as the busiest menus have. 2,000 objects in all.
void BuildBusyScreen(engine::Scene& scene) {
    Object* canvasObject = Object::CreateRoot("Canvas", scene);
    canvasObject->AddComponent<engine::Canvas>()->SetSortOrder(1000);
    int count = 1;
    Object* background = Object::Create("Background", canvasObject);
    background->Transform().StretchToParent();
    background->AddComponent<engine::Image>()->SetColor(engine::Color::FromBytes(40, 60, 100));
    ++count;
    for (int row = 0; count < 2000; ++row) {
        Object* panel = Object::Create("Row", canvasObject);
        panel->Transform().SetAnchors({0, 1}, {1, 1});
        panel->Transform().SetPivot({0.5f, 1});
        panel->Transform().SetSizeDelta({-20, 22});
        panel->Transform().SetAnchoredPosition({0, -10.0f - row * 24.0f});
        panel->AddComponent<engine::Image>()->SetColor(engine::Color::FromBytes(70, 90, 140));
        ++count;
        for (int cell = 0; cell < 47 && count < 2000; ++cell, ++count) {
            Object* o = Object::Create("Cell", panel);
            o->Transform().SetAnchors({0, 0.5f}, {0, 0.5f});
            o->Transform().SetSizeDelta({10, 18});
            o->Transform().SetAnchoredPosition({8.0f + cell * 11.0f, 0});
            if (cell % 8 == 0) {
                o->Transform().SetSizeDelta({60, 20});
                auto* label = o->AddComponent<engine::Text>();
                engine::TextStyle style;
                style.fontSize = 14;
                style.wrap = false;
                label->SetStyle(style);
                label->SetText(cell % 16 == 0 ? "コイン x12" : "Lv.42");
            } else {
                o->AddComponent<engine::Image>()->SetColor(
                    engine::Color::FromBytes(120 + cell, 200 - cell, 90, 220));
            }
        }
    }
}

void BM_Frame2000Objects(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    engine::Runtime::Reset();
    auto& runtime = engine::Runtime::Instance();
    runtime.Scenes().Register("Busy", BuildBusyScreen);
    runtime.Scenes().LoadImmediate("Busy", engine::LoadSceneMode::Single);
    runtime.Step(1.0f / 60);
    harness.DrawFrame();  // warm the glyph atlas
    for (auto _ : state) {
        runtime.Step(1.0f / 60);
        harness.DrawFrame();
        benchmark::DoNotOptimize(harness.ReadPixel());
    }
    harness.ResetStats();
    harness.DrawFrame();
    state.counters["draw_calls"] = harness.DrawCalls();
    engine::Runtime::Reset();
}
BENCHMARK(BM_Frame2000Objects)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The raw floor of that frame: the same draw calls, recorded once, issued straight to the
// renderer with no object tree, layout or event work.
void BM_Frame2000ObjectsRawFloor(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    engine::Runtime::Reset();
    auto& runtime = engine::Runtime::Instance();
    runtime.Scenes().Register("Busy", BuildBusyScreen);
    runtime.Scenes().LoadImmediate("Busy", engine::LoadSceneMode::Single);
    runtime.Step(1.0f / 60);
    harness.DrawFrame();
    engine::FrameRecording calls;
    engine::UiTree::DrawAll(calls);
    for (auto _ : state) {
        harness.Replay(calls);
        benchmark::DoNotOptimize(harness.ReadPixel());
    }
    engine::Runtime::Reset();
}
BENCHMARK(BM_Frame2000ObjectsRawFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame when nothing changed: the step, the drawing into a recording and its
// comparison with the last drawn frame, which is then kept.
void BM_Frame2000ObjectsUnchanged(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    engine::Runtime::Reset();
    auto& runtime = engine::Runtime::Instance();
    runtime.Scenes().Register("Busy", BuildBusyScreen);
    runtime.Scenes().LoadImmediate("Busy", engine::LoadSceneMode::Single);
    runtime.Step(1.0f / 60);
    harness.DrawFrame();
    engine::FrameRecording last;
    engine::UiTree::DrawAll(last);
    engine::FrameRecording now;
    std::int64_t kept = 0;
    for (auto _ : state) {
        runtime.Step(1.0f / 60);
        now.Clear();
        engine::UiTree::DrawAll(now);
        kept += now == last;
    }
    state.counters["kept_share"] =
        static_cast<double>(kept) / static_cast<double>(state.iterations());
    engine::Runtime::Reset();
}
BENCHMARK(BM_Frame2000ObjectsUnchanged)->Unit(benchmark::kMillisecond)->MinTime(1.0);

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_Frame2000Objects", 1000.0 / 60.0, "<= 0.15");
    quorbit::bench::CompareWithFloor("BM_Frame2000Objects", "BM_Frame2000ObjectsRawFloor",
                                     "engine overhead <= 1.3");
    quorbit::bench::CompareWithBudget("BM_Frame2000ObjectsUnchanged", 1000.0 / 60.0,
                                      "an unchanged frame: almost nothing");
    return true;
}();

}  // namespace

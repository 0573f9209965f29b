// The recycling list on the software renderer at 540x960: 10,000 rows of 100 scrolled end
// to end at 3,000 units per second (a fixed 1/60 s a frame), against the 16.7 ms of a
// 60 fps frame at its 99th percentile; a reload and a 0.3 s jump from the first row to
// the last, beside a frame of the list standing still.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/engine/HeadlessHarness.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/list/Scroller.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using engine::Object;

// Measures what a frame of one long scrolling list costs while it scrolls steadily, stands still,
// reloads or jumps. Each benchmark builds its own LongList, which resets the shared runtime,
// builds the scene, binds the data source and draws a first frame before timing starts. A timed
// frame then moves, reloads or leaves the list, steps the runtime by a fixed 1/60 s and draws. Two
// LongLists must not be alive together, because both use the one runtime and each resets it.
constexpr int kRows = 10000;
constexpr float kRowLength = 100;
constexpr float kFrame = 1.0f / 60.0f;

class Row : public engine::ScrollerCell {
public:
    engine::Image* background = nullptr;
    engine::Text* label = nullptr;
};

class Rows : public engine::IScrollerDataSource {
public:
    // The factory captures this, so a Rows must stay at one address while its template is in use.
    // The counter rises when a cell is built, not when one is reused, which lets the scroll
    // benchmark check the recycling.
    Rows() {
        cellTemplate =
            engine::ScrollerCellTemplate("row", {540, kRowLength}, [this](Object& parent) {
                ++created;
                Object* o = Object::Create("Row", &parent);
                auto* row = o->AddComponent<Row>();
                // A divider under each row, on the screen's own background: the software
                // renderer then fills each pixel of the frame once (the clear), not twice.
                Object* divider = Object::Create("Divider", o);
                divider->Transform().SetAnchors({0, 0}, {1, 0});
                divider->Transform().SetPivot({0.5f, 0});
                // The anchors span the row's width and the size delta adds to it: 540 - 32 = 508
                // wide, and 2 high.
                divider->Transform().SetSizeDelta({-32, 2});
                divider->Transform().SetAnchoredPosition({0, 0});
                row->background = divider->AddComponent<engine::Image>();
                Object* text = Object::Create("Label", o);
                text->Transform().StretchToParent(24, 0, 24, 0);
                row->label = text->AddComponent<engine::Text>();
                engine::TextStyle style;
                style.fontSize = 28;
                style.align = engine::TextAlign::MiddleLeft;
                style.wrap = false;
                row->label->SetStyle(style);
                row->label->SetColor(engine::Color::FromBytes(236, 232, 224));
                return row;
            });
    }
    int GetNumberOfCells(engine::Scroller&) override { return kRows; }
    float GetCellViewSize(engine::Scroller&, int) override { return kRowLength; }
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int index, int) override {
        auto* row = static_cast<Row*>(scroller.Dequeue(cellTemplate));
        // A dequeued row may still show an earlier index, so both colour and text are set on each
        // call. Every tenth row stands out: index 9, labelled "Row 10", gives 9 % 10 == 9.
        row->background->SetColor(index % 10 == 9 ? engine::Color::FromBytes(120, 140, 200)
                                                  : engine::Color::FromBytes(70, 80, 110));
        row->label->SetText("Row " + std::to_string(index + 1));
        return row;
    }
    engine::ScrollerCellTemplate cellTemplate;
    int created = 0;
};

// A scene with the list filling the screen.
struct LongList {
    quorbit::bench::HeadlessHarness harness;
    Rows rows;
    engine::Scroller* list = nullptr;

    LongList() {
        engine::Runtime::Reset();
        auto& runtime = engine::Runtime::Instance();
        runtime.Scenes().Register("List", [](engine::Scene&) {});
        engine::Scene* scene =
            runtime.Scenes().LoadImmediate("List", engine::LoadSceneMode::Single);
        Object* canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<engine::Canvas>()->SetSortOrder(1000);
        list = engine::Scroller::Create(*canvas, "List", engine::ScrollDirection::Vertical);
        list->GetObject().Transform().StretchToParent();
        // The source must be in place before the reload. The frame drawn after it keeps the cost
        // of the first view out of the timed loops.
        list->SetDataSource(&rows);
        list->Reload(0);
        Frame();
    }
    // A destructor's body runs before its members are destroyed, so the reset happens while rows,
    // which the list points to, and the harness still exist.
    ~LongList() { engine::Runtime::Reset(); }
    void Frame() {
        engine::Runtime::Instance().Step(kFrame);
        harness.DrawFrame();
        benchmark::DoNotOptimize(harness.ReadPixel());
    }
};

void BM_LongListScrollP99(benchmark::State& state) {
    LongList scene;
    // 960 / 100 = 9.6 rounds up to 10, and one more row covers a view that cuts a row at both
    // edges: 11. The check below allows two spare cells, so up to 13.
    const int visible = static_cast<int>(std::ceil(960 / kRowLength)) + 1;
    for (auto _ : state) {
        std::vector<double> frames;
        // At 3000 / 60 = 50 units a frame, 10,000 * 100 units take about 20,000 frames, so the
        // vector need not grow between timed frames.
        frames.reserve(kRows * 2);
        int createdAfterWarmUp = -1;
        scene.list->SetScrollPositionImmediately(0);
        for (int frame = 0; scene.list->ScrollPosition() < scene.list->ScrollSize(); ++frame) {
            // By now 60 frames have moved the list 3,000 units, or 30 rows, so the pool should be
            // full. The value stays -1 if the scroll ends sooner, and the steady-state check is
            // then skipped.
            if (frame == 60)
                createdAfterWarmUp = scene.rows.created;
            const auto start = std::chrono::steady_clock::now();
            scene.list->SetScrollPosition(scene.list->ScrollPosition() + 3000 * kFrame);
            scene.Frame();
            frames.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        if (scene.rows.created > visible + 2) {
            state.SkipWithError(("made " + std::to_string(scene.rows.created) + " cells for " +
                                 std::to_string(visible) + " in view")
                                    .c_str());
            break;
        }
        if (createdAfterWarmUp >= 0 && scene.rows.created != createdAfterWarmUp) {
            state.SkipWithError("cells were made during steady scrolling");
            break;
        }
        std::sort(frames.begin(), frames.end());
        // With the times sorted ascending, 20,000 frames give index 19,800. At least one frame
        // must have been recorded for the index to be valid.
        const double p99 = frames[static_cast<std::size_t>(frames.size() * 0.99)];
        // Manual time is in seconds and stands for the whole iteration, so the reported time is
        // the 99th percentile frame, not the length of the scroll.
        state.SetIterationTime(p99);
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["mean_ms"] =
            1000 * std::accumulate(frames.begin(), frames.end(), 0.0) / frames.size();
        state.counters["cells"] = scene.rows.created;
        state.counters["in_view"] = visible;
    }
}
BENCHMARK(BM_LongListScrollP99)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LongListStaticFrame(benchmark::State& state) {
    LongList scene;
    // The middle of the 1,000,000 units of rows, set once outside the timed loop.
    scene.list->SetScrollPositionImmediately(500000);
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(BM_LongListStaticFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LongListReload(benchmark::State& state) {
    LongList scene;
    float at = 0;
    for (auto _ : state) {
        // Gives 0.1, 0.2 and so on to 0.9, then 0 again. Nine float additions of 0.1f come to
        // slightly more than 0.9f, so the wrap happens before 1.0 is reached.
        at = at > 0.9f ? 0 : at + 0.1f;
        scene.list->Reload(at);
        scene.Frame();
    }
}
BENCHMARK(BM_LongListReload)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Each iteration is one frame of a 0.3 s jump from the first row to the last; when one
// jump arrives the next starts from the top.
void BM_LongListJumpFrame(benchmark::State& state) {
    LongList scene;
    for (auto _ : state) {
        // At 1/60 s a step, 0.3 s is about 18 frames, so the list moves some 55,000 units a frame
        // on average against 960 in view. Starting a jump is part of the timed frame.
        if (!scene.list->IsJumping()) {
            scene.list->SetScrollPositionImmediately(0);
            scene.list->JumpToDataIndex(kRows - 1, 0, 0, true, engine::Ease::OutSine, 0.3f);
        }
        scene.Frame();
    }
}
BENCHMARK(BM_LongListJumpFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The variable exists to run the lambda during static initialisation, which records the
// comparisons before main starts.
const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_LongListScrollP99", 1000.0 / 60.0, "p99 <= 0.1");
    quorbit::bench::CompareWithFloor("BM_LongListReload", "BM_LongListStaticFrame");
    quorbit::bench::CompareWithFloor("BM_LongListJumpFrame", "BM_LongListStaticFrame");
    return true;
}();

}  // namespace

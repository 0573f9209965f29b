// The coin shop's and the storage's busiest frames on the software renderer, in the real
// game run headless from its own start-up: the frame that rebuilds the Buy list (sixteen
// cells and their pop-in tweens, the clerk's balloon, the counting header, the banner)
// and the pop-in frames after it; then the storage over the shop with its equipment tab
// flung from end to end and back (62 rows of two stages, eight pieces a row), counting the
// allocations of those frames. Beside a still frame of the shop, against the 16.7 ms of a
// 60 fps frame (goal: at most 0.25 of it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "engine/list/Scroller.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/shops/shop/ShopScene.h"
#include "scenes/shops/storage/StorageScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr int kMeasuredFrames = 240;
// A rebuild, then the frames of its pop-in (the last price tag ends after about 1 s).
constexpr int kRebuildCycle = 70;

std::map<std::string, std::vector<double>>& Figures() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}
std::int64_t scrollAllocations = 0;

template <class T>
T* TopComponent() {
    engine::Scene* top = engine::Runtime::Instance().Scenes().Top();
    return top ? top->FindRootComponent<T>() : nullptr;
}

void RegisterCommands(engine::ScriptRunner& script) {
    script.Register("bench-fixture", 0, [](const Line&, int) {
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        user.ChangeCoinCount(100000 - user.Coin());
        quorbit::SceneLoader::Instance().TransitionScene("Shop");
        return Status::Done;
    });
    // measure-rebuild: the Buy list is rebuilt (with the header counting and the clerk
    // speaking, as after a trade) every kRebuildCycle frames; the frame of the rebuild and
    // the pop-in frames after it are two figures.
    script.Register("measure-rebuild", 0, [](const Line&, int frame) {
        static Clock::time_point last;
        const Clock::time_point now = Clock::now();
        if (frame > 0) {
            const double ms = std::chrono::duration<double, std::milli>(now - last).count();
            const int inCycle = (frame - 1) % kRebuildCycle;
            Figures()[inCycle == 0 ? "rebuild" : "pop_in"].push_back(ms);
        }
        last = Clock::now();
        if (frame % kRebuildCycle == 0) {
            if (auto* model = TopComponent<quorbit::ShopScene::ShopModel>()) {
                model->InitTradeItemList(quorbit::ShopScene::ShopMode::Buy);
                if (auto* view = TopComponent<quorbit::ShopScene::ShopView>())
                    view->OnFinishTrade(quorbit::ShopScene::ShopMode::Buy);
            }
        }
        return frame >= kRebuildCycle * 4 ? Status::Done : Status::Continue;
    });
    script.Register("measure-still", 0, [](const Line&, int frame) {
        static Clock::time_point last;
        const Clock::time_point now = Clock::now();
        if (frame > 0)
            Figures()["still"].push_back(
                std::chrono::duration<double, std::milli>(now - last).count());
        last = Clock::now();
        return frame >= kMeasuredFrames ? Status::Done : Status::Continue;
    });
    script.Register("open-storage-equipment", 0, [](const Line&, int) {
        auto* model = TopComponent<quorbit::StorageScene::StorageModel>();
        if (!model)
            throw engine::ScriptFailure("open-storage-equipment: the storage is not on top");
        model->ChangeTab(quorbit::StorageScene::TabType::EquipmentList);
        return Status::Done;
    });
    // measure-fling: the equipment tab from end to end and back every 120 frames; the
    // first pass fills the recycled cells, the allocations are counted after it.
    script.Register("measure-fling", 0, [](const Line&, int frame) {
        static Clock::time_point last;
        static std::int64_t allocationsBefore = 0;
        const Clock::time_point now = Clock::now();
        // The record's room is made first, so that the count below holds the game's own
        // allocations and not the record growing.
        if (frame == 0)
            Figures()["fling"].reserve(static_cast<std::size_t>(kMeasuredFrames) + 1);
        if (frame > 0)
            Figures()["fling"].push_back(
                std::chrono::duration<double, std::milli>(now - last).count());
        if (frame == 120)
            allocationsBefore = quorbit::bench::AllocationCount();
        if (auto* view = TopComponent<quorbit::StorageScene::StorageView>()) {
            engine::Scroller& list = view->_equipmentListUi->_equipmentListScroller->Scroller();
            const float phase = static_cast<float>(frame % 120) / 120.0f;
            list.SetScrollPositionImmediately(list.ScrollSize() *
                                              (0.5f - 0.5f * std::cos(phase * 6.2831853f)));
        }
        last = Clock::now();
        if (frame >= kMeasuredFrames) {
            scrollAllocations = quorbit::bench::AllocationCount() - allocationsBefore;
            return Status::Done;
        }
        return Status::Continue;
    });
}

void RunTheGameOnce() {
    if (!Figures().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("shops",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene Shop 5\n"
                                              "wait 1.5\n"
                                              "measure-still\n"
                                              "measure-rebuild\n"
                                              "wait 1.5\n"
                                              "tap-button StorageButton\n"
                                              "wait-scene Storage 3\n"
                                              "wait 0.5\n"
                                              "open-storage-equipment\n"
                                              "wait 0.2\n"
                                              "measure-fling\n",
                                              RegisterCommands))
        Figures()["failed"];
}

void Report(benchmark::State& state, const std::string& figure) {
    RunTheGameOnce();
    if (Figures().contains("failed")) {
        state.SkipWithError("the game's run failed");
        return;
    }
    quorbit::bench::ReportFrameTimes(state, Figures()[figure]);
    if (figure == "fling")
        state.counters["allocs_while_scrolling"] = static_cast<double>(scrollAllocations);
}

void BM_ShopStillFrame(benchmark::State& state) {
    Report(state, "still");
}
void BM_ShopBuyListRebuildFrame(benchmark::State& state) {
    Report(state, "rebuild");
}
void BM_ShopPopInFrame(benchmark::State& state) {
    Report(state, "pop_in");
}
void BM_StorageEquipmentFlingFrame(benchmark::State& state) {
    Report(state, "fling");
}
BENCHMARK(BM_ShopStillFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kMeasuredFrames);
BENCHMARK(BM_ShopBuyListRebuildFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
BENCHMARK(BM_ShopPopInFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kMeasuredFrames);
BENCHMARK(BM_StorageEquipmentFlingFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kMeasuredFrames);

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_ShopStillFrame", 1000.0 / 60.0);
    quorbit::bench::CompareWithBudget("BM_ShopBuyListRebuildFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_ShopPopInFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_StorageEquipmentFlingFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithFloor("BM_ShopBuyListRebuildFrame", "BM_ShopStillFrame");
    return true;
}();

}  // namespace

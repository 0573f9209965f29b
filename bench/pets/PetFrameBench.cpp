// The pet screens' busiest frames on the software renderer, in the real game run
// headless from its own start-up: the slot list in the exploration tab scrolling with
// every skeleton on it and a food held over a cell, a sort mid-drag (the dragged copy and
// the sliding ones), and the collection paging; beside a still frame of the pet screen,
// and against the 16.7 ms of a 60 fps frame (goal: at most 0.25 of it).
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
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/pet/UserPetData.h"
#include "scenes/pet/PetCollectionScene.h"
#include "scenes/pet/PetScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

// Also the number of the last frame: measure is called with frames 0 to 240 and stores 240
// samples. That is two full sweeps of 120 frames, so a drag ends where it began.
constexpr int kMeasuredFrames = 240;

// Milliseconds per frame, keyed by the NAME of the measure line. Built on first use, so the order
// of static initialisers doesn't matter; an empty map means that the game hasn't run yet.
std::map<std::string, std::vector<double>>& Figures() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}

void RegisterCommands(engine::ScriptRunner& script) {
    // Twelve slots of pets and eggs, food held, the tutorial finished.
    script.Register("bench-fixture", 0, [](const Line&, int) {
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        user.ItemData().ChangeCount(10001, 50);
        quorbit::UserPetData& pets = user.PetData();
        pets.SetPetSlotCount(12);
        const std::int32_t monsters[] = {1001001, 1002001, 1003001};
        // Monsters cycle by three and eggs by four, so 3, 7 and 11 stay eggs, one of each monster,
        // and the other nine hatch.
        for (int i = 0; i < 12; ++i) {
            pets.AddPet(monsters[i % 3]);
            if (i % 4 != 3)
                pets.ForceIncubateEgg(i);
        }
        pets.HatchedMonsterIdRecord() = {1001001, 1002001, 1003001};
        // Comes last, so that the scene opens on the finished data. Done is returned without
        // waiting for the scene; the script's wait-scene line does that.
        quorbit::SceneLoader::Instance().TransitionScene("Pet");
        return Status::Done;
    });
    script.Register("exploration-tab", 0, [](const Line&, int) {
        if (auto* model = quorbit::bench::LoadedComponent<quorbit::PetScene::PetModel>())
            model->ChangeInfoMode(quorbit::PetScene::PetInfoMode::Exploration);
        return Status::Done;
    });
    script.Register("sort-mode", 0, [](const Line&, int) {
        if (auto* model = quorbit::bench::LoadedComponent<quorbit::PetScene::PetModel>())
            model->ToggleViewMode();
        return Status::Done;
    });
    script.Register("open-collection", 0, [](const Line&, int) {
        quorbit::SceneLoader::Instance().AddScene("PetCollection", [](quorbit::Model& model) {
            if (auto* c = dynamic_cast<quorbit::PetCollectionScene::PetCollectionModel*>(&model))
                c->InitPetList(quorbit::PetCollectionScene::PetCollectionType::Normal);
        });
        return Status::Done;
    });
    // measure NAME MODE: times kMeasuredFrames frames, each from this command's call to
    // the next. MODE: 0 still; 1 the list scrolling with a food held over the cells; 2 a
    // sort drag sweeping along the list; 3 the collection turning a page every 0.4 s.
    script.Register("measure", 2, [](const Line& line, int frame) {
        // Static, to remember across calls when the previous one ended. The four measure lines
        // share it, which works because frame 0 stores no sample and sets it anew.
        static Clock::time_point last;
        const Clock::time_point now = Clock::now();
        if (frame > 0)
            Figures()[line.args[0]].push_back(
                std::chrono::duration<double, std::milli>(now - last).count());
        auto& events = engine::Runtime::Instance().Events();
        const int mode = std::stoi(line.args[1]);
        // sweep follows a cosine: 0 at frame 0, 0.5 at 30, 1 at 60 and 0 again at 120, so the
        // movement slows at both ends instead of jumping back.
        const float phase = static_cast<float>(frame % 120) / 120.0f;
        const float sweep = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
        if (mode == 1) {
            if (auto* view = quorbit::bench::LoadedComponent<quorbit::PetScene::PetView>()) {
                engine::Scroller& list = *view->_petSlotListScroller;
                list.SetScrollPositionImmediately(list.ScrollSize() * sweep);
                // The press is queued ahead of the first move, so the drag starts on the food
                // item. front() needs at least one item in the list.
                if (frame == 0) {
                    const engine::Vec2 at =
                        view->_feedItemList.front()->Transform().WorldRect().Center();
                    events.Enqueue({engine::InputEventType::PointerDown, at});
                }
                // Over the cells' lower half: never a drop area, so the drag goes on.
                events.Enqueue({engine::InputEventType::PointerMove, {60 + 420 * sweep, 300}});
                // At frame 240 sweep is 0 again, so the release falls at x = 60, where the last
                // move put the pointer. Without it the next commands would run with the pointer
                // still held.
                if (frame == kMeasuredFrames)
                    events.Enqueue({engine::InputEventType::PointerUp, {60, 300}});
            }
        } else if (mode == 2) {
            if (auto* view = quorbit::bench::LoadedComponent<quorbit::PetScene::PetView>()) {
                if (frame == 0) {
                    // The handler is called directly with the first visible cell's slot and its
                    // button's centre, with no click to simulate; the press queued after it gives
                    // the following moves a held pointer.
                    auto cells = view->VisibleCells();
                    if (!cells.empty())
                        view->OnClickBeginSortButton(
                            cells.front()->SlotIndex(),
                            cells.front()->_beginSortButton->Transform().WorldRect().Center());
                    events.Enqueue({engine::InputEventType::PointerDown, {92, 282}});
                }
                events.Enqueue({engine::InputEventType::PointerMove, {60 + 420 * sweep, 282}});
                if (frame == kMeasuredFrames)
                    events.Enqueue({engine::InputEventType::PointerUp, {60, 282}});
            }
        } else if (mode == 3 && frame % 24 == 0) {
            // Reached at frames 0, 24 and so on to 240, eleven times. The last call comes after
            // the final sample, so ten of them fall within the figures.
            if (auto* view = quorbit::bench::LoadedComponent<
                    quorbit::PetCollectionScene::PetCollectionView>())
                view->_scroller->ShowNextIndex();
        }
        // Read after the handler's work, while now is read before it, so a sample leaves out the
        // time spent in here and holds the rest of the frame.
        last = Clock::now();
        return frame >= kMeasuredFrames ? Status::Done : Status::Continue;
    });
}

// One run of the game serves all four benchmarks. A failed run leaves an empty "failed" entry,
// which makes the map non-empty and so keeps the next benchmark from starting the game again.
void RunTheGameOnce() {
    if (!Figures().empty())
        return;
    // The order matters: the still frame is timed before the tab changes, and each later
    // measurement needs the command that sets up its screen.
    if (!quorbit::bench::RunTheGameWithScript("pets",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene Pet 5\n"
                                              "wait 1\n"
                                              "measure still 0\n"
                                              "exploration-tab\n"
                                              "measure exploration_feed_drag 1\n"
                                              "wait 1\n"
                                              "sort-mode\n"
                                              "measure sort_drag 2\n"
                                              "wait 2\n"
                                              "open-collection\n"
                                              "wait-scene PetCollection 3\n"
                                              "wait 1\n"
                                              "measure collection_paging 3\n",
                                              RegisterCommands))
        Figures()["failed"];
}

// The second string of each pair must equal a NAME in the script, since the samples are stored
// under it.
const bool figuresRegistered = [] {
    quorbit::bench::RegisterFrameFigures(
        {{"BM_PetStillFrame", "still"},
         {"BM_PetExplorationFeedDragFrame", "exploration_feed_drag"},
         {"BM_PetSortDragFrame", "sort_drag"},
         {"BM_PetCollectionPagingFrame", "collection_paging"}},
        kMeasuredFrames, []() -> const quorbit::bench::FrameFigures& {
            RunTheGameOnce();
            return Figures();
        });
    return true;
}();

// 1000 / 60 is 16.67 ms, so a goal of 0.25 allows about 4.17 ms a frame. The still frame has no
// goal; as the floor it shows what scrolling and dragging add.
const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_PetStillFrame", 1000.0 / 60.0);
    quorbit::bench::CompareWithBudget("BM_PetExplorationFeedDragFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_PetSortDragFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_PetCollectionPagingFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithFloor("BM_PetExplorationFeedDragFrame", "BM_PetStillFrame");
    return true;
}();

}  // namespace

// The library's busiest frames on the software renderer, in the real game run headless
// from its own start-up: the library with the mascot's balloon popping at every few taps,
// the monster collection turning a page every 0.4 s (two pages of 20 icons mid-jump, the
// arrows, the dots, the banner), and the detail turning its pages (the player's avatar among
// them, one page attacking, the panel fading); beside a still frame of the library, and
// against the 16.7 ms of a 60 fps frame (goal: at most 0.25 of it).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/progression/library/LibraryScene.h"
#include "scenes/progression/library/MonsterCollectionScene.h"
#include "scenes/progression/library/MonsterDetailScene.h"

namespace {

using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr int kMeasuredFrames = 240;
// The detail's opening: its load, its show animation, and the avatar page made after it.
constexpr int kOpeningFrames = 60;

std::map<std::string, std::vector<double>>& Figures() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}

void RegisterCommands(engine::ScriptRunner& script) {
    // The tutorial finished and a monster of every kind known on the first two pages,
    // the avatar monster among them.
    script.Register("bench-fixture", 0, [](const Line&, int) {
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        for (const std::int32_t id : {1001001, 1001002, 1002001, 1003001, 3001011})
            for (int i = 0; i < 12; ++i)
                user.IncrementDefeatedMonsterCount(id);
        quorbit::SceneLoader::Instance().TransitionScene("Library");
        return Status::Done;
    });
    script.Register("open-collection", 0, [](const Line&, int) {
        if (auto* model = quorbit::bench::LoadedComponent<quorbit::Library::LibraryModel>())
            model->AddMonsterCollectionScene(
                quorbit::MonsterCollection::MonsterCollectionType::Normal);
        return Status::Done;
    });
    // Opens the detail at the first monster and times the frames of its opening (the load,
    // the blurred capture under it, the show animation).
    script.Register("open-detail", 0, [](const Line&, int frame) {
        static quorbit::bench::FrameLaps laps;
        if (frame == 0) {
            laps = {};
            Figures()["detail_opening"].reserve(kOpeningFrames);
            if (auto* model = quorbit::bench::LoadedComponent<
                    quorbit::MonsterCollection::MonsterCollectionModel>())
                model->ShowMonsterDetail(0, 0);
        }
        if (const auto ms = laps.Lap())
            Figures()["detail_opening"].push_back(*ms);
        return frame >= kOpeningFrames ? Status::Done : Status::Continue;
    });
    // measure NAME MODE: times kMeasuredFrames frames, each from this command's call to
    // the next. MODE: 0 still; 1 a mascot tap every 0.2 s; 2 the collection turning a
    // page every 0.4 s; 3 the detail turning a page every 0.4 s with an attack on each.
    // The paging modes also count the allocations of every frame once each page has been
    // turned to (the collection's first two turns; the detail's whole list, whose avatar
    // page comes last): steady paging allocates nothing.
    script.Register("measure", 2, [](const Line& line, int frame) {
        static quorbit::bench::FrameLaps laps;
        static std::int64_t allocationsBefore = 0;
        static int steadyFrom = 0;
        const int mode = std::stoi(line.args[1]);
        // The benchmark's own records are made before the counted frames: they allocate
        // nothing while they are counted.
        static std::string allocsKey;
        if (frame == 0) {
            laps = {};
            allocsKey.assign(line.args[0]).append(".allocs");
            Figures()[line.args[0]].reserve(kMeasuredFrames);
            Figures()[allocsKey].reserve(kMeasuredFrames);
            steadyFrom = 49;
            if (mode == 3) {
                if (auto* model = quorbit::bench::LoadedComponent<
                        quorbit::MonsterDetailScene::MonsterDetailModel>())
                    steadyFrom = static_cast<int>(model->MonsterIdList().size()) * 24 + 1;
            }
        }
        if (const auto ms = laps.Lap()) {
            Figures()[line.args[0]].push_back(*ms);
            if (mode >= 2 && frame >= steadyFrom)
                Figures()[allocsKey].push_back(
                    static_cast<double>(quorbit::bench::AllocationCount() - allocationsBefore));
        }
        // QUORBIT_BENCH_TRACE_ALLOCATIONS=N: where the first N allocations of the steady
        // frames of each paging come from (the collection's, then the detail's), from
        // exactly what is counted.
        if (mode >= 2 && frame == kMeasuredFrames)
            quorbit::bench::TraceAllocations(0);
        // A turn's own work counts in the frame it starts.
        allocationsBefore = quorbit::bench::AllocationCount();
        if (mode >= 2 && frame == steadyFrom - 1) {
            if (const char* traces = std::getenv("QUORBIT_BENCH_TRACE_ALLOCATIONS"))
                quorbit::bench::TraceAllocations(std::atoi(traces));
        }
        if (mode == 1 && frame % 12 == 0) {
            if (auto* view = quorbit::bench::LoadedComponent<quorbit::Library::LibraryView>())
                view->_charaUi->OnClickCharaButton();
        } else if (mode == 2 && frame % 24 == 0) {
            if (auto* view = quorbit::bench::LoadedComponent<
                    quorbit::MonsterCollection::MonsterCollectionView>())
                view->_scroller->ShowNextIndex();
        } else if (mode == 3 && frame % 24 == 0) {
            if (auto* view = quorbit::bench::LoadedComponent<
                    quorbit::MonsterDetailScene::MonsterDetailView>()) {
                view->_monsterScroller->ShowNextIndex();
                // Kept across turns: the benchmark's own look-up allocates nothing either.
                static std::vector<quorbit::MonsterDetailScene::MonsterDetailScrollerCell*> pages;
                pages.clear();
                view->UiCanvas()->GetObject().GetComponentsInChildren(pages);
                if (!pages.empty())
                    pages.front()->Attack();
            }
        }
        return frame >= kMeasuredFrames ? Status::Done : Status::Continue;
    });
}

void RunTheGameOnce() {
    if (!Figures().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("library",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene Library 5\n"
                                              "wait 1\n"
                                              "measure still 0\n"
                                              "measure mascot_pop 1\n"
                                              "open-collection\n"
                                              "wait-scene MonsterCollection 3\n"
                                              "wait 1\n"
                                              "measure collection_paging 2\n"
                                              "wait 1\n"
                                              "open-detail\n"
                                              "wait-scene MonsterDetail 3\n"
                                              "wait 1\n"
                                              "measure detail_paging 3\n",
                                              RegisterCommands))
        Figures()["failed"];
}

const bool figuresRegistered = [] {
    quorbit::bench::RegisterFrameFigures({{"BM_LibraryStillFrame", "still"},
                                          {"BM_LibraryMascotPopFrame", "mascot_pop"},
                                          {"BM_MonsterCollectionPagingFrame", "collection_paging"},
                                          {"BM_MonsterDetailPagingFrame", "detail_paging"}},
                                         kMeasuredFrames,
                                         []() -> const quorbit::bench::FrameFigures& {
                                             RunTheGameOnce();
                                             return Figures();
                                         });
    // The opening's longest frame.
    quorbit::bench::RegisterP99Figures({{"BM_MonsterDetailOpeningFrameMax", "detail_opening"}},
                                       []() -> const quorbit::bench::FrameFigures& {
                                           RunTheGameOnce();
                                           return Figures();
                                       });
    return true;
}();

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_LibraryStillFrame", 1000.0 / 60.0);
    quorbit::bench::CompareWithBudget("BM_LibraryMascotPopFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_MonsterCollectionPagingFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_MonsterDetailPagingFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithFloor("BM_MonsterCollectionPagingFrame", "BM_LibraryStillFrame");
    return true;
}();

}  // namespace

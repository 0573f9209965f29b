// The exploration and interior screens' busiest frames on the software renderer, in the
// real game run headless from its own start-up: a boosted exploration (four drifting
// layers with their copies, the boost rush, the bobbing icon, the scenery fading in again
// every 0.3 s, three slot buttons counting down and the coin header counting), a finished
// one with its effects, and the interior list of the shipped rows rebuilt on every frame
// by a selection; beside a still frame of the exploration screen, and against the
// 16.7 ms of a 60 fps frame (goals: 0.25 for exploration, 0.5 for the interior; no
// allocation in the steady exploration frames, counted on the game's thread: a slot change's
// saves are written on their own thread while the next frames run). A second interior
// figure rebuilds a list of 64 rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "data/master/MasterData.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/exploration/ExplorationScene.h"
#include "scenes/home/interior/EditInteriorScene.h"

namespace {

using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr int kMeasuredFrames = 240;

std::map<std::string, std::vector<double>>& Figures() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}

std::int64_t Now() {
    return quorbit::ServerTime::Instance().ServerUnixTime();
}

// 64 rows of the interior list: the shipped interiors over and over, the first selected.
const std::vector<quorbit::EditInteriorScene::InteriorListCellData>& SixtyFourRows() {
    static const std::vector<quorbit::EditInteriorScene::InteriorListCellData> rows = [] {
        const std::vector<std::int32_t> ids = quorbit::MasterData::Instance().Interior().Ids();
        std::vector<quorbit::EditInteriorScene::InteriorListCellData> list;
        for (std::size_t i = 0; i < 64; ++i)
            list.push_back({.InteriorId = ids[i % ids.size()],
                            .IsOwned = true,
                            .IsSelected = i == 0,
                            .IsUnconfirmed = i % 5 == 0});
        return list;
    }();
    return rows;
}

void RegisterCommands(engine::ScriptRunner& script) {
    // Three pets out in the three slots, the first boosted, the tutorial and the guide done.
    script.Register("bench-fixture", 0, [](const Line&, int) {
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        user.SetHasShownExplorationAdditionalGuide(true);
        auto& pets = user.PetData();
        const std::int32_t monsters[] = {1001001, 1002001, 1003001};
        for (int i = 0; i < 3; ++i) {
            pets.AddPet(monsters[i]);
            pets.ForceIncubateEgg(i);
        }
        auto& slots = user.ExplorationData();
        for (int i = 0; i < 3; ++i)
            slots.StartExploration(i, *pets.GetPetBySlotIndex(i)->PetId(), Now());
        slots.Slots().Find(0)->Boost(Now());
        slots.SetSelectedSlotIndex(0);
        quorbit::SceneLoader::Instance().TransitionScene("Exploration");
        return Status::Done;
    });
    // The first slot comes back: its end moved to now, the screen told by its tick.
    script.Register("finish-first", 0, [](const Line&, int) {
        auto& slots = quorbit::UserData::Instance().ExplorationData();
        slots.ReleaseSlot(0);
        auto& pets = quorbit::UserData::Instance().PetData();
        slots.Slots().Add(
            0, quorbit::UserExplorationSlotData(*pets.GetPetBySlotIndex(0)->PetId(), Now(), true));
        return Status::Done;
    });
    // The interior screen over the shipped rows.
    script.Register("open-interior", 0, [](const Line&, int) {
        quorbit::SceneLoader::Instance().TransitionScene("EditInterior");
        return Status::Done;
    });
    // measure NAME MODE: times kMeasuredFrames frames, each from this command's call to
    // the next, and counts the allocations of the frames in which the command did nothing
    // itself (the steady frames). MODE: 0 still; 1 exploration with a full report every 18
    // frames (a fade always running) and the header counting; 2 the interior selecting on
    // every frame; 3 the interior's list rebuilt on every frame with 64 rows (the shipped
    // interiors over and over).
    script.Register("measure", 2, [](const Line& line, int frame) {
        static quorbit::bench::FrameLaps laps;
        static std::int64_t allocationsBefore = 0;
        static bool acted = true;
        // The benchmark's own records are made before the counted frames: they allocate
        // nothing while they are counted.
        static std::string allocsKey;
        const std::string& name = line.args[0];
        if (frame == 0) {
            laps = {};
            acted = true;
            allocsKey.assign(name).append(".allocs");
            Figures()[name].reserve(kMeasuredFrames);
            Figures()[allocsKey].reserve(kMeasuredFrames);
        }
        if (const auto ms = laps.Lap()) {
            Figures()[name].push_back(*ms);
            if (!acted)
                Figures()[allocsKey].push_back(static_cast<double>(
                    quorbit::bench::ThreadAllocationCount() - allocationsBefore));
        }
        acted = false;
        const int mode = std::stoi(line.args[1]);
        if (mode == 1 && frame % 18 == 0) {
            if (auto* view =
                    quorbit::bench::LoadedComponent<quorbit::ExplorationScene::ExplorationView>()) {
                auto* model =
                    quorbit::bench::LoadedComponent<quorbit::ExplorationScene::ExplorationModel>();
                const std::int32_t back = model->SelectedSlotIndex() == 0 ? 1 : 0;
                model->ChangeSlotIndex(back);
                model->ChangeSlotIndex(0);
                quorbit::UserData::Instance().ChangeCoinCount(frame % 36 == 0 ? 500 : -500);
                view->ApplyUserResourceWithAnimation();
                acted = true;
            }
        } else if (mode == 2) {
            if (auto* model = quorbit::bench::LoadedComponent<
                    quorbit::EditInteriorScene::EditInteriorModel>())
                model->SelectInterior(0);
            acted = true;
        } else if (mode == 3) {
            if (auto* view =
                    quorbit::bench::LoadedComponent<quorbit::EditInteriorScene::EditInteriorView>())
                view->OnReloadCellData(SixtyFourRows());
            acted = true;
        }
        // QUORBIT_BENCH_TRACE_ALLOCATIONS=N: where up to N allocations of each steady frame
        // of the boosted exploration come from (on any thread).
        if (name == "boosted") {
            if (const char* traces = std::getenv("QUORBIT_BENCH_TRACE_ALLOCATIONS"))
                quorbit::bench::TraceAllocations(acted ? 0 : std::atoi(traces));
        }
        allocationsBefore = quorbit::bench::ThreadAllocationCount();
        return frame >= kMeasuredFrames ? Status::Done : Status::Continue;
    });
}

void RunTheGameOnce() {
    if (!Figures().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("exploration",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene Exploration 5\n"
                                              "wait 1\n"
                                              "measure still 0\n"
                                              "measure boosted 1\n"
                                              "finish-first\n"
                                              "wait 1\n"
                                              "measure finished 1\n"
                                              "open-interior\n"
                                              "wait-scene EditInterior 5\n"
                                              "wait 1\n"
                                              "measure interior_select 2\n"
                                              "measure interior_64_rows 3\n",
                                              RegisterCommands))
        Figures()["failed"];
}

const bool figuresRegistered = [] {
    quorbit::bench::RegisterFrameFigures({{"BM_ExplorationStillFrame", "still"},
                                          {"BM_ExplorationBoostedFrame", "boosted"},
                                          {"BM_ExplorationFinishedFrame", "finished"},
                                          {"BM_InteriorSelectFrame", "interior_select"},
                                          {"BM_Interior64RowsRebuildFrame", "interior_64_rows"}},
                                         kMeasuredFrames,
                                         []() -> const quorbit::bench::FrameFigures& {
                                             RunTheGameOnce();
                                             return Figures();
                                         });
    return true;
}();

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_ExplorationStillFrame", 1000.0 / 60.0);
    quorbit::bench::CompareWithBudget("BM_ExplorationBoostedFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_ExplorationFinishedFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_InteriorSelectFrame", 1000.0 / 60.0, "<= 0.5");
    quorbit::bench::CompareWithBudget("BM_Interior64RowsRebuildFrame", 1000.0 / 60.0, "<= 0.5");
    quorbit::bench::CompareWithFloor("BM_ExplorationBoostedFrame", "BM_ExplorationStillFrame");
    return true;
}();

}  // namespace

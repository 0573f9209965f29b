// The run screen's busiest frames on the software renderer (540x960), in the real game run
// headless from its own start-up, on crafted run records (a pet on floor 1 with a
// long point rush in a lane): the rush held at 20 draws a second (its numbers, count-up,
// shake, pet, background and counters), and the floor wipe mid-fade (soft edge 300) over
// the three lanes scaling back in, beside the same wipe with a hard mask. 60 warm-up and
// 600 measured frames each; p50, p99 and the longest frame against the 16.7 ms of a 60 fps
// frame (goal: p99 at most 0.25 of it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "data/json/JsonReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/challenge/battle/ChallengeBattleView.h"
#include "ui/tutorial/AdditionalTutorial.h"
#include "ui/widgets/UiTransition.h"

namespace {

using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;
// One wipe every kWipeEvery frames (it lasts 1.2 s); the frames of its fade-out and of its
// fade-in (with the lanes growing back) are the figure, the pause between them is not.
constexpr int kWipeEvery = 84;
constexpr int kFadeFrames = 15;
constexpr int kFadeInFrom = 24;

// Floor 1 of a run: a point rush that goes on far longer than the measure, beside two
// fights.
constexpr const char* kRunRecords = R"({
  "point": 0, "high_score": 0, "last_challenged_pet_id": 0,
  "stamina_data": {"origin_time": 0},
  "battle_data": {
    "route_data": {"current_selected_route_node_unique_id": null,
      "floor_node_list": {
        "0": {"node_type": 4, "is_drawable_as_route": true, "monster_data": null, "shop_data": null,
              "point_rush_data": {"level": 3, "continued_count": 900, "has_finished": false}},
        "1": {"node_type": 1, "is_drawable_as_route": true, "monster_data": {"setting_id": 102,
              "hp": 62, "hp_max": 62, "atk": 9, "coin": 177}, "shop_data": null, "point_rush_data": null},
        "2": {"node_type": 1, "is_drawable_as_route": true, "monster_data": {"setting_id": 104,
              "hp": 80, "hp_max": 80, "atk": 9, "coin": 300}, "shop_data": null, "point_rush_data": null},
        "3": {"node_type": 5, "is_drawable_as_route": true, "monster_data": null, "shop_data": null,
              "point_rush_data": null}},
      "displayed_node_key_list": {"1": 0, "2": 1, "3": 2}},
    "bonus_data": {"bonus_list": []},
    "point_in_battle_data": {"gained_challenge_point": 30, "challenge_rush_base_point": 10},
    "challenging_pet_data": {"pet_id": 0, "hp": 100, "enhanced_hp_max_on_recovery_node": 0},
    "progress_data": {"floor": 1}, "gained_challenge_coin": 1000,
    "bonus_shop_item_list_refilled_count": 0}})";

std::map<std::string, std::vector<double>>& Figures() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}

quorbit::ChallengeBattleScene::ChallengeBattleView* RunView(const Line& line) {
    auto& scenes = engine::Runtime::Instance().Scenes();
    for (std::size_t i = scenes.LoadedCount(); i-- > 0;)
        if (auto* view =
                scenes.LoadedAt(i)
                    ->FindRootComponent<quorbit::ChallengeBattleScene::ChallengeBattleView>())
            return view;
    throw engine::ScriptFailure("line " + std::to_string(line.number) +
                                ": the run screen is not loaded");
}

void RegisterCommands(engine::ScriptRunner& script) {
    script.Register("bench-fixture", 0, [](const Line& line, int) {
        using quorbit::AdditionalTutorial;
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        for (std::int32_t type = 2001; type <= 2110; ++type)
            user.AdditionalTutorialData().AddConfirmedTutorial(type);
        quorbit::UserPetData& pets = user.PetData();
        pets.SetPetSlotCount(4);
        pets.AddPet(3001011);
        pets.ForceIncubateEgg(0);
        rapidjson::Document records;
        records.Parse(kRunRecords);
        if (records.HasParseError())
            throw engine::ScriptFailure("line " + std::to_string(line.number) +
                                        ": the crafted run records do not parse");
        quorbit::JsonReader reader;
        reader.ReadRecordFields(records, user.ChallengeData());
        quorbit::SceneLoader::Instance().TransitionScene("ChallengeTop");
        return Status::Done;
    });
    // hard-mask: the wipe's mask loses its soft edge.
    script.Register("hard-mask", 0, [](const Line& line, int) {
        RunView(line)->_uiTransition->SetSoftness(0);
        return Status::Done;
    });
    // measure NAME MODE: times every frame from this command's call to the next, the first
    // kWarmUpFrames left out. MODE 0: the frames as they come (a rush held); 1: a wipe every
    // kWipeEvery frames, only its fading frames counted.
    script.Register("measure", 2, [](const Line& line, int frame) {
        static Clock::time_point last;
        static int counted = 0;
        static int seen = 0;
        const Clock::time_point now = Clock::now();
        const bool wipes = line.args[1] == "1";
        if (frame == 0) {
            counted = 0;
            seen = 0;
        }
        if (frame > 0) {
            const int inCycle = (frame - 1) % kWipeEvery;
            const bool fading = inCycle < kFadeFrames ||
                                (inCycle >= kFadeInFrom && inCycle < kFadeInFrom + kFadeFrames);
            if (!wipes || fading) {
                if (++seen > kWarmUpFrames) {
                    Figures()[line.args[0]].push_back(
                        std::chrono::duration<double, std::milli>(now - last).count());
                    ++counted;
                }
            }
        }
        if (wipes && frame % kWipeEvery == 0 && counted < kMeasuredFrames)
            RunView(line)->ApplyFloor(1 + (frame / kWipeEvery) % 2, true);
        last = Clock::now();
        return counted >= kMeasuredFrames ? Status::Done : Status::Continue;
    });
}

void RunTheGameOnce() {
    if (!Figures().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("challenge-run",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene ChallengeTop 5\n"
                                              "wait 0.6\n"
                                              "tap-button TransitionToChallengeBattleButton\n"
                                              "wait-scene ChallengeBattle 5\n"
                                              "wait 1.0\n"
                                              "expect-situation lane\n"
                                              "measure wipe_soft 1\n"
                                              "wait 1.5\n"
                                              "hard-mask\n"
                                              "measure wipe_hard 1\n"
                                              "wait 1.5\n"
                                              "expect-situation lane\n"
                                              "tap-lane PointRush\n"
                                              "wait 1.0\n"
                                              "expect-situation rush\n"
                                              "hold-button DrawButton\n"
                                              "wait 3.5\n"
                                              "measure rush 0\n"
                                              "release\n",
                                              RegisterCommands))
        Figures()["failed"];
}

// Each figure's iteration time is its p99 frame, so that the ratio printed after the run
// is the goal's; p50 and the longest frame are counters beside it.
void Report(benchmark::State& state, const std::string& figure) {
    RunTheGameOnce();
    std::vector<double> frames = Figures()[figure];
    for (auto _ : state) {
        if (Figures().count("failed") || frames.empty()) {
            state.SkipWithError("the game's run failed");
            return;
        }
        std::sort(frames.begin(), frames.end());
        const auto at = [&](double q) {
            return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))];
        };
        state.SetIterationTime(at(0.99) / 1000.0);
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = frames.back();
        state.counters["frames"] = static_cast<double>(frames.size());
    }
}

void BM_ChallengeRushAt20DrawsFrameP99(benchmark::State& state) {
    Report(state, "rush");
}
void BM_ChallengeWipeSoftEdgeFrameP99(benchmark::State& state) {
    Report(state, "wipe_soft");
}
void BM_ChallengeWipeHardMaskFrameP99(benchmark::State& state) {
    Report(state, "wipe_hard");
}
BENCHMARK(BM_ChallengeRushAt20DrawsFrameP99)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_ChallengeWipeSoftEdgeFrameP99)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_ChallengeWipeHardMaskFrameP99)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

const bool registered = [] {
    const double frame = 1000.0 / 60.0;
    quorbit::bench::CompareWithBudget("BM_ChallengeRushAt20DrawsFrameP99", frame, "p99 <= 0.25");
    quorbit::bench::CompareWithBudget("BM_ChallengeWipeSoftEdgeFrameP99", frame, "p99 <= 0.25");
    quorbit::bench::CompareWithBudget("BM_ChallengeWipeHardMaskFrameP99", frame, "p99 <= 0.25");
    quorbit::bench::CompareWithFloor("BM_ChallengeWipeSoftEdgeFrameP99",
                                     "BM_ChallengeWipeHardMaskFrameP99");
    return true;
}();

}  // namespace

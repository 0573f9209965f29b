// The challenge hub's busiest frames on the software renderer, in the real game run headless
// from its own start-up, for a returning player with two pets, points to trade and ability
// points to spend: the hub's status updated on every frame under the open trade shop (as
// its 0.1 s timer does), and the frames that rebuild the ability shop's list of 13 rows
// (as after a purchase), one every 4 frames. p50, p99 and the longest frame against the 16.7 ms of
// a 60 fps frame (goal: p99 at most 0.25 of it).
#include <benchmark/benchmark.h>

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
#include "scenes/challenge/ability_shop/ChallengeAbilityShopModel.h"
#include "scenes/challenge/top/ChallengeTopModel.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace {

using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr int kMeasuredFrames = 240;
// A rebuild every 4 frames; only the frames that draw a rebuild are the figure.
constexpr int kRebuildEvery = 4;

quorbit::bench::FrameFigures& Run() {
    static quorbit::bench::FrameFigures figures;
    return figures;
}

// Times the frames of the command into the figure (every frame, or the frames after each
// kRebuildEvery-th step); step runs before the frame is updated and drawn, and its own
// time counts in that frame.
template <class Step>
engine::ScriptRunner::Handler Measure(const std::string& figure, bool onlyRebuilds, Step step) {
    return [figure, onlyRebuilds, step](const Line& line, int frame) {
        static Clock::time_point last;
        const Clock::time_point now = Clock::now();
        if (frame > 0 && (!onlyRebuilds || (frame - 1) % kRebuildEvery == 0))
            Run()[figure].push_back(std::chrono::duration<double, std::milli>(now - last).count());
        // The step's own work (the status update, the rebuild) counts in its frame.
        last = now;
        step(line, frame);
        return frame >= kMeasuredFrames ? Status::Done : Status::Continue;
    };
}

void RegisterCommands(engine::ScriptRunner& script) {
    script.Register("bench-fixture", 0, [](const Line&, int) {
        using quorbit::AdditionalTutorial;
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        for (const auto type : {AdditionalTutorial::Type::ChallengeTop,
                                AdditionalTutorial::Type::ChallengeAbilityShop})
            user.AdditionalTutorialData().AddConfirmedTutorial(static_cast<std::int32_t>(type));
        quorbit::UserPetData& pets = user.PetData();
        pets.SetPetSlotCount(4);
        pets.AddPet(1001001);
        pets.ForceIncubateEgg(0);
        pets.AddPet(3001011);
        pets.ForceIncubateEgg(1);
        user.ChallengeData().ChangePoint(640);
        user.ChallengeData().AbilityData().ChangePoint(12);
        quorbit::SceneLoader::Instance().TransitionScene("ChallengeTop");
        return Status::Done;
    });
    script.Register(
        "measure-status", 0, Measure("status", false, [](const Line& line, int) {
            auto* hub =
                quorbit::bench::LoadedComponent<quorbit::ChallengeTopScene::ChallengeTopModel>();
            if (!hub)
                throw engine::ScriptFailure("measure-status (line " + std::to_string(line.number) +
                                            "): the hub is not loaded");
            hub->UpdateCurrentStatus();
        }));
    script.Register("measure-ability-rebuild", 0,
                    Measure("ability_rebuild", true, [](const Line& line, int frame) {
                        auto* shop = quorbit::bench::LoadedComponent<
                            quorbit::ChallengeAbilityShopScene::ChallengeAbilityShopModel>();
                        if (!shop)
                            throw engine::ScriptFailure("measure-ability-rebuild (line " +
                                                        std::to_string(line.number) +
                                                        "): the ability shop is not open");
                        if (frame % kRebuildEvery == 0)
                            shop->InitList();
                    }));
}

void RunTheGameOnce() {
    if (!Run().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("challenge-hub",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene ChallengeTop 5\n"
                                              "wait 1\n"
                                              "tap-button AddChallengeTradeShopSceneButton\n"
                                              "wait-scene ChallengeTradeShop 3\n"
                                              "wait 0.8\n"
                                              "measure-status\n"
                                              "back\n"
                                              "wait-scene ChallengeTop 3\n"
                                              "tap-button AddAbilityShopSceneButton\n"
                                              "wait-scene ChallengeAbilityShop 3\n"
                                              "wait 0.8\n"
                                              "measure-ability-rebuild\n",
                                              RegisterCommands))
        Run()["failed"];
}

const bool figuresRegistered = [] {
    quorbit::bench::RegisterP99Figures({{"BM_HubStatusUnderTradeShopFrameP99", "status"},
                                        {"BM_AbilityShopRebuildFrameP99", "ability_rebuild"}},
                                       []() -> const quorbit::bench::FrameFigures& {
                                           RunTheGameOnce();
                                           return Run();
                                       });
    return true;
}();

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_HubStatusUnderTradeShopFrameP99", 1000.0 / 60.0,
                                      "p99 <= 0.25");
    quorbit::bench::CompareWithBudget("BM_AbilityShopRebuildFrameP99", 1000.0 / 60.0,
                                      "p99 <= 0.25");
    return true;
}();

}  // namespace

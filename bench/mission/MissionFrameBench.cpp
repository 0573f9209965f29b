// The mission popup's busiest frames on the software renderer, in the real game run headless
// from its own start-up: the Total tab scrolled back and forth around its middle while,
// every 90 frames, a popup of 30 obtained rewards opens with its blur over it (and closes
// 45 frames later), Home's resource header counts up to new totals and a mission banner
// plays. p50, p99 and the
// longest frame against the 16.7 ms of a 60 fps frame (goal: p99 at most 0.25 of it),
// beside the still popup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "engine/list/Scroller.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/records/MissionNotificationData.h"
#include "player/reward/GlobalRewardData.h"
#include "scenes/home/home/HomeScene.h"
#include "scenes/progression/mission/MissionScene.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/RewardListPopup.h"
#include "ui/reward/UserResourceUi.h"

namespace {

using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

int FromEnvironment(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

constexpr int kStillFrames = 240;
// A cycle's frames and the cycles measured; QUORBIT_BENCH_CYCLE and QUORBIT_BENCH_CYCLES set
// others (a longer run, to profile).
const int kBusyCycle = FromEnvironment("QUORBIT_BENCH_CYCLE", 90);
const int kBusyCycles = FromEnvironment("QUORBIT_BENCH_CYCLES", 6);

quorbit::bench::FrameFigures& Run() {
    static quorbit::bench::FrameFigures figures;
    return figures;
}

// Thirty rewards of every kind the missions pay, as receive-all shows them.
std::vector<quorbit::GlobalRewardData> ThirtyRewards() {
    using quorbit::GlobalRewardType;
    std::vector<quorbit::GlobalRewardData> rewards;
    for (int i = 0; i < 30; ++i) {
        switch (i % 3) {
            case 0:
                rewards.emplace_back(GlobalRewardType::Coin, 0, 100 + i);
                break;
            case 1:
                rewards.emplace_back(GlobalRewardType::Gem, 0, 5 + i);
                break;
            default:
                rewards.emplace_back(GlobalRewardType::Item, 40001, 1);
                break;
        }
    }
    return rewards;
}

void RegisterCommands(engine::ScriptRunner& script) {
    script.Register("bench-fixture", 0, [](const Line&, int) {
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        quorbit::SceneLoader::Instance().TransitionScene("Home");
        return Status::Done;
    });
    script.Register("measure-still", 0, [](const Line&, int frame) {
        static Clock::time_point last;
        const Clock::time_point now = Clock::now();
        if (frame > 0)
            Run()["still"].push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = Clock::now();
        return frame >= kStillFrames ? Status::Done : Status::Continue;
    });
    script.Register("measure-busy", 0, [](const Line& line, int frame) {
        static Clock::time_point last;
        static quorbit::RewardListPopup* popup = nullptr;
        const Clock::time_point now = Clock::now();
        if (frame > 0)
            Run()["busy"].push_back(std::chrono::duration<double, std::milli>(now - last).count());
        // What the command does itself (the scroll, the popup, the counting, the banner)
        // counts in the frame it starts.
        last = now;
        auto* view = quorbit::bench::LoadedComponent<quorbit::MissionScene::MissionView>();
        if (!view)
            throw engine::ScriptFailure("measure-busy (line " + std::to_string(line.number) +
                                        "): the mission popup is not open");
        engine::Scroller& list = *view->_missionListScroller;
        const float phase = static_cast<float>(frame % kBusyCycle) / kBusyCycle;
        list.SetScrollPositionImmediately(list.ScrollSize() *
                                          (0.5f + 0.25f * std::sin(phase * 6.2831853f)));
        if (frame >= kBusyCycle * kBusyCycles) {
            if (popup)
                popup->RunOkPath();
            popup = nullptr;
            return Status::Done;
        }
        // The popup is opened and closed inside the frame's update, as a tap or a server's
        // answer opens and closes it (a popup's animation then starts on the next frame);
        // it is closed half way, so that half of each cycle scrolls the list alone.
        auto& tasks = engine::Runtime::Instance().Tasks();
        if (frame % kBusyCycle == kBusyCycle / 2 && popup) {
            tasks.Post([] {
                popup->RunOkPath();
                popup = nullptr;
            });
        }
        if (frame % kBusyCycle == 0) {
            tasks.Post([] {
                popup = quorbit::FrontCanvas::OpenObtainedRewardPopup(ThirtyRewards());
                quorbit::UserData& user = quorbit::UserData::Instance();
                user.ChangeCoinCount(12345);
                if (auto* home = quorbit::bench::LoadedComponent<quorbit::HomeScene::HomeView>())
                    if (home->_userResourceUi)
                        home->_userResourceUi->ApplyWithAnimation();
                quorbit::FrontCanvas::EnqueueMissionProgressNotifications(
                    {quorbit::MissionNotificationData(1001), quorbit::MissionNotificationData(1002)});
            });
        }
        return Status::Continue;
    });
}

void RunTheGameOnce() {
    if (!Run().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("mission",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene Home 5\n"
                                              "wait 1.0\n"
                                              "tap-button AddMissionSceneButton\n"
                                              "wait-scene Mission 5\n"
                                              "tap-button TotalListTabButton\n"
                                              "wait 0.8\n"
                                              "measure-still\n"
                                              "measure-busy\n",
                                              RegisterCommands))
        Run()["failed"];
}

const bool figuresRegistered = [] {
    quorbit::bench::RegisterP99Figures(
        {{"BM_MissionStillFrameP99", "still"}, {"BM_MissionBusyFrameP99", "busy"}},
        []() -> const quorbit::bench::FrameFigures& {
            RunTheGameOnce();
            return Run();
        });
    return true;
}();

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_MissionStillFrameP99", 1000.0 / 60.0);
    quorbit::bench::CompareWithBudget("BM_MissionBusyFrameP99", 1000.0 / 60.0, "p99 <= 0.25");
    quorbit::bench::CompareWithFloor("BM_MissionBusyFrameP99", "BM_MissionStillFrameP99");
    return true;
}();

}  // namespace

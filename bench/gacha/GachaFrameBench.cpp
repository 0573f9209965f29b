// The gacha's busiest frames on the software renderer, in the real game run headless from
// its own start-up: the gacha screen's steady frame (the showcase figure drawn off screen
// in its four equipment pieces every frame, the arrows moving, the showcase fading from one
// avatar to the next, the header), the frames of the top draw animation "gacha_3" (rays,
// star, bubbles) over the dimmed screen, and the opening frame of the rate list, which
// builds all its cells at once. Beside a still frame of the lab, against the 16.7 ms of a
// 60 fps frame (goals: p99 at most 0.25 of it for the screen and the animation, the rate
// list's opening frame within one frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "core/Constant.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/gacha/GachaResultData.h"
#include "scenes/gacha/GachaAnimationScene.h"
#include "scenes/gacha/GachaModel.h"
#include "scenes/gacha/GachaRateDetailScene.h"

namespace {

using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;
using quorbit::bench::FrameFigures;

constexpr int kMeasuredFrames = 240;
constexpr int kDraws = 3;
constexpr int kRateOpenings = 8;
// Frames after the rate list is on top that still count as its opening.
constexpr int kOpeningTail = 3;
constexpr std::int32_t kGachaEventId = 1;

FrameFigures& Run() {
    static FrameFigures figures;
    return figures;
}

quorbit::GachaScene::GachaModel& Gacha(const Line& line) {
    auto* model = quorbit::bench::LoadedComponent<quorbit::GachaScene::GachaModel>();
    if (!model)
        throw engine::ScriptFailure(line.command + " (line " + std::to_string(line.number) +
                                    "): the gacha is not loaded");
    return *model;
}

void RegisterCommands(engine::ScriptRunner& script) {
    // The tutorial and the gacha's tips seen, gems for the header; the lab first.
    script.Register("bench-fixture", 0, [](const Line&, int) {
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        user.SetHasShownGachaAdditionalGuide(true);
        user.ChangeGemCount(3000 - user.Gem());
        quorbit::SceneLoader::Instance().TransitionScene("LabTop");
        return Status::Done;
    });
    script.Register("open-gacha", 0, [](const Line&, int) {
        quorbit::SceneLoader::Instance().TransitionScene(
            quorbit::GachaScene::GachaModel::SceneName, [](quorbit::Model& loaded) {
                if (auto* model = dynamic_cast<quorbit::GachaScene::GachaModel*>(&loaded))
                    model->InitInfo(kGachaEventId);
            });
        return Status::Done;
    });
    // measure NAME: kMeasuredFrames frames of whatever is on screen.
    script.Register("measure", 1, [](const Line& line, int frame) {
        static quorbit::bench::FrameLaps laps;
        if (frame == 0)
            laps = {};
        if (const auto ms = laps.Lap())
            Run()[line.args[0]].push_back(*ms);
        return frame >= kMeasuredFrames ? Status::Done : Status::Continue;
    });
    // measure-draw: the draw animation of a top-rarity reward from the shown event, timed
    // on the frames its machine plays; the card's button closes it at the end.
    script.Register("measure-draw", 0, [](const Line& line, int frame) {
        using quorbit::GachaAnimationScene::GachaAnimationModel;
        using quorbit::GachaAnimationScene::GachaAnimationView;
        static quorbit::bench::FrameLaps laps;
        if (frame == 0) {
            laps = {};
            laps.Lap();
            std::optional<quorbit::GachaResultData> result;
            for (const auto& row : Gacha(line).RewardSettingList()) {
                if (row.displayed_rarity == quorbit::Constant::Gacha::RewardRarityMax) {
                    result.emplace(row.displayed_rarity, row,
                                   quorbit::GlobalRewardData(
                                       static_cast<quorbit::GlobalRewardType>(row.reward_type),
                                       row.reward_id, row.count));
                    break;
                }
            }
            if (!result)
                throw engine::ScriptFailure("measure-draw: the event has no top-rarity reward");
            quorbit::SceneLoader::Instance().AddScene(
                GachaAnimationModel::SceneName, [result = *result](quorbit::Model& loaded) {
                    if (auto* model = dynamic_cast<GachaAnimationModel*>(&loaded))
                        model->InitInfo(result, std::nullopt);
                });
            return Status::Continue;
        }
        const std::optional<double> ms = laps.Lap();
        auto* view = quorbit::bench::LoadedComponent<GachaAnimationView>();
        if (!view) {
            if (frame > 600)
                throw engine::ScriptFailure("measure-draw: the animation never loaded");
            return Status::Continue;
        }
        if (view->_animationSkeleton->GetObject().ActiveSelf() && ms)
            Run()["draw_machine"].push_back(*ms);
        if (view->_resultUi->IsShown()) {
            quorbit::bench::LoadedComponent<GachaAnimationModel>()->OnClickTransitionToNextButton();
            return Status::Done;
        }
        if (frame > 1200)
            throw engine::ScriptFailure("measure-draw: the card never showed");
        return Status::Continue;
    });
    // measure-rate-open: opens the rate list and keeps its longest frame from the tap to a
    // few frames after the list is on top (the frame that builds its cells).
    script.Register("measure-rate-open", 0, [](const Line& line, int frame) {
        using quorbit::GachaRateDetailScene::GachaRateDetailView;
        static quorbit::bench::FrameLaps laps;
        static double longest = 0;
        static int framesOnTop = 0;
        if (frame == 0) {
            laps = {};
            laps.Lap();
            longest = 0;
            framesOnTop = 0;
            Gacha(line).OpenRateDetail();
            return Status::Continue;
        }
        longest = std::max(longest, laps.Lap().value_or(0));
        engine::Scene* top = engine::Runtime::Instance().Scenes().Top();
        if (top && top->FindRootComponent<GachaRateDetailView>() &&
            !quorbit::SceneLoader::Instance().IsBusy() && ++framesOnTop > kOpeningTail) {
            Run()["rate_open"].push_back(longest);
            return Status::Done;
        }
        if (frame > 600)
            throw engine::ScriptFailure("measure-rate-open: the rate list never opened");
        return Status::Continue;
    });
}

std::string Script() {
    std::string script =
        "expect-scene Title\n"
        "bench-fixture\n"
        "wait-scene LabTop 5\n"
        "wait 1\n"
        "measure lab_still\n"
        "open-gacha\n"
        "wait-scene Gacha 5\n"
        "wait 1\n"
        "measure steady\n";
    for (int i = 0; i < kDraws; ++i)
        script += "measure-draw\nwait-scene Gacha 5\nwait 0.5\n";
    for (int i = 0; i < kRateOpenings; ++i)
        script += "measure-rate-open\nwait 0.5\nback\nwait-scene Gacha 3\nwait 0.3\n";
    return script;
}

void RunTheGameOnce() {
    if (!Run().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("gacha", Script(), RegisterCommands))
        Run()["failed"];
}

const bool figuresRegistered = [] {
    quorbit::bench::RegisterP99Figures({{"BM_LabStillFrameP99", "lab_still"},
                                        {"BM_GachaSteadyFrameP99", "steady"},
                                        {"BM_GachaDrawAnimationFrameP99", "draw_machine"},
                                        {"BM_GachaRateDetailOpeningFrameP99", "rate_open"}},
                                       []() -> const FrameFigures& {
                                           RunTheGameOnce();
                                           return Run();
                                       });
    return true;
}();

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_LabStillFrameP99", 1000.0 / 60.0);
    quorbit::bench::CompareWithBudget("BM_GachaSteadyFrameP99", 1000.0 / 60.0, "p99 <= 0.25");
    quorbit::bench::CompareWithBudget("BM_GachaDrawAnimationFrameP99", 1000.0 / 60.0,
                                      "p99 <= 0.25");
    quorbit::bench::CompareWithBudget("BM_GachaRateDetailOpeningFrameP99", 1000.0 / 60.0, "<= 1");
    quorbit::bench::CompareWithFloor("BM_GachaSteadyFrameP99", "BM_LabStillFrameP99");
    quorbit::bench::CompareWithFloor("BM_GachaDrawAnimationFrameP99", "BM_LabStillFrameP99");
    return true;
}();

}  // namespace

// The equipment screen's busiest frames on the software renderer, in the real game run
// headless from its own start-up: the list of all 28 weapons scrolling under the avatar
// and the brought pet, then the enhancement popup opened over the blurred screen; beside a
// still frame of the same screen (the avatar and pet still animate), and against the
// 16.7 ms of a 60 fps frame (goal: at most 0.25 of it).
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
#include "data/master/MasterData.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/pet/UserPetData.h"
#include "scenes/equipment/EquipmentScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr int kMeasuredFrames = 240;

// Frame times in milliseconds per figure, filled by one run of the game.
std::map<std::string, std::vector<double>>& Figures() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}

quorbit::EquipmentScene::EquipmentView* TopEquipmentView() {
    for (std::size_t i = engine::Runtime::Instance().Scenes().LoadedCount(); i-- > 0;) {
        if (auto* view = engine::Runtime::Instance()
                             .Scenes()
                             .LoadedAt(i)
                             ->FindRootComponent<quorbit::EquipmentScene::EquipmentView>())
            return view;
    }
    return nullptr;
}

void RegisterCommands(engine::ScriptRunner& script) {
    // Every weapon owned, the tutorial finished, a pet brought.
    script.Register("bench-fixture", 0, [](const Line&, int) {
        // The game clock, as a login sets it.
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        for (const auto& [id, row] : quorbit::MasterData::Instance().Equipment()) {
            if (id / 10000 == 2 && !user.EquipmentData().HasEquipment(id))
                user.EquipmentData().AddOrUpdateEquipment(
                    quorbit::NewEquipmentData(id, 10, 0, 90, {}));
        }
        quorbit::UserPetData& pets = user.PetData();
        pets.AddPet(1001001);
        pets.ForceIncubateEgg(0);
        pets.BringPet(0);
        quorbit::SceneLoader::Instance().TransitionScene("Equipment");
        return Status::Done;
    });
    script.Register("open-enhancement", 0, [](const Line&, int) {
        engine::Scene* top = engine::Runtime::Instance().Scenes().Top();
        auto* model =
            top ? top->FindRootComponent<quorbit::EquipmentScene::EquipmentModel>() : nullptr;
        if (!model)
            throw engine::ScriptFailure("open-enhancement: the equipment screen is not on top");
        model->AddEnhancementScene(1);
        return Status::Done;
    });
    // measure NAME SCROLL: times kMeasuredFrames frames, each from this command's call to
    // the next (update, draw and present of one frame); with SCROLL 1 the list moves all
    // the time, down and up again.
    script.Register("measure", 2, [](const Line& line, int frame) {
        static Clock::time_point last;
        const Clock::time_point now = Clock::now();
        if (frame > 0)
            Figures()[line.args[0]].push_back(
                std::chrono::duration<double, std::milli>(now - last).count());
        if (line.args[1] == "1") {
            if (auto* view = TopEquipmentView()) {
                engine::Scroller& list = view->ListScroller();
                const float phase = static_cast<float>(frame % 120) / 120.0f;
                list.SetScrollPositionImmediately(list.ScrollSize() *
                                                  (0.5f - 0.5f * std::cos(phase * 6.2831853f)));
            }
        }
        last = Clock::now();
        return frame >= kMeasuredFrames ? Status::Done : Status::Continue;
    });
}

void RunTheGameOnce() {
    if (!Figures().empty())
        return;
    if (!quorbit::bench::RunTheGameWithScript("equipment",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene Equipment 5\n"
                                              "wait 1\n"
                                              "measure still 0\n"
                                              "measure list_scrolling 1\n"
                                              "open-enhancement\n"
                                              "wait-scene Enhancement 3\n"
                                              "wait 1\n"
                                              "measure popup_over_blur 0\n",
                                              RegisterCommands))
        Figures()["failed"];
}

const bool figuresRegistered = [] {
    quorbit::bench::RegisterFrameFigures({{"BM_EquipmentStillFrame", "still"},
                                          {"BM_EquipmentListScrollingFrame", "list_scrolling"},
                                          {"BM_EnhancementPopupOverBlurFrame", "popup_over_blur"}},
                                         kMeasuredFrames,
                                         []() -> const quorbit::bench::FrameFigures& {
                                             RunTheGameOnce();
                                             return Figures();
                                         });
    return true;
}();

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_EquipmentStillFrame", 1000.0 / 60.0);
    quorbit::bench::CompareWithBudget("BM_EquipmentListScrollingFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithBudget("BM_EnhancementPopupOverBlurFrame", 1000.0 / 60.0, "<= 0.25");
    quorbit::bench::CompareWithFloor("BM_EnhancementPopupOverBlurFrame", "BM_EquipmentStillFrame");
    return true;
}();

}  // namespace

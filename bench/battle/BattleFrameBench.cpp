// The busiest frame of the battle screen in the game itself (headless, software
// renderer, 540x960): the infinite trial's tinted background with its ten wave marks and
// score, the avatar with a brought pet sliding, the monster at 1.2, the water, holy, fire
// and both level-up clips, twelve six-digit numbers, the balloon, both HP trails, a
// dropped item, a used item, the "-3" of the tickets, a toast and the open item panel,
// kept alive by re-issuing crafted records. 60 frames warm up, then 600 are timed; p50,
// p99 and the longest frame are set against the 16.7 ms of a 60 fps frame (goal: p99 at
// most 0.25 of it), beside a still frame of the same screen. The background's tint is
// made once. Every allocation is counted: the frames between bursts (steady frames) and
// the frames of a burst (where the numbers, clips and texts are copied from their
// templates) each print their allocations per frame.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "engine/sdl/Application.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/SceneCatalog.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/view/BattleView.h"
#include "ui/util/SpriteUtil.h"

// The replaced operator new and delete below pair malloc with free. Once GCC inlines them into
// the static initialisers it takes the free for one of the standard new and warns, wrongly.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// Every allocation of the process, counted by the replaced operator new below.
std::atomic<std::uint64_t> g_allocations{0};
// QUORBIT_BENCH_TRACE_ALLOCATIONS=N prints where the first N allocations of steady frames
// come from (addresses within the binary, for addr2line -f -C -e).
std::atomic<int> g_tracesLeft{0};
std::atomic<bool> g_tracing{false};
thread_local bool t_inTrace = false;

void TraceAllocation() {
    if (!g_tracing.load(std::memory_order_relaxed) || t_inTrace ||
        g_tracesLeft.fetch_sub(1, std::memory_order_relaxed) <= 0)
        return;
    t_inTrace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char kLine[] = "--- allocation in a steady frame\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
}

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quorbit::BattleScene::BattleModel;
using quorbit::BattleScene::BattleView;

constexpr int kWarmUp = 60;
constexpr int kTimed = 600;
constexpr std::int32_t kStage = 3001;

struct Run {
    std::vector<double> frames;  // seconds
    // Allocations of the timed frames: those that began with a burst, and the others.
    std::uint64_t burstAllocations = 0, steadyAllocations = 0;
    int burstFrames = 0, steadyFrames = 0;
    std::size_t tintsBefore = 0;
    std::size_t tintsAfter = 0;
    // Frames drawn (whole or in part) and the pixels drawn, over the timed frames.
    std::int64_t drawn = 0, drawnInPart = 0, drawnPixels = 0;
    std::string error;
};

BattleView* TopBattleView() {
    engine::Scene* top = quorbit::SceneLoader::CurrentScene();
    return top ? top->FindRootComponent<BattleView>() : nullptr;
}

// One burst of everything the screen can show at once, from crafted records.
void Burst(BattleView& view, int n) {
    using namespace quorbit::BattleScene;
    const AttackResultData exchange{{false, std::int64_t{123456}, std::int64_t{234567}},
                                    {1, std::int64_t{345678}, 300000, std::int64_t{45678}},
                                    std::int32_t{456789},
                                    true,
                                    true,
                                    900000,
                                    899999,
                                    500000,
                                    999999};
    view.PlayerUi->OnFinishAttack(exchange);
    view.MonsterUi->OnFinishAttack(exchange);
    // Twelve numbers in all: four above, eight more copies of the templates.
    for (int i = 0; i < 4; ++i) {
        PlayNumberCopy(*view.PlayerUi->_playerDamageText, std::to_string(100000 + i * 1111),
                       engine::Color::White(), {static_cast<float>(i * 12), 0});
        PlayNumberCopy(*view.MonsterUi->_baseDamageText, std::to_string(200000 + i * 2222),
                       engine::Color::White(), {0, static_cast<float>(i * 10)});
    }
    view.PlayerUi->OnLevelUp();
    view.MonsterUi->OnLevelUp();
    view.MonsterUi->ShowDroppedItem(10001);
    view.ItemUi->OnUseItem({0, 10001, 30, 899999});
    view.InputUi->OnConsumeAutoAttackItem(3);
    view._messageUiSpawner->ShowMessage(
        quorbit::LocalizedString::Instance().Get("battle_already_hp_full"));
    // The avatar and the monster slide to and fro (no callbacks: the model stays waiting).
    const bool out = n % 2 == 0;
    view.PlayerUi->MovePlayerSkeleton(
        0.2f,
        out ? *view.PlayerUi->_playerSkeletonAttackPoint : *view.PlayerUi->_playerSkeletonWaitPoint,
        {});
    if (out)
        view.MonsterUi->MoveToAttackPos();
    else
        view.MonsterUi->MoveToWaitPos();
}

Run RunBattle(bool busy) {
    Run run;
    run.frames.reserve(kTimed);  // the benchmark's own list allocates no frame
    if (const char* traces = std::getenv("QUORBIT_BENCH_TRACE_ALLOCATIONS")) {
        void* warm[1];
        backtrace(warm, 1);  // loads what backtrace needs before any frame is traced
        g_tracesLeft.store(std::atoi(traces));
    }
    const fs::path folder =
        fs::temp_directory_path() / ("quorbit-bench-battle-" + std::to_string(busy));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path script = folder / "bench.script";
    std::ofstream(script) << "bench-battle\n";

    engine::AppOptions options;
    options.headless = true;
    options.dataFolder = folder.string();
    options.scriptPath = script.string();
    engine::AppHooks hooks;
    hooks.beforeFirstScene = [] {
        quorbit::SceneCatalog::RegisterAll();
        quorbit::AppDelegate::OnInitializeBeforeSceneLoad();
    };
    hooks.firstScene = "Title";
    hooks.afterFirstScene = [] { quorbit::AppDelegate::OnInitializeAfterSceneLoad(); };
    hooks.registerScriptCommands = [&run, busy](engine::ScriptRunner& runner) {
        runner.Register(
            "bench-battle", 0,
            [&run, busy, opened = false, frame = 0, last = Clock::now(),
             lastAllocations = std::uint64_t{0},
             lastWasBurst = false](const engine::ScriptRunner::Line&, int) mutable {
                using Status = engine::ScriptRunner::Status;
                if (!opened) {
                    opened = true;
                    quorbit::ServerTime::Instance().SetServerTime(1767225600);
                    quorbit::UserData& user = quorbit::UserData::Instance();
                    user.InitIfNeeded();
                    user.SetHasFinishedInitialTutorial(true);
                    user.PetData().AddPet(1001001);
                    user.PetData().SetBringingPetIndex(0);
                    quorbit::SceneLoader::Instance().TransitionScene(
                        "Battle", [](quorbit::Model& model) {
                            dynamic_cast<BattleModel&>(model).InitStageInfo(kStage);
                        });
                    return Status::Continue;
                }
                BattleView* view = TopBattleView();
                if (!view || quorbit::SceneLoader::Instance().IsBusy())
                    return Status::Continue;
                const auto now = Clock::now();
                // The allocations since this command's last call: the last frame's.
                const std::uint64_t allocations = g_allocations.load();
                if (frame > kWarmUp) {
                    if (lastWasBurst) {
                        run.burstAllocations += allocations - lastAllocations;
                        ++run.burstFrames;
                    } else {
                        run.steadyAllocations += allocations - lastAllocations;
                        ++run.steadyFrames;
                    }
                }
                if (frame == 0)
                    view->SetItemUiVisibility(true);
                lastWasBurst = busy && frame % 40 == 0;
                g_tracing.store(frame > kWarmUp && !lastWasBurst, std::memory_order_relaxed);
                if (lastWasBurst)
                    Burst(*view, frame / 40);
                lastAllocations = allocations;
                engine::Application* app = engine::Application::Current();
                if (frame == kWarmUp) {
                    run.tintsBefore = quorbit::SpriteUtil::CachedCount();
                    run.drawn = -app->DrawnFrames();
                    run.drawnInPart = -app->FramesDrawnInPart();
                    run.drawnPixels = -app->DrawnPixels();
                }
                if (frame > kWarmUp)
                    run.frames.push_back(std::chrono::duration<double>(now - last).count());
                last = now;
                if (++frame <= kWarmUp + kTimed)
                    return Status::Continue;
                g_tracing.store(false, std::memory_order_relaxed);
                run.tintsAfter = quorbit::SpriteUtil::CachedCount();
                run.drawn += app->DrawnFrames();
                run.drawnInPart += app->FramesDrawnInPart();
                run.drawnPixels += app->DrawnPixels();
                app->RequestExit(0, "");
                return Status::Done;
            });
    };
    engine::Log::SetEchoToStderr(false);
    engine::Application app;
    const int code = app.Run(options, hooks);
    if (code != 0)
        run.error = "the game ended with " + std::to_string(code);
    fs::remove_all(folder);
    return run;
}

void Report(benchmark::State& state, bool busy) {
    for (auto _ : state) {
        Run run = RunBattle(busy);
        if (!run.error.empty() || run.frames.empty()) {
            state.SkipWithError(run.error.empty() ? "no frame was timed" : run.error.c_str());
            return;
        }
        if (run.tintsAfter != run.tintsBefore) {
            state.SkipWithError("the background was tinted again during the battle");
            return;
        }
        std::sort(run.frames.begin(), run.frames.end());
        const auto at = [&](double q) {
            return run.frames[std::min(run.frames.size() - 1,
                                       static_cast<std::size_t>(q * run.frames.size()))];
        };
        state.SetIterationTime(at(0.99));
        state.counters["p50_ms"] = 1000 * at(0.5);
        state.counters["p99_ms"] = 1000 * at(0.99);
        state.counters["max_ms"] = 1000 * run.frames.back();
        state.counters["frames"] = static_cast<double>(run.frames.size());
        state.counters["tints"] = static_cast<double>(run.tintsAfter);
        state.counters["allocs_steady"] =
            run.steadyFrames ? static_cast<double>(run.steadyAllocations) / run.steadyFrames : 0;
        // How much of each drawn frame was drawn again (1: all of it).
        state.counters["drawn_share"] =
            run.drawn ? static_cast<double>(run.drawnPixels) / (run.drawn * 540.0 * 960.0) : 0;
        state.counters["in_part"] = static_cast<double>(run.drawnInPart);
        state.counters["allocs_burst"] =
            run.burstFrames ? static_cast<double>(run.burstAllocations) / run.burstFrames : 0;
    }
}

void BM_BattleBusiestFrameP99(benchmark::State& state) {
    Report(state, true);
}
BENCHMARK(BM_BattleBusiestFrameP99)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_BattleStillFrameP99(benchmark::State& state) {
    Report(state, false);
}
BENCHMARK(BM_BattleStillFrameP99)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_BattleBusiestFrameP99", 1000.0 / 60.0, "p99 <= 0.25");
    quorbit::bench::CompareWithFloor("BM_BattleBusiestFrameP99", "BM_BattleStillFrameP99");
    return true;
}();

}  // namespace

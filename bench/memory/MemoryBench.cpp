// The game's memory as a late player meets it, in the game itself (headless, driven by a
// script) from the late-game save fixture with a challenge run at its lanes:
// - resident memory at Home after start-up, against 150 MB;
// - the peak over a run through the screens (each main screen from Home, the popups
//   over them, the gacha with its animation, a stage battle and the challenge run),
//   against 250 MB;
// - resident memory at Home again after that run, against the first figure (memory that
//   does not come back as scenes unload shows here);
// beside each, the texture memory alive and the part the atlas pages account for. Each
// figure's "time" is megabytes, so that its ratio is to its budget.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/SceneBases.h"
#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptRunner.h"
#include "engine/sdl/SdlTexture.h"
#include "player/ServerTime.h"
#include "scenes/battle/BattleModel.h"

namespace {

namespace fs = std::filesystem;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

struct Mark {
    double residentMb = 0;
    double textureMb = 0;
    double atlasMb = 0;
    std::int64_t textures = 0;
};

struct Run {
    bool ran = false;
    bool ok = false;
    std::map<std::string, Mark> marks;
    Mark peak;
    std::string peakAt;
    std::vector<std::string> visited;
};

// Where resident memory sits: the heap's arenas (in use and free but not given back),
// its blocks mapped on their own, and the resident parts of files (code, fonts).
std::string MemoryBreakdown() {
    std::string out;
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    const auto mb = [](std::size_t bytes) { return std::to_string(bytes >> 20); };
    out += "heap in use " + mb(heap.uordblks) + " MB, free in the arenas " + mb(heap.fordblks) +
           " MB, mapped blocks " + mb(heap.hblkhd) + " MB";
#endif
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        for (const char* key : {"Anonymous:", "Rss:"}) {
            if (line.rfind(key, 0) == 0)
                out += std::string(", ") + key + " " +
                       std::to_string(std::stol(line.substr(std::strlen(key))) >> 10) + " MB";
        }
    }
    return out;
}

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

Mark Now() {
    return {ResidentMb(), static_cast<double>(engine::SdlTexture::LiveBytes()) / (1 << 20),
            static_cast<double>(engine::SdlTexture::LiveAtlasPageBytes()) / (1 << 20),
            engine::SdlTexture::LiveCount()};
}

// The screens, as a script: main screens are loaded alone from Home (as Home's buttons
// load them), popups are pushed over the screen that opens them and closed again; the
// gacha and the challenge run are reached by taps, as they need what
// their openers hand them.
std::string Script() {
    struct Visit {
        const char* scene;
        const char* over;  // nullptr: a main screen
    };
    const Visit visits[] = {
        {"StageSelect", nullptr},  {"Mission", "Home"},         {"Setting", "Home"},
        {"Pet", nullptr},          {"PetCollection", "Pet"},    {"Exploration", nullptr},
        {"EditInterior", nullptr}, {"Equipment", nullptr},      {"Storage", "Equipment"},
        {"Shop", nullptr},         {"LabTop", nullptr},         {"LabShop", "LabTop"},
        {"Library", nullptr},      {"MonsterCollection", "Library"},
        {"ChallengeTop", nullptr}, {"ChallengeAbilityShop", "ChallengeTop"},
        {"ChallengeTradeShop", "ChallengeTop"}, {"CreditRoll", nullptr},
    };
    std::string s = "expect-scene Title\nmem-open Home\nwait-scene Home 5\nwait 2\nmem-mark home_start\n";
    std::string current = "Home";
    for (const Visit& v : visits) {
        const std::string base = v.over ? v.over : v.scene;
        if (base != current) {
            s += "mem-open " + base + "\nwait-scene " + base + " 5\nwait 1.5\nmem-peak\n";
            current = base;
        }
        if (v.over) {
            s += std::string("mem-add ") + v.scene + "\nwait-scene " + v.scene + " 5\nwait 1.5\n" +
                 "mem-peak\nmem-close\nwait 1\n";
        }
    }
    // The gacha from the lab hub: its tips, a gem draw with its animation, the rate
    // list and the point trade shop.
    s += "mem-open LabTop\nwait-scene LabTop 5\nwait 1\ntap-button TransitionToGacha1Button\n"
         "wait-scene Gacha 5\npopup-ok\npopup-ok\npopup-ok\nwait 0.5\nmem-peak\n"
         "double-tap-button GachaButtonListUi/DrawSingleGachaWithGemButton\n"
         "wait-scene GachaAnimation 5\nwait 2\nmem-peak\nwait 4\n"
         "tap-button ResultUi/_transitionToNextButton\nwait-scene Gacha 5\nwait 0.5\n"
         "tap-button OpenRateDetailButton\nwait-scene GachaRateDetail 5\nwait 1\nmem-peak\n"
         "back\nwait-scene Gacha 5\ntap-button OpenGachaPointTradeShopButton\n"
         "wait-scene GachaTradeShop 5\nwait 1\nmem-peak\nback\nwait-scene Gacha 5\n";
    // A stage battle of the first area, fought for a few seconds.
    s += "mem-battle 1001\nwait-scene Battle 5\nwait 1\nhold-button AttackButton\nwait 3\n"
         "release\nmem-peak\n";
    // The challenge run resumed from the hub.
    s += "mem-open ChallengeTop\nwait-scene ChallengeTop 5\nwait 1\n"
         "tap-button TransitionToChallengeBattleButton\nwait-scene ChallengeBattle 5\nwait 3\n"
         "mem-peak\n";
    s += "mem-open Home\nwait-scene Home 5\nwait 2\nmem-mark home_after\n";
    return s;
}

const Run& TheRun() {
    static Run run;
    if (run.ran)
        return run;
    run.ran = true;
    const fs::path work = fs::temp_directory_path() / "quorbit-bench-memory";
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(fs::path(QUORBIT_SOURCE_DIR) / "tests/fixtures/saves/1.0.0/late_lanes", work / "data",
             fs::copy_options::recursive);
    std::ofstream(work / "run.script") << Script();
    quorbit::AssetPaths::SetRoot(QUORBIT_DATA_OUT);
    const std::string data = (work / "data").string();
    const std::string script = (work / "run.script").string();
    const char* argv[] = {"quorbit", "--headless", "--data-dir", data.c_str(), "--seed", "1",
                          "--lang",  "en",         "--script",   script.c_str()};
    quorbit::GameMainExtras extras;
    extras.registerScriptCommands = [](engine::ScriptRunner& runner) {
        const auto peak = [] {
            const Mark now = Now();
            if (now.residentMb > run.peak.residentMb) {
                run.peak = now;
                const auto* top = quorbit::SceneLoader::CurrentScene();
                run.peakAt = top ? top->Name() : "";
            }
        };
        runner.Register("mem-open", 1, [peak](const Line& line, int) {
            peak();
            // The game clock as after a login.
            quorbit::ServerTime::Instance().SetServerTime(static_cast<std::int64_t>(std::time(nullptr)));
            quorbit::SceneLoader::Instance().TransitionScene(line.args[0]);
            return Status::Done;
        });
        // The battle of a stage, opened as stage select opens it.
        runner.Register("mem-battle", 1, [peak](const Line& line, int) {
            peak();
            const std::int32_t stageId = std::stoi(line.args[0]);
            quorbit::ServerTime::Instance().SetServerTime(static_cast<std::int64_t>(std::time(nullptr)));
            quorbit::SceneLoader::Instance().TransitionScene(
                "Battle", [stageId](quorbit::Model& model) {
                    if (auto* battle = dynamic_cast<quorbit::BattleScene::BattleModel*>(&model))
                        battle->InitStageInfo(stageId);
                });
            return Status::Done;
        });
        runner.Register("mem-add", 1, [](const Line& line, int) {
            quorbit::SceneLoader::Instance().AddScene(line.args[0]);
            return Status::Done;
        });
        runner.Register("mem-close", 0, [](const Line&, int) {
            quorbit::SceneLoader::Instance().UnloadTopScene();
            return Status::Done;
        });
        runner.Register("mem-peak", 0, [peak](const Line&, int) {
            peak();
            if (const auto* top = quorbit::SceneLoader::CurrentScene())
                run.visited.push_back(top->Name());
            return Status::Done;
        });
        runner.Register("mem-mark", 1, [peak](const Line& line, int) {
            peak();
            run.marks[line.args[0]] = Now();
            std::string pages;
            for (const auto& [name, bytes] : engine::SdlTexture::LiveAtlasPages())
                pages += " " + name + "(" + std::to_string(bytes >> 10) + "K)";
            std::printf("atlas pages alive at %s:%s\n", line.args[0].c_str(), pages.c_str());
            std::printf("memory at %s: resident %.1f MB, textures %.1f MB; %s\n",
                        line.args[0].c_str(), run.marks[line.args[0]].residentMb,
                        run.marks[line.args[0]].textureMb, MemoryBreakdown().c_str());
            return Status::Done;
        });
    };
    engine::Log::SetEchoToStderr(std::getenv("QUORBIT_BENCH_LOG") != nullptr);
    run.ok = quorbit::GameMain(static_cast<int>(std::size(argv)), argv, extras) == 0;
    std::error_code ec;
    fs::remove_all(work, ec);
    std::string visited;
    for (const auto& name : run.visited)
        visited += (visited.empty() ? "" : " ") + name;
    std::printf("screens visited (%zu): %s\npeak at %s\n", run.visited.size(), visited.c_str(),
                run.peakAt.c_str());
    return run;
}

void Report(benchmark::State& state, const Mark& mark) {
    for (auto _ : state)
        state.SetIterationTime(mark.residentMb / 1000.0);
    state.counters["resident_mb"] = mark.residentMb;
    state.counters["texture_mb"] = mark.textureMb;
    state.counters["atlas_mb"] = mark.atlasMb;
    state.counters["textures"] = static_cast<double>(mark.textures);
}

void Figure(benchmark::State& state, const char* name) {
    const Run& run = TheRun();
    const auto it = run.marks.find(name);
    if (!run.ok || it == run.marks.end()) {
        state.SkipWithError("the run through the screens failed");
        return;
    }
    Report(state, it->second);
}

void BM_ResidentAtHomeAfterStartUpMb(benchmark::State& state) {
    Figure(state, "home_start");
}
BENCHMARK(BM_ResidentAtHomeAfterStartUpMb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ResidentPeakOverTheScreensMb(benchmark::State& state) {
    const Run& run = TheRun();
    if (!run.ok) {
        state.SkipWithError("the run through the screens failed");
        return;
    }
    Report(state, run.peak);
}
BENCHMARK(BM_ResidentPeakOverTheScreensMb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ResidentAtHomeAfterTheScreensMb(benchmark::State& state) {
    Figure(state, "home_after");
}
BENCHMARK(BM_ResidentAtHomeAfterTheScreensMb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_ResidentAtHomeAfterStartUpMb", 150, "<= 1 (150 MB)");
    quorbit::bench::CompareWithBudget("BM_ResidentPeakOverTheScreensMb", 250, "<= 1 (250 MB)");
    quorbit::bench::CompareWithFloor("BM_ResidentAtHomeAfterTheScreensMb",
                                     "BM_ResidentAtHomeAfterStartUpMb", "about 1");
    return true;
}();

}  // namespace

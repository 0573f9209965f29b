// Home and stage select as a player meets them, in the game itself (headless, driven by
// scripts) against a loopback quorbit-server started for the run:
// - the resident memory of the process at Home, against 150 MB (the figure's "time" is
//   the resident size in MB, so that its ratio is to that budget);
// - a login tap to Home's first drawn frame, beside a raw GET of the same app-condition
//   file from the same server; the login's 0.5 s wait is not in it as time: headless
//   runs step 1/60 s a frame, so the wait is 30 frames, of which only the drawing counts;
// - one mode toggle of stage select (63 cells rebuilt and tinted, colour changes cached)
//   against the 16.7 ms of a frame (goal: at most half of it).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/Task.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/progression/stage_select/StageSelectModel.h"
#include "services_ui/ads/AdManager.h"
#include "ui/util/SpriteUtil.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quorbit::StageSelectScene::StageSelectModel;

// quorbit-server on a free loopback port for the program's life.
class LoopbackServer {
public:
    LoopbackServer() {
        const fs::path db = fs::temp_directory_path() / "quorbit-bench-home.sqlite3";
        const fs::path log = fs::temp_directory_path() / "quorbit-bench-home-server.log";
        fs::remove(db);
        fs::remove(log);
        const std::string dbPath = db.string();
        const std::string logPath = log.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {QUORBIT_SERVER_BIN, "--port", "0",   "--root",
                                         QUORBIT_SITE,       "--db",   dbPath};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // "quorbit-server listening on http://127.0.0.1:PORT (...)", within 10 s.
        for (int i = 0; i < 200 && _pid > 0 && url.empty(); ++i) {
            std::ifstream in(log);
            std::string line;
            std::getline(in, line);
            const auto at = line.find(" listening on ");
            if (at != std::string::npos) {
                url = line.substr(at + 14);
                url = url.substr(0, url.find(' '));
            } else {
                usleep(50000);
            }
        }
    }
    ~LoopbackServer() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    std::string url;

private:
    pid_t _pid = -1;
};

LoopbackServer& Server() {
    static LoopbackServer server;
    return server;
}

// What the script's bench commands recorded in the last run.
struct Marks {
    Clock::time_point tap, home;
    double residentMb = 0;
    std::vector<double> toggleMs;
};
Marks marks;

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Marks the first frame on which Home is on top and settled.
engine::Task<void> WatchForHome() {
    for (;;) {
        co_await engine::NextFrame{};
        const auto* top = quorbit::SceneLoader::CurrentScene();
        if (top && top->Name() == "Home" && !quorbit::SceneLoader::Instance().IsBusy()) {
            marks.home = Clock::now();
            co_return;
        }
    }
}

void SetClock() {
    quorbit::ServerTime::Instance().SetServerTime(static_cast<std::int64_t>(std::time(nullptr)));
}

// One run of the game with the script; false when it failed.
bool RunGame(const std::string& script, const std::string& name, bool freshPlayer = true) {
    const fs::path work = fs::temp_directory_path() / ("quorbit-bench-home-" + name);
    if (freshPlayer)
        fs::remove_all(work);
    fs::create_directories(work / "data");
    const std::string scriptPath = (work / "run.script").string();
    std::ofstream(scriptPath) << script;
    const std::string data = (work / "data").string();
    const std::string server = Server().url + "/";
    const char* argv[] = {
        "quorbit",  "--headless",       "--data-dir", data.c_str(), "--server", server.c_str(),
        "--script", scriptPath.c_str(), "--seed",     "1",          "--lang",   "en"};
    quorbit::GameMainExtras extras;
    extras.registerScenes = [] {
        // Each run starts as a new process would.
        quorbit::UserData::ResetForTesting();
        quorbit::SceneLoader::Instance().ResetForTests();
    };
    extras.registerScriptCommands = [](engine::ScriptRunner& runner) {
        using Line = engine::ScriptRunner::Line;
        using Status = engine::ScriptRunner::Status;
        runner.Register("bench-tap", 0, [](const Line&, int) {
            marks.tap = Clock::now();
            marks.home = {};
            WatchForHome().Forget();
            return Status::Done;
        });
        runner.Register("bench-rss", 0, [](const Line&, int) {
            marks.residentMb = ResidentMb();
            return Status::Done;
        });
        runner.Register("bench-open", 1, [](const Line& line, int) {
            SetClock();
            quorbit::SceneLoader::Instance().TransitionScene(line.args[0]);
            return Status::Done;
        });
        runner.Register("bench-deep-player", 0, [](const Line&, int) {
            // Past the tutorial with every normal stage cleared: both modes are open.
            SetClock();
            quorbit::UserData& user = quorbit::UserData::Instance();
            user.SetHasFinishedInitialTutorial(true);
            for (std::int32_t id = 1001; id <= 1060; ++id) {
                user.StageData().SaveClearedStage(id);
                user.StageData().SaveConfirmedGuideClearedStage(id);
            }
            return Status::Done;
        });
        runner.Register("bench-toggle", 1, [](const Line& line, int) {
            auto* top = quorbit::SceneLoader::CurrentScene();
            auto* model = top ? top->FindRootComponent<StageSelectModel>() : nullptr;
            if (!model)
                throw engine::ScriptFailure("bench-toggle: stage select is not on top");
            const int n = std::stoi(line.args[0]);
            for (int i = 0; i < n; ++i) {
                const auto t0 = Clock::now();
                model->ToggleStageMode();
                marks.toggleMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            return Status::Done;
        });
    };
    engine::Log::SetEchoToStderr(std::getenv("QUORBIT_BENCH_LOG") != nullptr);
    return quorbit::GameMain(static_cast<int>(std::size(argv)), argv, extras) == 0;
}

void BM_LoginTapToHomeFirstFrame(benchmark::State& state) {
    if (Server().url.empty()) {
        state.SkipWithError("quorbit-server did not start");
        return;
    }
    for (auto _ : state) {
        if (!RunGame("expect-scene Title\nwait 0.8\nbench-tap\ntap 270 480\nwait 3\nwait-scene "
                     "Home 10\n",
                     "login")) {
            state.SkipWithError("the login run failed");
            return;
        }
        if (marks.home == Clock::time_point{}) {
            state.SkipWithError("Home was not reached");
            return;
        }
        const double seconds = std::chrono::duration<double>(marks.home - marks.tap).count();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_LoginTapToHomeFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The floor: the same file from the same server by a plain GET.
void BM_FloorRawGet(benchmark::State& state) {
    const std::string url = Server().url + "/quorbit-site/app_condition.json";
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) -> size_t {
            static_cast<std::string*>(out)->append(data, size * n);
            return size * n;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("the raw GET failed");
            break;
        }
        benchmark::DoNotOptimize(body.size());
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_FloorRawGet)->Unit(benchmark::kMillisecond);

// Reported as a time in ms equal to the resident megabytes, against a budget of 150.
void BM_ResidentMemoryAtHomeMb(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunGame("expect-scene Title\nbench-open Home\nwait-scene Home 5\nwait 1\nbench-rss\n",
                     "memory")) {
            state.SkipWithError("the run to Home failed");
            return;
        }
        state.SetIterationTime(marks.residentMb / 1000.0);
    }
    state.counters["resident_mb"] = marks.residentMb;
}
BENCHMARK(BM_ResidentMemoryAtHomeMb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_StageSelectModeToggle(benchmark::State& state) {
    for (auto _ : state) {
        marks.toggleMs.clear();
        // Two toggles warm the colour changes of both modes; the next 40 are timed.
        if (!RunGame("expect-scene Title\nbench-deep-player\nbench-open StageSelect\n"
                     "wait-scene StageSelect 5\nwait 0.5\nbench-toggle 42\n",
                     "toggle")) {
            state.SkipWithError("the stage select run failed");
            return;
        }
        double sum = 0;
        for (std::size_t i = 2; i < marks.toggleMs.size(); ++i)
            sum += marks.toggleMs[i];
        state.SetIterationTime(sum / static_cast<double>(marks.toggleMs.size() - 2) / 1000.0);
    }
}
BENCHMARK(BM_StageSelectModeToggle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_ResidentMemoryAtHomeMb", 150, "<= 1 (150 MB)");
    quorbit::bench::CompareWithFloor("BM_LoginTapToHomeFirstFrame", "BM_FloorRawGet", "-");
    quorbit::bench::CompareWithBudget("BM_StageSelectModeToggle", 16.7, "<= 0.5");
    return true;
}();

}  // namespace

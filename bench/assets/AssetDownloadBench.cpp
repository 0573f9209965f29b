// The download screen's frame while 16 transfers run: the real game run headless from its
// own start-up logs a new player in against an in-process quorbit-server whose asset list
// names 16 bundles of 2.25 MiB, sent slowly (the slow-body test fault), so all 16 are in
// flight together for about 11 s. Frames are paced to 60 fps by the bench itself, which
// times each frame's work apart from the wait; 60 frames warm up and the rest are timed
// until the last bundle has landed (each verified bundle is renamed into place on the HTTP
// client's file threads, and recorded in the frame its transfer completes, the record saved
// once in that frame). p50, p99 and the longest frame are set against the
// 16.7 ms of a 60 fps frame (goal: p99 at most 0.25 of it), beside the same screen still
// (the size question open, nothing in flight).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "core/Settings.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetNames.h"
#include "data/network/NetworkClient.h"
#include "data/network/UrlManager.h"
#include "engine/core/ScriptRunner.h"
#include "engine/sdl/Application.h"
#include "server/src/QuorbitServer.h"
#include "server/src/RequestLog.h"
#include "server/src/ServerConfig.h"
#include "server/src/SystemClock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr int kBundles = 16;
constexpr std::size_t kBundleBytes = 2304 * 1024;
constexpr int kWarmUp = 60;
// Enough for the whole download: its last frames, in which the bundles land, count too.
constexpr int kTimed = 3000;
constexpr int kStill = 240;

// A quorbit-server in this process with 16 bundles of 2.25 MiB under /quorbit-assets/.
struct Server {
    fs::path folder;
    quorbit::server::SystemClock clock;
    quorbit::server::RequestLog log{nullptr};
    std::unique_ptr<quorbit::server::QuorbitServer> server;
    std::thread thread;
    std::string url;

    Server() {
        std::string pattern = (fs::temp_directory_path() / "quorbit-bench-assets-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        fs::create_directories(folder / "assets");
        std::string list = R"({"updated_at": 1, "values": [)";
        for (int i = 0; i < kBundles; ++i) {
            const std::string name = "bench_bundle_" + std::to_string(i);
            quorbit::AssetArchive inner(name);
            quorbit::Bytes payload(kBundleBytes);
            for (std::size_t b = 0; b < payload.size(); ++b)
                payload[b] = static_cast<std::uint8_t>((b * 131 + b / 4099 + i) & 0xff);
            inner.Add(name + ".wav", std::move(payload));
            const quorbit::Bytes file = quorbit::AssetBundleFile::Build(inner);
            const std::string hash = quorbit::AssetNames::Sha256Hex(file);
            std::ofstream(folder / "assets" / (name + "-" + hash), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()),
                       static_cast<std::streamsize>(file.size()));
            list += std::string(i ? "," : "") + R"({"key": ")" +
                    quorbit::AssetNames::MakeListKey(name, hash) + R"(", "size": )" +
                    std::to_string(file.size()) + R"(, "updated_at": 1})";
        }
        std::ofstream(folder / "assets" / "asset_list.json") << list << "]}";

        quorbit::Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        const auto config =
            quorbit::server::ServerConfig::FromSettings(quorbit::Settings::Instance());
        quorbit::server::ServerOptions options;
        options.port = 0;
        options.root = fs::path(QUORBIT_SOURCE_DIR) / "server" / "site";
        options.databasePath = (folder / "bench.sqlite3").string();
        options.testFaults = true;
        options.assetsRoot = folder / "assets";
        server = std::make_unique<quorbit::server::QuorbitServer>(options, config, clock, log);
        url = "http://127.0.0.1:" + std::to_string(server->Bind());
        thread = std::thread([this] { server->Run(); });
    }
    ~Server() {
        server->Stop();
        thread.join();
        server.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

struct Figures {
    std::map<std::string, std::vector<double>> frames;
    bool failed = false;
};

Figures& Run() {
    static Figures figures;
    return figures;
}

// Frames are paced here, as a 60 fps window paces them: after a frame's work (measured
// from the end of the last pacing to `now`), the rest of its 16.7 ms passes, so each
// frame sees a frame's worth of transfer progress. Returns when the next frame's work starts.
Clock::time_point PaceFrame(Clock::time_point now, bool first) {
    static Clock::time_point frameStart;
    if (first)
        frameStart = now;
    frameStart += std::chrono::microseconds(16667);
    if (frameStart > now)
        std::this_thread::sleep_until(frameStart);
    else
        frameStart = now;
    return Clock::now();
}

std::size_t InFlight() {
    return quorbit::Network::NetworkClient::Shared().ActiveCount();
}

void RegisterCommands(engine::ScriptRunner& script, const std::string& url) {
    script.Register("bench-server", 0, [url](const Line&, int) {
        quorbit::UrlManager::SetServer(url + "/");
        quorbit::UrlManager::SetAsset(url + "/_fault/slow-body/quorbit-assets/");
        return Status::Done;
    });
    // The size question open over the screen, nothing in flight.
    script.Register("measure-still", 0, [](const Line&, int frame) {
        static Clock::time_point last;
        const Clock::time_point now = Clock::now();
        if (frame > kWarmUp)
            Run().frames["still"].push_back(std::chrono::duration<double>(now - last).count());
        last = PaceFrame(now, frame == 0);
        return frame < kWarmUp + kStill ? Status::Continue : Status::Done;
    });
    // Times the frames of the download, from the first with all 16 in flight.
    script.Register("measure-download", 0, [](const Line&, int frame) {
        static Clock::time_point last;
        static int busy = 0;
        if (frame == 0) {
            busy = 0;
            engine::Application::SetRealTimeWhile([] { return false; });
        }
        const Clock::time_point now = Clock::now();
        // From the frame all 16 are in flight until the last has landed.
        const bool inFlight =
            busy > 0 ? InFlight() > 0 : InFlight() >= static_cast<std::size_t>(kBundles);
        if (inFlight) {
            if (busy > kWarmUp)
                Run().frames["download"].push_back(
                    std::chrono::duration<double>(now - last).count());
            ++busy;
        }
        last = PaceFrame(now, frame == 0);
        const bool done = busy > kWarmUp + kTimed || (busy > 0 && InFlight() == 0);
        if (!done)
            return Status::Continue;
        engine::Application::SetRealTimeWhile([] { return InFlight() > 0; });
        return Status::Done;
    });
}

void RunTheGameOnce() {
    if (!Run().frames.empty() || Run().failed)
        return;
    Server server;
    const std::string url = server.url;
    if (!quorbit::bench::RunTheGameWithScript(
            "asset-download",
            "bench-server\n"
            "expect-scene Title\n"
            "wait 0.8\n"
            "tap 270 480\n"
            "wait-scene AssetDownload 10\n"
            "expect-popup-contains Wi-Fi\n"
            "measure-still\n"
            "popup-ok\n"
            "measure-download\n"
            "wait-scene Home 600\n",
            [url](engine::ScriptRunner& script) { RegisterCommands(script, url); }))
        Run().failed = true;
}

void Report(benchmark::State& state, const std::string& figure) {
    RunTheGameOnce();
    std::vector<double> frames = Run().frames[figure];
    for (auto _ : state) {
        if (Run().failed || frames.size() < 100) {
            state.SkipWithError("the game's run failed or timed too few frames");
            return;
        }
        std::sort(frames.begin(), frames.end());
        const auto at = [&](double q) {
            return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))];
        };
        state.SetIterationTime(at(0.99));
        state.counters["p50_ms"] = 1000 * at(0.5);
        state.counters["p99_ms"] = 1000 * at(0.99);
        state.counters["max_ms"] = 1000 * frames.back();
        state.counters["frames"] = static_cast<double>(frames.size());
    }
}

void BM_AssetDownloadFrameP99(benchmark::State& state) {
    Report(state, "download");
}
BENCHMARK(BM_AssetDownloadFrameP99)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_AssetDownloadStillFrameP99(benchmark::State& state) {
    Report(state, "still");
}
BENCHMARK(BM_AssetDownloadStillFrameP99)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_AssetDownloadFrameP99", 1000.0 / 60.0,
                                      "p99 <= 0.25 (16 transfers in flight)");
    quorbit::bench::CompareWithBudget("BM_AssetDownloadStillFrameP99", 1000.0 / 60.0,
                                      "the same screen, still");
    return true;
}();

}  // namespace

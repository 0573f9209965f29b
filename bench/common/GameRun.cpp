/*
 * Plays the game headless from a script, turns the recorded frame times into Google Benchmark
 * results, and counts heap allocations by replacing the global operator new. A registered
 * benchmark asks its `figures` function for the run, picks its own figure by name, reports the
 * times and then adds the allocation counters. The counters and the trace budget are shared by the
 * whole program, apart from the per-thread count, so a measurement is the difference between two
 * readings.
 */
#include "bench/common/GameRun.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <numeric>

#include <execinfo.h>
#include <unistd.h>

#include "app/GameMain.h"
#include "core/AssetPaths.h"
#include "data/assets/AssetNames.h"
#include "data/assets/AssetUtil.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"

namespace {

// Relaxed order is enough here and below: the number is only a tally, and no other data is
// published through it.
std::atomic<std::int64_t> allocations{0};
// Those of each thread: the game's frames run on one, its saves are written on another.
thread_local std::int64_t allocationsOnThisThread = 0;
// TraceAllocations: how many allocations are still to be traced, and the guard that keeps
// a trace's own allocations out of it.
std::atomic<int> tracesLeft{0};
thread_local bool inTrace = false;

// The plain load keeps ordinary allocations from writing to the shared counter once it is used up.
// The fetch_sub then claims one trace: if two threads both see 1 left, one gets 1 and traces, the
// other gets 0 and returns.
void TraceAllocation() {
    if (inTrace || tracesLeft.load(std::memory_order_relaxed) <= 0 ||
        tracesLeft.fetch_sub(1, std::memory_order_relaxed) <= 0)
        return;
    inTrace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    // Writing straight to descriptor 2, and using the _fd form below, avoids calling malloc from
    // inside operator new. The size leaves out the terminating null.
    static const char kLine[] = "--- allocation\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
}

}  // namespace

// The counting replacement of the global allocation functions; GCC takes free() in a
// replacement operator delete for a mismatch with new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++allocationsOnThisThread;
    TraceAllocation();
    // malloc(0) may return null, which would be taken for a failure, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Forwarding to the single-object form counts and traces an array allocation exactly once.
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
// Memory from the operators above comes from malloc, so every form of delete here must end in
// free. Deletes leave the counters alone: they tell allocations made, not memory still held.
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
#pragma GCC diagnostic pop

namespace quorbit::bench {

std::int64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

std::int64_t ThreadAllocationCount() {
    return allocationsOnThisThread;
}

void TraceAllocations(int count) {
    if (count > 0) {
        void* warm[1];
        backtrace(warm, 1);  // loads what backtrace needs before anything is traced
    }
    // This replaces what is left of an earlier request instead of adding to it.
    tracesLeft.store(count, std::memory_order_relaxed);
}

// One clock reading both ends the old frame and starts the new one, so successive laps leave no
// gap between them.
std::optional<double> FrameLaps::Lap() {
    const auto now = std::chrono::steady_clock::now();
    std::optional<double> ms;
    if (_last)
        ms = std::chrono::duration<double, std::milli>(now - *_last).count();
    _last = now;
    return ms;
}

// Takes a copy because it sorts. The index is q * size rounded down: 200 frames at 0.99 give index
// 198, the second longest. At q = 1 the index would be 200, one past the end, so it is held to
// 199. With 100 frames or fewer the 0.99 quantile is simply the longest frame.
double FrameQuantile(std::vector<double> times, double q) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))];
}

bool RunTheGameWithScript(const std::string& name, const std::string& script,
                          const std::function<void(engine::ScriptRunner&)>& registerCommands) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("quorbit-bench-" + name);
    // Clears what an interrupted earlier run may have left, so that its files cannot affect this
    // one.
    fs::remove_all(work);
    fs::create_directories(work / "data");
    const fs::path scriptFile = work / "busiest.script";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game opens it.
    std::ofstream(scriptFile) << script;
    AssetPaths::SetRoot(QUORBIT_DATA_OUT);
    // These strings must outlive the GameMain call, since argv holds pointers into them.
    const std::string data = (work / "data").string();
    const std::string scriptPath = scriptFile.string();
    const char* argv[] = {"quorbit", "--headless", "--data-dir", data.c_str(), "--seed",
                          "1",       "--lang",     "ja",         "--script",   scriptPath.c_str()};
    GameMainExtras extras;
    extras.registerScriptCommands = registerCommands;
    engine::Log::SetEchoToStderr(false);
    const bool ok = GameMain(static_cast<int>(std::size(argv)), argv, extras) == 0;
    // With an error code a failed clean-up does not throw, and the game's result is still
    // returned.
    std::error_code ec;
    fs::remove_all(work, ec);
    return ok;
}

// Replays the recorded times, starting over when there are more iterations than frames: 10, 20, 30
// over five iterations give 10, 20, 30, 10, 20. The worst time covers only the frames replayed,
// while p99 covers them all. An empty list reports zeros.
void ReportFrameTimes(benchmark::State& state, const std::vector<double>& times) {
    std::size_t i = 0;
    double worst = 0;
    for (auto _ : state) {
        const double ms = times.empty() ? 0 : times[i++ % times.size()];
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["p99_ms"] = FrameQuantile(times, 0.99);
    state.counters["worst_ms"] = worst;
}

void ReportFrameP99(benchmark::State& state, const std::vector<double>& times) {
    // QUORBIT_BENCH_SLOWEST=N lists the figure's N slowest frames, by their place in the run.
    if (const char* slowest = std::getenv("QUORBIT_BENCH_SLOWEST"); slowest && *slowest) {
        // Sorts positions rather than times, so that each printed line can still name the frame's
        // place in the run.
        std::vector<std::size_t> order(times.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });
        // The negative case is cut to 0 before the cast, which would otherwise turn -1 into a huge
        // count. Text that is not a number lists nothing.
        const auto listed =
            std::min(order.size(), static_cast<std::size_t>(std::max(0, std::atoi(slowest))));
        for (std::size_t i = 0; i < listed; ++i)
            std::fprintf(stderr, "  slow frame %zu: %.3f ms\n", order[i], times[order[i]]);
    }
    for (auto _ : state) {
        if (times.empty()) {
            // SkipWithError does not leave the loop by itself, so the return is needed.
            state.SkipWithError("the figure has no frames");
            return;
        }
        state.SetIterationTime(FrameQuantile(times, 0.99) / 1000.0);
        state.counters["p50_ms"] = FrameQuantile(times, 0.5);
        state.counters["p99_ms"] = FrameQuantile(times, 0.99);
        state.counters["max_ms"] = FrameQuantile(times, 1.0);
        state.counters["frames"] = static_cast<double>(times.size());
    }
}

namespace {

// Adds a total, not an average: entries 0, 2, 1 give 3 allocations over 3 frames. A figure without
// an allocation list gets no counters, which keeps "not measured" apart from zero.
void ReportAllocations(benchmark::State& state, const FrameFigures& run,
                       const std::string& figure) {
    const auto it = run.find(figure + ".allocs");
    if (it == run.end())
        return;
    double sum = 0;
    for (const double n : it->second)
        sum += n;
    state.counters["steady_allocs"] = sum;
    state.counters["steady_frames"] = static_cast<double>(it->second.size());
}

}  // namespace

namespace {

// One benchmark per {name, figure}: `report` hands the figure's frame times over, beside
// the allocations of its steady frames; a failed run skips them all.
void RegisterFigures(const std::vector<std::pair<std::string, std::string>>& benchmarks,
                     int iterations, void (*report)(benchmark::State&, const std::vector<double>&),
                     std::function<const FrameFigures&()> figures) {
    for (const auto& [name, figure] : benchmarks) {
        // The lambda runs after this function has returned, so it holds copies of the names and of
        // `figures`. Each benchmark has its own copy of that function; for them to share one game
        // run, the remembered result must live outside the state copied with it.
        benchmark::RegisterBenchmark(
            name.c_str(),
            [figures, figure = figure, report](benchmark::State& state) {
                const FrameFigures& run = figures();
                if (run.contains("failed")) {
                    state.SkipWithError("the game's run failed");
                    return;
                }
                const auto it = run.find(figure);
                // A figure the run never recorded becomes an empty list: ReportFrameP99 turns that
                // into an error, ReportFrameTimes into zeros.
                report(state, it != run.end() ? it->second : std::vector<double>{});
                ReportAllocations(state, run, figure);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
    }
}

}  // namespace

void RegisterFrameFigures(const std::vector<std::pair<std::string, std::string>>& benchmarks,
                          int frames, std::function<const FrameFigures&()> figures) {
    // One iteration per frame: `frames` should match the number recorded, or some are left out or
    // repeated.
    RegisterFigures(benchmarks, frames, ReportFrameTimes, std::move(figures));
}

int InstallBuiltBundles() {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(QUORBIT_BINARY_DIR) / "server-assets";
    std::ifstream in(built / "asset_list.json");
    if (!in)
        return 0;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto& record = UserAssetBundleData::Instance();
    int count = 0;
    for (const auto& value : AssetUtil::ParseAssetList(text).values) {
        const auto key = AssetNames::ParseListKey(value.key);
        if (!key)
            continue;
        // The old entry goes first, then the file is copied, and only then is the new one
        // recorded. copy_file throws on failure, so a bundle that was not copied is never recorded
        // and the Save below is not reached.
        record.DeleteDownloadedAssetBundle(key->name);
        fs::copy_file(built / (key->name + "-" + key->hash),
                      UserAssetBundleData::GetOrCreateSavePath(key->name, key->hash),
                      fs::copy_options::overwrite_existing);
        record.AddDownloadedAssetBundle(key->name, key->hash);
        ++count;
    }
    record.Save();
    return count;
}

void RegisterP99Figures(const std::vector<std::pair<std::string, std::string>>& benchmarks,
                        std::function<const FrameFigures&()> figures) {
    // One iteration is enough, as the percentiles are taken from the whole list at once.
    RegisterFigures(benchmarks, 1, ReportFrameP99, std::move(figures));
}

}  // namespace quorbit::bench

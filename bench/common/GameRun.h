// The frame benchmarks that measure the game itself: one headless run of the real game
// playing a script, whose own commands time the frames.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"

namespace quorbit::bench {

// Runs the game once, headless, in Japanese with seed 1, on a fresh data folder under
// `<temp>/quorbit-bench-<name>`, playing `script` with the benchmark's own commands; the
// folder is removed afterwards. True when the run ended well.
bool RunTheGameWithScript(const std::string& name, const std::string& script,
                          const std::function<void(engine::ScriptRunner&)>& registerCommands);

// The first component of type T on the roots of the loaded scenes, from the top one down
// (a screen under a popup is found too), or null.
template <class T>
T* LoadedComponent() {
    auto& scenes = engine::Runtime::Instance().Scenes();
    for (std::size_t i = scenes.LoadedCount(); i-- > 0;)
        if (T* found = scenes.LoadedAt(i)->FindRootComponent<T>())
            return found;
    return nullptr;
}

// Hands one figure's frame times (milliseconds) to Google Benchmark as its iterations'
// manual times, with the frame count, the 99th percentile and the worst frame as counters.
void ReportFrameTimes(benchmark::State& state, const std::vector<double>& times);

// The frame time at quantile q (0..1) of `times`, 0 for none.
double FrameQuantile(std::vector<double> times, double q);

// Hands one figure to Google Benchmark as a single iteration whose manual time is the
// figure's 99th percentile, with p50, p99, the longest frame and the count as counters.
void ReportFrameP99(benchmark::State& state, const std::vector<double>& times);

// Operator new calls in this program so far (the counting replacement of the global
// allocation functions is part of every program that links this library).
std::int64_t AllocationCount();
// Those made so far by the calling thread only (a frame's own, without the save writer's).
std::int64_t ThreadAllocationCount();
// Prints where the next `count` allocations come from to stderr (addresses within the
// binary, for addr2line -f -C -e); 0 stops.
void TraceAllocations(int count);

// Times a measuring command's frames: each call to Lap (once a frame) ends the frame that
// began at the previous call and answers its milliseconds; the first call answers nothing.
class FrameLaps {
public:
    std::optional<double> Lap();

private:
    std::optional<std::chrono::steady_clock::time_point> _last;
};

// A game run's frame times by figure name; "failed" is there when the run failed. A figure
// "NAME.allocs" beside NAME holds the allocations of NAME's steady frames (one entry a frame
// counted), reported as NAME's counters "steady_allocs" and "steady_frames".
using FrameFigures = std::map<std::string, std::vector<double>>;

// Registers one benchmark per {benchmark name, figure}: each reports that figure's frame
// times (milliseconds, manual time, `frames` iterations) from `figures`, which plays the
// game the first time it is asked and answers the same figures afterwards. A failed run
// skips every benchmark with an error.
void RegisterFrameFigures(const std::vector<std::pair<std::string, std::string>>& benchmarks,
                          int frames, std::function<const FrameFigures&()> figures);

// The same for figures read as their 99th percentile (ReportFrameP99): one iteration each.
void RegisterP99Figures(const std::vector<std::pair<std::string, std::string>>& benchmarks,
                        std::function<const FrameFigures&()> figures);

// Installs the bundles the build wrote (<build>/server-assets) into the running game's save
// folder as a download leaves them, for benchmarks whose screens show downloaded art (the
// story backgrounds). Returns how many; 0 when the build made none.
int InstallBuiltBundles();

}  // namespace quorbit::bench

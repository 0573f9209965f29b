// The frame benchmarks that measure the game itself: one headless run of the real game
// playing a script, whose own commands time the frames.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ScriptRunner.h"

namespace quorbit::bench {

// Runs the game once, headless, in Japanese with seed 1, on a fresh data folder under
// `<temp>/quorbit-bench-<name>`, playing `script` with the benchmark's own commands; the
// folder is removed afterwards. True when the run ended well.
bool RunTheGameWithScript(const std::string& name, const std::string& script,
                          const std::function<void(engine::ScriptRunner&)>& registerCommands);

// Hands one figure's frame times (milliseconds) to Google Benchmark as its iterations'
// manual times, with the frame count and the worst frame as counters.
void ReportFrameTimes(benchmark::State& state, const std::vector<double>& times);

// A game run's frame times by figure name; "failed" is there when the run failed.
using FrameFigures = std::map<std::string, std::vector<double>>;

// Registers one benchmark per {benchmark name, figure}: each reports that figure's frame
// times (milliseconds, manual time, `frames` iterations) from `figures`, which plays the
// game the first time it is asked and answers the same figures afterwards. A failed run
// skips every benchmark with an error.
void RegisterFrameFigures(const std::vector<std::pair<std::string, std::string>>& benchmarks,
                          int frames, std::function<const FrameFigures&()> figures);

// Installs the bundles the build wrote (<build>/server-assets) into the running game's save
// folder as a download leaves them, for benchmarks whose screens show downloaded art (the
// story backgrounds). Returns how many; 0 when the build made none.
int InstallBuiltBundles();

}  // namespace quorbit::bench

/*
 * Collects benchmark timings as they are reported and, after the run, prints a table that sets
 * figures beside a floor or a budget. Comparisons are queued by name, possibly before main starts,
 * and the reporter files times under the benchmark's function name; main then joins the two by
 * those names. A comparison whose figure or floor has no recorded time prints no row.
 */
#include "bench/common/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace quorbit::bench {
namespace {

struct Comparison {
    std::string name;
    std::string floor;
    double budgetMs = 0;
    std::string goal;
};

// A static inside the function is built on first use, so initialisers in other source files can
// add to the list before main, whatever order they run in.
std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> list;
    return list;
}

// Keeps the mean real time (ms per iteration) of every run while printing as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // With repetitions the mean arrives after the single runs and overwrites them; the
            // other aggregates are dropped.
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean") continue;
            // The adjusted time is in the run's own unit; the multiplier is units per second.
            const double ms = run.GetAdjustedRealTime() * 1000.0 /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A run of 250 us gives 250 * 1000 / 1e6 = 0.25 ms. Runs that differ only in their
            // arguments share this key, so the last one stays.
            milliseconds[run.run_name.function_name] = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

void CompareWithFloor(const std::string& name, const std::string& floorName, const std::string& goal) {
    Comparisons().push_back({name, floorName, 0, goal});
}

void CompareWithBudget(const std::string& name, double budgetMilliseconds, const std::string& goal) {
    Comparisons().push_back({name, {}, budgetMilliseconds, goal});
}

}  // namespace quorbit::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    quorbit::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-44s %12s %12s %8s  %s\n", "figure", "ms", "floor ms", "ratio", "goal");
    for (const auto& c : quorbit::bench::Comparisons()) {
        const auto it = reporter.milliseconds.find(c.name);
        if (it == reporter.milliseconds.end()) continue;
        double floor = c.budgetMs;
        std::string floorLabel = "budget";
        if (!c.floor.empty()) {
            const auto f = reporter.milliseconds.find(c.floor);
            if (f == reporter.milliseconds.end()) continue;
            floor = f->second;
        }
        std::printf("%-44s %12.4f %12.4f %8.3f  %s\n", c.name.c_str(), it->second, floor,
                    floor > 0 ? it->second / floor : 0.0, c.goal.c_str());
        (void)floorLabel;
    }
    return 0;
}

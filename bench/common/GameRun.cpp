#include "bench/common/GameRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/GameMain.h"
#include "core/AssetPaths.h"
#include "data/assets/AssetNames.h"
#include "data/assets/AssetUtil.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"

namespace quorbit::bench {

bool RunTheGameWithScript(const std::string& name, const std::string& script,
                          const std::function<void(engine::ScriptRunner&)>& registerCommands) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("quorbit-bench-" + name);
    fs::remove_all(work);
    fs::create_directories(work / "data");
    const fs::path scriptFile = work / "busiest.script";
    std::ofstream(scriptFile) << script;
    AssetPaths::SetRoot(QUORBIT_DATA_OUT);
    const std::string data = (work / "data").string();
    const std::string scriptPath = scriptFile.string();
    const char* argv[] = {"quorbit", "--headless", "--data-dir", data.c_str(), "--seed",
                          "1",       "--lang",     "ja",         "--script",   scriptPath.c_str()};
    GameMainExtras extras;
    extras.registerScriptCommands = registerCommands;
    engine::Log::SetEchoToStderr(false);
    const bool ok = GameMain(static_cast<int>(std::size(argv)), argv, extras) == 0;
    std::error_code ec;
    fs::remove_all(work, ec);
    return ok;
}

void ReportFrameTimes(benchmark::State& state, const std::vector<double>& times) {
    std::size_t i = 0;
    double worst = 0;
    for (auto _ : state) {
        const double ms = times.empty() ? 0 : times[i++ % times.size()];
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["worst_ms"] = worst;
}

void RegisterFrameFigures(const std::vector<std::pair<std::string, std::string>>& benchmarks,
                          int frames, std::function<const FrameFigures&()> figures) {
    for (const auto& [name, figure] : benchmarks) {
        benchmark::RegisterBenchmark(
            name.c_str(),
            [figures, figure = figure](benchmark::State& state) {
                const FrameFigures& run = figures();
                if (run.contains("failed")) {
                    state.SkipWithError("the game's run failed");
                    return;
                }
                const auto it = run.find(figure);
                ReportFrameTimes(state, it != run.end() ? it->second : std::vector<double>{});
            })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(frames);
    }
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

}  // namespace quorbit::bench

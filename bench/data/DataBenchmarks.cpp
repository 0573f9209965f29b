// The save of a 75 KB player text against a raw write + fsync + rename of the same bytes,
// and the loading of every master-data table against a plain RapidJSON parse of the same
// text. Both floors run in the same process, on the same disk, right beside the figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "data/LocalSaveData.h"
#include "data/json/JsonConvert.h"
#include "data/json/JsonParser.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/save/LoggingSaveStoreHost.h"
#include "data/save/PosixFileSystem.h"
#include "data/save/SaveFileStore.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using namespace quorbit;

std::string BenchFolder() {
    static const std::string folder = [] {
        const fs::path path =
            fs::path(QUORBIT_DATA_OUT).parent_path() / ("bench-save-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path.string();
    }();
    return folder;
}

// A player text of about 75 KB shaped like the real one: many pets, items and records.
std::string PlayerText() {
    std::string text =
        R"({"version":"1.0.0","coin":123456789012,"gem":5000,"user_name":"たろう","pet_map":{)";
    for (int i = 1; text.size() < 74 * 1024; ++i) {
        if (i > 1)
            text += ',';
        text +=
            "\"" + std::to_string(i) + R"(":{"pet_id":)" + std::to_string(1000 + i) +
            R"(,"monster_id":1001001,"custom_name":"ぽち)" + std::to_string(i) +
            R"(","fullness":12,"fullness_max":30,"remaining_incubation_count":0,)"
            R"("exploration_random_reward_coin":{"acquisition_percent":50,"global_reward_type":1,"reward_id":0,"count_min":10,"count_max":50}})";
    }
    return text + "}}";
}

void BM_Save(benchmark::State& state) {
    const std::string text = PlayerText();
    PosixFileSystem files;
    LoggingSaveStoreHost host;
    SaveFileStore store(BenchFolder(), files, host);
    store.Save(text, LocalSaveDataFileName::Key::UserData);
    for (auto _ : state)
        store.Save(text, LocalSaveDataFileName::Key::UserData);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_RawWriteFsyncRename(benchmark::State& state) {
    const Bytes bytes = LocalSaveData::Encrypt(std::string_view(PlayerText()));
    const std::string temp = BenchFolder() + "/raw.tmp";
    const std::string target = BenchFolder() + "/raw";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("raw write failed");
        }
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
    }
}

// The same with the folder flushed as well: the least a durable replace costs.
void BM_RawDurableReplace(benchmark::State& state) {
    const Bytes bytes = LocalSaveData::Encrypt(std::string_view(PlayerText()));
    const std::string temp = BenchFolder() + "/raw.tmp";
    const std::string target = BenchFolder() + "/raw";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("raw write failed");
        }
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
        const int dir = ::open(BenchFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
}

void BM_LoadMasterData(benchmark::State& state) {
    MasterDataFileSource source(QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed);
    for (auto _ : state) {
        ValidationReport report;
        auto data = MasterData::Load(source, report);
        if (!report.Ok())
            state.SkipWithError("the packed data does not validate");
        benchmark::DoNotOptimize(data);
    }
}

void BM_PlainRapidJsonParse(benchmark::State& state) {
    // The same files, read from disk and parsed, without decryption or rows.
    MasterDataFileSource plain(std::string(QUORBIT_SOURCE_DIR) + "/content",
                               MasterDataFileSource::Form::Plain);
    std::vector<std::string> names;
    for (const auto& entry :
         fs::recursive_directory_iterator(std::string(QUORBIT_SOURCE_DIR) + "/content")) {
        const auto relative =
            fs::relative(entry.path(), std::string(QUORBIT_SOURCE_DIR) + "/content").string();
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            relative.rfind("art/", 0) != 0) {
            names.push_back(relative);
        }
    }
    for (auto _ : state) {
        for (const auto& name : names) {
            const std::string text = plain.ReadText(name);
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(document.IsArray());
        }
    }
}

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawWriteFsyncRename)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawDurableReplace)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadMasterData)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PlainRapidJsonParse)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Where the load's time goes beyond the plain parse: the same plain files through our
// checked parse (UTF-8, depth-safe, exact numbers) and through the parse into events the
// rows are made from, and the packed files read and decrypted only. The rest of the load
// is making the rows and the text table, and validating them.
std::vector<std::string> ContentJsonFiles() {
    std::vector<std::string> names;
    const std::string content = std::string(QUORBIT_SOURCE_DIR) + "/content";
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        const auto relative = fs::relative(entry.path(), content).string();
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            relative.rfind("art/", 0) != 0) {
            names.push_back(relative);
        }
    }
    return names;
}

void BM_CheckedParseOfThePlainFiles(benchmark::State& state) {
    MasterDataFileSource plain(std::string(QUORBIT_SOURCE_DIR) + "/content",
                               MasterDataFileSource::Form::Plain);
    const auto names = ContentJsonFiles();
    for (auto _ : state) {
        for (const auto& name : names) {
            const rapidjson::Document document = JsonConvert::Parse(plain.ReadText(name));
            benchmark::DoNotOptimize(document.IsArray());
        }
    }
}
BENCHMARK(BM_CheckedParseOfThePlainFiles)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The parse the load makes its rows from: the same plain files into their parse events.
void BM_EventsParseOfThePlainFiles(benchmark::State& state) {
    MasterDataFileSource plain(std::string(QUORBIT_SOURCE_DIR) + "/content",
                               MasterDataFileSource::Form::Plain);
    const auto names = ContentJsonFiles();
    JsonTokens tokens;
    for (auto _ : state) {
        for (const auto& name : names) {
            if (!JsonParser::ParseToTokens(tokens, plain.ReadText(name)))
                state.SkipWithError("a shipped file does not parse into events");
            benchmark::DoNotOptimize(tokens.List().size());
        }
    }
}
BENCHMARK(BM_EventsParseOfThePlainFiles)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_DecryptThePackedFiles(benchmark::State& state) {
    MasterDataFileSource packed(QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed);
    std::vector<std::string> names;
    for (const auto& name : ContentJsonFiles()) {
        if (packed.Exists(name))
            names.push_back(name);
    }
    for (auto _ : state) {
        for (const auto& name : names)
            benchmark::DoNotOptimize(packed.ReadText(name).size());
    }
}
BENCHMARK(BM_DecryptThePackedFiles)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Keeps each run's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const std::string name = run.benchmark_name();
            times[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::remove_all(BenchFolder());
    auto ratio = [&](const char* figure, const char* floor, double goal, const char* what) {
        if (!reporter.times.count(figure) || !reporter.times.count(floor))
            return true;
        const double r = reporter.times[figure] / reporter.times[floor];
        std::printf("%-58s ratio %.2f (goal <= %.1f) %s\n", what, r, goal,
                    r <= goal ? "ok" : "ABOVE GOAL");
        return r <= goal;
    };
    std::printf("\n");
    ratio("BM_Save", "BM_RawWriteFsyncRename", 1.3,
          "save of a 75 KB player text / raw write+fsync+rename:");
    ratio("BM_Save", "BM_RawDurableReplace", 1.3,
          "  (same, against write+fsync+rename+folder fsync:)");
    ratio("BM_LoadMasterData", "BM_PlainRapidJsonParse", 2.0,
          "load of every master-data table / plain RapidJSON parse:");
    if (reporter.times.count("BM_LoadMasterData") &&
        reporter.times.count("BM_PlainRapidJsonParse") &&
        reporter.times.count("BM_EventsParseOfThePlainFiles") &&
        reporter.times.count("BM_DecryptThePackedFiles")) {
        // On one core (taskset) the parts add up; with free cores the load's threads
        // overlap them.
        const double load = reporter.times["BM_LoadMasterData"];
        const double parse = reporter.times["BM_EventsParseOfThePlainFiles"];
        const double decrypt = reporter.times["BM_DecryptThePackedFiles"];
        std::printf(
            "  of the load: parse into events %.0f %%, reading and decrypting %.0f %%, rows, "
            "texts and validation %.0f %%\n",
            100 * parse / load, 100 * decrypt / load, 100 * (load - parse - decrypt) / load);
    }
    return 0;
}

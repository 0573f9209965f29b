// Serialising and saving a late-game player state (about 75 KB of JSON). The serialisation
// is shown as a share of the whole save, and against the floor of what the file layer
// needs anyway: writing and flushing the encrypted bytes, renaming them in and flushing
// the folder. The goal: serialising costs less than that write.
// Also what opening the enhancement confirmation computes for a player holding coins and
// cubes near half the 64-bit range (the largest affordable step and its plan), against
// one frame of 16.7 ms.
// And the transfer code's blob of the same state, built on the main thread when a code is
// issued: against a frame (goal: at most 0.25 of it) and against the floor of a plain
// raw deflate of the same text, which the blob must do anyway before it encrypts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/player/LateGameState.h"
#include "core/Settings.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "engine/core/Log.h"
#include "player/UserData.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EquipmentUtil.h"

namespace {

namespace fs = std::filesystem;
using namespace quorbit;

const std::string& Folder() {
    static const std::string folder = [] {
        const fs::path path =
            fs::path(QUORBIT_DATA_OUT).parent_path() / ("bench-player-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path.string();
    }();
    return folder;
}

// The late-game state, loaded as the game loads it, in a save folder of its own.
UserData& LateGameUser() {
    static UserData* user = [] {
        engine::Log::SetEchoToStderr(false);
        Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        LocalSaveData::Configure(Folder());
        LocalSaveData::Save(bench::LateGameStateText(), UserData::SaveKey);
        UserData::ResetForTesting();
        UserData* loaded = &UserData::Instance();
        std::atexit([] { fs::remove_all(Folder()); });
        return loaded;
    }();
    return *user;
}

void BM_SerializeLateGameState(benchmark::State& state) {
    const UserData& user = LateGameUser();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = user.SerializedString();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["json_kb"] = static_cast<double>(size) / 1024.0;
}

void BM_SaveLateGameState(benchmark::State& state) {
    UserData& user = LateGameUser();
    for (auto _ : state)
        user.Save();
}

// The floor: the encrypted bytes of the same text written, flushed, renamed in and the
// folder flushed, as a durable replace must do at least.
void BM_RawDurableWrite(benchmark::State& state) {
    const Bytes bytes = LocalSaveData::Encrypt(std::string_view(LateGameUser().SerializedString()));
    const std::string temp = Folder() + "/raw.tmp";
    const std::string target = Folder() + "/raw";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("raw write failed");
        }
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
        const int dir = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
}

// The step and the plan the confirmation starts from, for coins and cubes near
// INT64_MAX / 2: neither overflows and both stay far inside a frame.
void BM_EnhanceConfirmationPlanNearHalfRange(benchmark::State& state) {
    UserData& user = LateGameUser();
    if (!MasterData::IsLoaded()) {
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed));
    }
    const std::int64_t half = std::numeric_limits<std::int64_t>::max() / 2;
    const auto target = std::make_shared<EnhancementTargetBaseLevelData>(20011);
    const std::int32_t cube = target->RequiredItemIdToEnhance();
    user.ChangeCoinCount(half - user.Coin());
    user.ItemData().ChangeCount(cube, half - user.ItemData().GetItemCount(cube));
    std::int64_t max = 0;
    for (auto _ : state) {
        max = EquipmentUtil::CalcMaxEnhanceableLevelDiff(*target, 0);
        const EnhancementInfo plan =
            EquipmentUtil::CreateEnhanceInfo(target, 0, max, user.Coin(), half);
        benchmark::DoNotOptimize(plan.RequiredResourceInfo().RequiredCoin());
    }
    state.counters["max_levels"] = static_cast<double>(max);
}

void BM_TransferBlobBuildLateGameState(benchmark::State& state) {
    const std::string text = LateGameUser().SerializedString();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string blob = TransferBlob::Build(text);
        size = blob.size();
        benchmark::DoNotOptimize(blob.data());
    }
    state.counters["json_kb"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["blob_kb"] = static_cast<double>(size) / 1024.0;
}

// The floor: zlib's raw deflate of the same text at its default level, into a buffer of
// the bound's size, as the blob compresses it.
void BM_RawDeflateLateGameState(benchmark::State& state) {
    const std::string text = LateGameUser().SerializedString();
    std::vector<unsigned char> out;
    for (auto _ : state) {
        z_stream stream{};
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            state.SkipWithError("deflateInit2 failed");
            return;
        }
        out.resize(deflateBound(&stream, static_cast<uLong>(text.size())));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        if (result != Z_STREAM_END)
            state.SkipWithError("deflate did not finish");
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_EnhanceConfirmationPlanNearHalfRange)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_SerializeLateGameState)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SaveLateGameState)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawDurableWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TransferBlobBuildLateGameState)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawDeflateLateGameState)->Unit(benchmark::kMillisecond)->MinTime(1.0);

const bool registered = [] {
    bench::CompareWithFloor("BM_SerializeLateGameState", "BM_SaveLateGameState",
                            "share of the whole save");
    bench::CompareWithFloor("BM_SerializeLateGameState", "BM_RawDurableWrite",
                            "< 1: cheaper than the write and fsync it feeds");
    bench::CompareWithBudget("BM_EnhanceConfirmationPlanNearHalfRange", 16.7,
                             "< 1: the confirmation opens within one frame");
    bench::CompareWithBudget("BM_TransferBlobBuildLateGameState", 1000.0 / 60.0, "<= 0.25");
    bench::CompareWithFloor("BM_TransferBlobBuildLateGameState", "BM_RawDeflateLateGameState",
                            "the encryption and the text encoding on top of the deflate");
    return true;
}();

}  // namespace

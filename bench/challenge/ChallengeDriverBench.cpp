// The challenge run without a screen, on the shipped content and a fresh player's save
// folder: one seeded run played by ChallengeRunDriver from the hub's start to the result's
// return with the saving only counted (goal: at most 1 ms a run), and each fight exchange
// of a run that writes every save through UserData::Save, p99, as the share of a 16.7 ms
// frame the run screen's model takes before the screen draws.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/common/BenchMain.h"
#include "core/Settings.h"
#include "data/DataUtil.h"
#include "data/LocalSaveData.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/random/SeededRandomGenerator.h"
#include "engine/core/Log.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/challenge/HeadlessChallengeEnvironment.h"
#include "scenes/challenge/battle/ChallengeRunDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace quorbit;
using ChallengeBattleScene::ChallengeRunDriver;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeed = 20240611;

const std::string& Folder() {
    static const std::string folder = [] {
        const fs::path path = fs::path(QUORBIT_DATA_OUT).parent_path() /
                              ("bench-challenge-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path.string();
    }();
    return folder;
}

// A logged-in player past the tutorial with one hatched pet strong enough to clear every
// floor; what a run changes is put back before each run.
struct World {
    UserChallengeData start;
    std::int32_t petId = 0;
    World() {
        engine::Log::SetEchoToStderr(false);
        Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        LocalSaveData::Configure(Folder());
        std::atexit([] { fs::remove_all(Folder()); });
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed));
        UserData::ResetForTesting();
        UserData& user = UserData::Instance();
        ServerTime::Instance().SetServerTime(static_cast<std::int64_t>(std::time(nullptr)));
        user.SetHasFinishedInitialTutorial(true);
        UserPetData& pets = user.PetData();
        pets.AddPet(1001001);
        std::int32_t slot = 0;
        for (const auto& [index, pet] : pets.Pets())
            slot = index;
        pets.ForceIncubateEgg(slot);
        petId = *pets.GetPetBySlotIndex(slot)->PetId();
        pets.GetPetByPetId(petId).ChallengeDefaultParameter().Set(100000, 100000, 0);
        user.Save();
        start = user.ChallengeData();
    }
    void Reset() const {
        UserData::Instance().ChallengeData() = start;
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(kSeed));
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_SeededRunFromTheHubSavingCounted(benchmark::State& state) {
    World& world = TheWorld();
    auto environment = std::make_shared<HeadlessChallengeEnvironment>();
    std::int32_t exchanges = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Reset();
        environment->Clear();
        state.ResumeTiming();
        ChallengeRunDriver driver(environment);
        const ChallengeRunDriver::Result result = driver.PlayFromHub({});
        if (result.outcome != ChallengeRunDriver::Outcome::Cleared) {
            state.SkipWithError("the seeded run did not clear");
            return;
        }
        exchanges = result.exchanges;
        frames = result.frames;
    }
    state.counters["exchanges"] = exchanges;
    state.counters["frames"] = static_cast<double>(frames);
}

// Steps a run frame by frame with real saves and times each step that finished an
// exchange of a fight.
void BM_FightExchangeWithRealSaveP99(benchmark::State& state) {
    World& world = TheWorld();
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        world.Reset();
        // The run as the hub begins it before it loads the run screen.
        UserChallengeData& challenge = UserData::Instance().ChallengeData();
        challenge.ResetBattleProgress();
        challenge.BattleData().BeginChallenge(world.petId);
        auto environment = std::make_shared<HeadlessChallengeEnvironment>();
        environment->SetWritesSaves(true);
        ChallengeRunDriver driver(environment);
        driver.Begin(false, {});
        std::int32_t exchanges = 0;
        for (;;) {
            const Clock::time_point before = Clock::now();
            const bool goesOn = driver.Step();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - before).count();
            if (driver.CurrentResult().exchanges > exchanges) {
                exchanges = driver.CurrentResult().exchanges;
                times.push_back(ms);
            }
            if (!goesOn)
                break;
        }
    }
    std::sort(times.begin(), times.end());
    for (auto _ : state) {
        if (times.empty()) {
            state.SkipWithError("no exchange was played");
            return;
        }
        const auto at = [&](double q) {
            return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))];
        };
        state.SetIterationTime(at(0.99) / 1000.0);
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = times.back();
        state.counters["exchanges"] = static_cast<double>(times.size());
    }
}

BENCHMARK(BM_SeededRunFromTheHubSavingCounted)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FightExchangeWithRealSaveP99)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

const bool registered = [] {
    bench::CompareWithBudget("BM_SeededRunFromTheHubSavingCounted", 1.0, "<= 1: a run in 1 ms");
    bench::CompareWithBudget("BM_FightExchangeWithRealSaveP99", 1000.0 / 60.0,
                             "the run screen's share of a frame");
    return true;
}();

}  // namespace

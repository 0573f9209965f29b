// The two heaviest draws of the pet and challenge rules, each done on a tap: generating
// one challenge floor (every node, monster parameters and the rush length) and drawing
// one pet's exploration payout. Both are measured against a budget of 50 µs, far below
// a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/BenchMain.h"
#include "core/Settings.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/random/SeededRandomGenerator.h"
#include "engine/core/Log.h"
#include "player/challenge/ChallengeUtil.h"
#include "player/exploration/ExplorationRewardUtil.h"
#include "player/pet/UserPetUnitData.h"

namespace {

using namespace quorbit;

void LoadContent() {
    static const bool loaded = [] {
        engine::Log::SetEchoToStderr(false);
        Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed));
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(20240601));
        return true;
    }();
    (void)loaded;
}

void BM_GenerateChallengeFloor(benchmark::State& state) {
    LoadContent();
    const std::int32_t floors = MasterData::Instance().ChallengeFloor().Count();
    std::int32_t floor = 0;
    for (auto _ : state) {
        auto nodes = ChallengeUtil::CreateFloorNodeList(1 + floor, 5);
        floor = (floor + 1) % floors;
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_GenerateChallengeFloor)->Unit(benchmark::kMicrosecond);

void BM_DrawExplorationPayout(benchmark::State& state) {
    LoadContent();
    // A pet of the last area, whose rarity holds every expectation.
    const UserPetUnitData pet(1, MasterData::Instance().Monster().Ids().back());
    const ExpectedExplorationRewardData expected = pet.GetExpectedExplorationReward();
    for (auto _ : state) {
        auto payout = ExplorationRewardUtil::DrawObtainExplorationReward(expected, 50);
        benchmark::DoNotOptimize(&payout);
    }
}
BENCHMARK(BM_DrawExplorationPayout)->Unit(benchmark::kMicrosecond);

const bool registered = [] {
    bench::CompareWithBudget("BM_GenerateChallengeFloor", 0.050, "<= 1 (50 us)");
    bench::CompareWithBudget("BM_DrawExplorationPayout", 0.050, "<= 1 (50 us)");
    return true;
}();

}  // namespace

// Rules-only stage battles in auto mode on the shipped content: a mid-game stage played
// from stage select's hand-over to its clear by the battle driver, with a fixed seed, the
// player state reset before each battle (auto mode pays a ticket) and every save
// returning at its gate. A balance tool plays thousands of battles, so the goal is at
// least 25,000 battles a second on one core, a budget of 0.04 ms a battle. Allocations are
// counted per battle.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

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
#include "player/equipment/UserWeaponData.h"
#include "player/records/UserItemData.h"
#include "scenes/battle/BattleDriver.h"

namespace {

std::atomic<std::int64_t> allocations{0};

}  // namespace

// The counting replacement of the global allocation functions; GCC takes free() in a
// replacement operator delete for a mismatch with new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace quorbit;
using BattleScene::BattleDriver;

constexpr std::int32_t kMidGameStage = 1030;
constexpr std::int64_t kLogin = 1699974000;
namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder =
        fs::path(QUORBIT_DATA_OUT).parent_path() / ("bench-battle-" + std::to_string(getpid()));
    return folder;
}

// A player of about the stage's level: enough attack to fell a mob in two or three hits,
// a weapon quick enough to hit most of the time, tickets for auto mode.
const UserData& MidGamePlayer() {
    static const UserData player = [] {
        engine::Log::SetEchoToStderr(false);
        Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed));
        ServerTime::Instance().SetServerTime(kLogin);
        // An empty save folder of its own: the player starts new.
        fs::create_directories(Folder());
        LocalSaveData::Configure(Folder().string());
        std::atexit([] { fs::remove_all(Folder()); });
        UserData::ResetForTesting();
        // Saving is stubbed: every save returns at its gate.
        UserData::SetIsExceptionOccurred(true);
        UserData& user = UserData::Instance();
        user.InitIfNeeded();
        user.SetHasFinishedInitialTutorial(true);
        user.BattleBaseData().SetAtk(600);
        user.BattleBaseData().SetDef(40);
        user.BattleBaseData().SetHpMax(3000);
        const UserWeaponData* weapon = user.EquipmentData().CurrentWeapon();
        user.EquipmentData()
            .GetEquipmentBase(weapon->EquipmentId())
            ->UpdateBaseData(NewEquipmentData(weapon->EquipmentId(), weapon->BaseAtk(), 0, 80));
        user.ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 10);
        return user;
    }();
    return player;
}

void BM_AutoBattleMidGameStage(benchmark::State& state) {
    const UserData& start = MidGamePlayer();
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(20261226));
    BattleScene::HeadlessBattleEnvironment environment;
    environment.SetRecordsSoundOrder(false);
    BattleDriver driver(environment);
    BattleDriver::Options options;
    options.stageId = kMidGameStage;
    options.autoMode = true;
    std::int64_t cleared = 0;
    std::int64_t exchanges = 0;
    std::int64_t battleAllocations = 0;
    for (auto _ : state) {
        // The reset is not part of a battle (a balance run carries one player on); it is
        // timed on its own below.
        state.PauseTiming();
        UserData::Instance() = start;
        environment.Clear();
        state.ResumeTiming();
        const std::int64_t before = allocations.load(std::memory_order_relaxed);
        const BattleDriver::Result result = driver.Run(options);
        battleAllocations += allocations.load(std::memory_order_relaxed) - before;
        cleared += result.outcome == BattleDriver::Outcome::Cleared;
        exchanges += result.exchanges;
    }
    const double battles = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    // The battle's own, without the reset of the player state.
    state.counters["allocs_per_battle"] = static_cast<double>(battleAllocations) / battles;
    state.counters["exchanges_per_battle"] = static_cast<double>(exchanges) / battles;
    state.counters["cleared_share"] = static_cast<double>(cleared) / battles;
}

BENCHMARK(BM_AutoBattleMidGameStage)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What the battle benchmark leaves out: putting the mid-game player state back.
void BM_ResetOfThePlayerState(benchmark::State& state) {
    const UserData& start = MidGamePlayer();
    std::int64_t resetAllocations = 0;
    for (auto _ : state) {
        const std::int64_t before = allocations.load(std::memory_order_relaxed);
        UserData::Instance() = start;
        resetAllocations += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_reset"] =
        static_cast<double>(resetAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResetOfThePlayerState)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

const bool registered = [] {
    bench::CompareWithBudget("BM_AutoBattleMidGameStage", 0.04,
                             "< 1: at least 25,000 battles a second on one core");
    return true;
}();

}  // namespace

/*
 * Replaces the process-wide services of the game with ones a simulation controls, and takes them
 * out again at the end. The constructor runs SetUp; a set-up that throws and the destructor both
 * end in TearDown, so one routine clears the globals from whatever point was reached.
 * StartNewPlayer then resets only the player, over the content already loaded, and can be called
 * again between runs. Because the state sits in singletons, two of these objects alive at once
 * would overwrite each other's services.
 */
#include "BalanceWorld.h"

#include <cstdlib>

#include "core/PlayingTimeRecorder.h"
#include "core/Settings.h"
#include "data/DataUtil.h"
#include "data/LocalSaveData.h"
#include "data/master/ContentRuleChecks.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/random/SeededRandomGenerator.h"
#include "engine/core/Clock.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "player/PlayerMasterDataChecks.h"
#include "player/PlayerStartup.h"
#include "player/ServerTime.h"
#include "player/UserData.h"

namespace quorbit::balance {
namespace {

// Midnight of a game day (UTC+9): no daily reset falls inside a climb.
constexpr std::int64_t kLoginUnixTime = 1699974000;

}  // namespace

BalanceWorld::BalanceWorld(const Options& options) {
    // C++ runs no destructor for an object whose constructor throws, so the half-finished set-up
    // is undone here before the exception goes on.
    try {
        SetUp(options);
    } catch (...) {
        TearDown();
        throw;
    }
}

BalanceWorld::~BalanceWorld() {
    TearDown();
}

void BalanceWorld::SetUp(const Options& options) {
    engine::Log::SetEchoToStderr(false);
    Settings::Load(options.settingsPath);
    engine::Clock::Install(std::make_shared<engine::ManualClock>(0.0, kLoginUnixTime));
    auto platform = std::make_shared<engine::TestPlatform>();
    platform->version = "1.0.0";
    engine::Platform::Install(platform);

    // A folder of its own, so a climb never touches a player's save.
    std::string folder =
        (std::filesystem::temp_directory_path() / "quorbit-balance-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so the real folder name exists only after it succeeds.
    // _saveFolder is assigned after that; on failure it stays empty and TearDown deletes nothing.
    if (!mkdtemp(folder.data()))
        throw engine::InvalidOperationException("Cannot create a save folder for the climb in " +
                                                std::filesystem::temp_directory_path().string());
    _saveFolder = folder;
    LocalSaveData::Configure(_saveFolder.string());

    ServerTime::Instance().Clear();
    UserData::ResetForTesting();
    _recorder = std::make_unique<PlayingTimeRecorder>();
    // The singleton gets a bare pointer while _recorder keeps ownership, which is why TearDown
    // clears the instance before it resets _recorder.
    PlayingTimeRecorder::SetInstance(_recorder.get());
    PlayerStartup::Install();
    PlayerMasterDataChecks::Register();
    ContentRuleChecks::RegisterAll();
    MasterData::Init(std::make_unique<MasterDataFileSource>(options.contentRoot,
                                                            MasterDataFileSource::Form::Plain));
    ServerTime::Instance().SetServerTime(kLoginUnixTime);
    // Seeded once for the whole world: StartNewPlayer does not reseed, so draws made for an
    // earlier player shift those of the next.
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(options.seed));
}

void BalanceWorld::TearDown() {
    DataUtil::SetRandomGenerator(nullptr);
    UserData::ResetForTesting();
    ServerTime::Instance().Clear();
    MasterData::Reset();
    PlayingTimeRecorder::SetInstance(nullptr);
    _recorder.reset();
    engine::Platform::Install(nullptr);
    engine::Clock::Install(nullptr);
    if (!_saveFolder.empty()) {
        // The error_code form does not throw. TearDown also runs from the destructor, where an
        // escaping exception would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_saveFolder, ignored);
    }
    engine::Log::SetEchoToStderr(true);
}

void BalanceWorld::StartNewPlayer() {
    UserData::ResetForTesting();
    UserData& user = UserData::Instance();
    user.SetHasFinishedInitialTutorial(true);
    user.InitIfNeeded();
}

}  // namespace quorbit::balance

/*
 * Gives each player test a fresh, closed environment: a manual clock, a test platform, saves in
 * memory, recording or stand-alone services and tables read from the source tree. Table reads go
 * through an overlay that prefers replaced texts to the files, so tests can change rows without
 * touching the disk. Because UserData, ServerTime and the services are global, SetUp installs
 * everything in order and TearDown takes it out again before the fixture's members are destroyed.
 */
#include "support/PlayerTestSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/AssetPaths.h"
#include "core/Settings.h"
#include "data/LocalSaveData.h"
#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "engine/core/Log.h"
#include "player/PlayerStartup.h"
#include "player/ServerTime.h"

namespace quorbit::test {

OverlayMasterDataSource::OverlayMasterDataSource()
    : _base(std::string(QUORBIT_SOURCE_DIR) + "/content", MasterDataFileSource::Form::Plain) {}

std::string OverlayMasterDataSource::ReadText(const std::string& relativePath) {
    if (const auto it = _replaced.find(relativePath); it != _replaced.end())
        return it->second;
    return _base.ReadText(relativePath);
}

bool OverlayMasterDataSource::Exists(const std::string& relativePath) {
    return _replaced.count(relativePath) != 0 || _base.Exists(relativePath);
}

std::string OverlayMasterDataSource::Describe(const std::string& relativePath) const {
    return _base.Describe(relativePath);
}

void OverlayMasterDataSource::Replace(const std::string& relativePath, std::string text) {
    _replaced[relativePath] = std::move(text);
}

// Rows are matched by id and replaced whole: fields missing from the patch are gone afterwards,
// unlike with MergeRow. Rows with a new id are appended, and since rows is searched afresh for
// each patch row, a later one with the same id replaces the appended one.
void OverlayMasterDataSource::PatchRows(const std::string& relativePath,
                                        const std::string& rowsJson) {
    rapidjson::Document rows = JsonConvert::Parse(ReadText(relativePath));
    const rapidjson::Document patch = JsonConvert::Parse(rowsJson);
    for (const auto& row : patch.GetArray()) {
        rapidjson::Value copy(row, rows.GetAllocator());
        bool replaced = false;
        for (auto& existing : rows.GetArray()) {
            if (existing["id"] == row["id"]) {
                // Assignment in rapidjson moves the value and leaves copy null, so the flag must
                // keep it from being appended as well.
                existing = copy;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            rows.PushBack(copy, rows.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    rows.Accept(writer);
    Replace(relativePath, buffer.GetString());
}

// An unknown id is no failure here; the table is then stored again with the same rows.
void OverlayMasterDataSource::RemoveRow(const std::string& relativePath, std::int32_t id) {
    rapidjson::Document rows = JsonConvert::Parse(ReadText(relativePath));
    auto array = rows.GetArray();
    for (auto it = array.begin(); it != array.end(); ++it) {
        if ((*it)["id"].GetInt() == id) {
            array.Erase(it);
            break;
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    rows.Accept(writer);
    Replace(relativePath, buffer.GetString());
}

// Returns a fixed text when nothing is thrown, so a comparison with the expected message fails
// readably. Exceptions not derived from std::exception pass through.
std::string ExceptionMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

void PlayerTest::SetUp() {
    engine::Log::SetEchoToStderr(false);
    AssetPaths::SetRoot(QUORBIT_DATA_OUT);
    Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
    // Time moves only when a test moves it, starting at the game's midnight.
    clock = std::make_shared<engine::ManualClock>(1000.0, kGameMidnight);
    engine::Clock::Install(clock);
    platform = std::make_shared<engine::TestPlatform>();
    platform->version = "1.0.0";
    engine::Platform::Install(platform);

    auto memory = std::make_unique<MemoryFileSystem>();
    // The raw pointer is taken before ownership passes to LocalSaveData, since memory is empty
    // after the move.
    files = memory.get();
    LocalSaveData::Configure("/save", std::move(memory));
    LocalSaveData::SetHost(&storeHost);
    PlayerServices::SetUi(&ui);
    PlayerServices::SetLeaderboard(&leaderboard);
    PlayerServices::SetLocalNotifications(&notifications);
    // State left in the global objects by an earlier test would otherwise leak into this one.
    ServerTime::Instance().Clear();
    UserData::ResetForTesting();
    recorder = std::make_unique<PlayingTimeRecorder>();
    PlayingTimeRecorder::SetInstance(recorder.get());
    PlayerStartup::Install();
    LoadMasterData();
    // Loading the texts asked the (empty) store for the language; each test starts with
    // nothing loaded, as a fresh run does before its first access.
    UserData::ResetForTesting();
}

void PlayerTest::TearDown() {
    UserData::ResetForTesting();
    ServerTime::Instance().Clear();
    // The global pointer is cleared before the recorder it points to is destroyed.
    PlayingTimeRecorder::SetInstance(nullptr);
    recorder.reset();
    PlayerServices::SetUi(nullptr);
    PlayerServices::SetLeaderboard(nullptr);
    PlayerServices::SetLocalNotifications(nullptr);
    LocalSaveData::SetHost(nullptr);
    engine::Platform::Install(nullptr);
    engine::Clock::Install(nullptr);
    engine::Log::SetEchoToStderr(true);
}

// Every call builds a new overlay, so patches from an earlier call are lost and must be repeated
// if still wanted. The patch runs before Init takes the source over.
void PlayerTest::LoadMasterData(const std::function<void(OverlayMasterDataSource&)>& patch) {
    auto source = std::make_unique<OverlayMasterDataSource>();
    if (patch)
        patch(*source);
    MasterData::Init(std::move(source));
}

void PlayerTest::Login(std::int64_t serverUnixTime) {
    ServerTime::Instance().SetServerTime(serverUnixTime);
}

// Fetching the user this way also marks the initial tutorial as finished, so it is not a plain
// getter.
UserData& PlayerTest::PlayingUser() {
    UserData& user = UserData::Instance();
    user.SetHasFinishedInitialTutorial(true);
    return user;
}

std::string PlayerTest::SavedText() {
    return LocalSaveData::Load(UserData::SaveKey);
}

// Writes under the same key that SavedText reads, which lets a test prepare a save or read back
// its own.
void PlayerTest::WriteSave(const std::string& text) {
    LocalSaveData::Save(text, UserData::SaveKey);
}

}  // namespace quorbit::test

// The player tests' world: the readable content with per-test table patches, the save
// folder in a memory file system, a clock that moves only when told, an app version,
// and recording stand-ins for the screens, leaderboards and notifications.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PlayingTimeRecorder.h"
#include "data/master/IMasterDataSource.h"
#include "data/master/MasterDataFileSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Platform.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "support/MemoryFileSystem.h"
#include "support/RecordingSaveStoreHost.h"

namespace quorbit::test {

// The content folder, with some files replaced or some rows patched by id.
class OverlayMasterDataSource final : public IMasterDataSource {
public:
    OverlayMasterDataSource();
    std::string ReadText(const std::string& relativePath) override;
    bool Exists(const std::string& relativePath) override;
    std::string Describe(const std::string& relativePath) const override;

    void Replace(const std::string& relativePath, std::string text);
    // Rows of a JSON array file replaced by id, or appended when the id is new.
    void PatchRows(const std::string& relativePath, const std::string& rowsJson);
    void RemoveRow(const std::string& relativePath, std::int32_t id);

private:
    MasterDataFileSource _base;
    std::map<std::string, std::string> _replaced;
};

class RecordingPlayerUi final : public IPlayerUi {
public:
    void OpenQuitAppPopup(const std::string& title, const std::string& body) override {
        quitPopups.push_back(title + "/" + body);
    }
    void SpawnMessageUi(const std::string& text) override { toasts.push_back(text); }
    void EnqueueMissionProgressNotifications(
        const std::vector<MissionNotificationData>& list) override {
        for (const auto& n : list)
            notices.push_back(n.MissionId());
    }
    void PlayWithdrawSE() override { ++withdrawSounds; }
    std::vector<std::string> quitPopups;
    std::vector<std::string> toasts;
    std::vector<std::int32_t> notices;
    int withdrawSounds = 0;
};

class RecordingLeaderboard final : public ILeaderboard {
public:
    void ReportScore(const std::string& id, std::int64_t score) override {
        reports.emplace_back(id, score);
    }
    std::vector<std::pair<std::string, std::int64_t>> reports;
};

class RecordingNotifications final : public ILocalNotifications {
public:
    void RegisterStaminaFullRecover(std::int64_t delaySec) override {
        registered.push_back(delaySec);
    }
    void CancelStaminaFullRecover() override { ++cancelled; }
    std::vector<std::int64_t> registered;
    int cancelled = 0;
};

// The message of what the action throws, or "(no exception)".
std::string ExceptionMessage(const std::function<void()>& action);

// A fixed point of the game calendar: 2023-11-14 15:00:00 UTC is midnight at UTC+9.
constexpr std::int64_t kGameMidnight = 1699974000;

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reloads the master data from the content with the given patches applied first.
    void LoadMasterData(const std::function<void(OverlayMasterDataSource&)>& patch = {});

    // The game clock at that server time (login).
    void Login(std::int64_t serverUnixTime = kGameMidnight);
    // Moves the real-time clock (and with it the game clock and the playing time).
    void Advance(double seconds) { clock->Advance(seconds); }

    // A state in memory that has finished the initial tutorial (saves write).
    UserData& PlayingUser();
    // The save file's current text ("" when none).
    std::string SavedText();
    // Writes a text as the save file, as the game would.
    void WriteSave(const std::string& text);

    std::shared_ptr<engine::ManualClock> clock;
    std::shared_ptr<engine::TestPlatform> platform;
    MemoryFileSystem* files = nullptr;
    RecordingSaveStoreHost storeHost;
    RecordingPlayerUi ui;
    RecordingLeaderboard leaderboard;
    RecordingNotifications notifications;
    std::unique_ptr<PlayingTimeRecorder> recorder;
};

}  // namespace quorbit::test

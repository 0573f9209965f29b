#include "player/PlayerServices.h"

#include <string>

#include "engine/core/Log.h"

namespace quorbit {
namespace {

class LoggingUi final : public IPlayerUi {
public:
    void OpenQuitAppPopup(const std::string& title, const std::string& body) override {
        engine::Log::Error("quit popup: " + title + " / " + body);
    }
    void SpawnMessageUi(const std::string& text) override { engine::Log::Info("toast: " + text); }
    void EnqueueMissionProgressNotifications(
        const std::vector<MissionNotificationData>& achievedMissionList) override {
        for (const auto& notice : achievedMissionList)
            engine::Log::Info("mission achieved: " + std::to_string(notice.MissionId()));
    }
};

class LoggingLeaderboard final : public ILeaderboard {
public:
    void ReportScore(const std::string& leaderboardId, std::int64_t score) override {
        engine::Log::Info("leaderboard " + leaderboardId + ": " + std::to_string(score));
    }
};

class LoggingNotifications final : public ILocalNotifications {
public:
    void RegisterStaminaFullRecover(std::int64_t delaySec) override {
        if (delaySec > 0)
            engine::Log::Info("stamina-full notification in " + std::to_string(delaySec) + " s");
    }
    void CancelStaminaFullRecover() override {}
};

struct Installed {
    IPlayerUi* ui = nullptr;
    ILeaderboard* leaderboard = nullptr;
    ILocalNotifications* notifications = nullptr;
};

Installed& State() {
    static Installed installed;
    return installed;
}

}  // namespace

void PlayerServices::SetUi(IPlayerUi* ui) {
    State().ui = ui;
}

IPlayerUi& PlayerServices::Ui() {
    static LoggingUi fallback;
    return State().ui ? *State().ui : fallback;
}

void PlayerServices::SetLeaderboard(ILeaderboard* leaderboard) {
    State().leaderboard = leaderboard;
}

ILeaderboard& PlayerServices::Leaderboard() {
    static LoggingLeaderboard fallback;
    return State().leaderboard ? *State().leaderboard : fallback;
}

void PlayerServices::SetLocalNotifications(ILocalNotifications* notifications) {
    State().notifications = notifications;
}

ILocalNotifications& PlayerServices::LocalNotifications() {
    static LoggingNotifications fallback;
    return State().notifications ? *State().notifications : fallback;
}

}  // namespace quorbit

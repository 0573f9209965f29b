#include "player/PlayerServices.h"

#include <string>

#include "engine/core/Log.h"

namespace quorbit {
namespace {

// PlayWithdrawSE is not overridden, so it keeps the interface's empty body and leaves no log line.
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
        // Mirrors the interface's rule that a delay of zero or less schedules nothing, so nothing
        // is logged for it either.
        if (delaySec > 0)
            engine::Log::Info("stamina-full notification in " + std::to_string(delaySec) + " s");
    }
    // Nothing was really scheduled, so there is nothing to cancel.
    void CancelStaminaFullRecover() override {}
};

class FailingAdvert final : public IRewardedAdvert {
public:
    void ShowRewardedAd(std::function<void()>,
                        std::function<void(const std::string&, std::int32_t)> onFailed) override {
        engine::Log::Warning("rewarded video requested, but no advert service is installed");
        // The answer comes before ShowRewardedAd returns, so the caller's state must be ready by
        // then. An empty onFailed is skipped, because calling an empty std::function throws.
        if (onFailed)
            onFailed("no advert service", -1);
    }
    void OpenAdErrorPopup(const std::string& message, std::int32_t code) override {
        engine::Log::Info("advert error popup: " + message + " (" + std::to_string(code) + ")");
    }
};

struct Installed {
    IPlayerUi* ui = nullptr;
    ILeaderboard* leaderboard = nullptr;
    ILocalNotifications* notifications = nullptr;
    IRewardedAdvert* advert = nullptr;
};

Installed& State() {
    // Built on the first call, so a setter works even if it runs during the start-up of other
    // static objects.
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

void PlayerServices::SetRewardedAdvert(IRewardedAdvert* advert) {
    State().advert = advert;
}

IRewardedAdvert& PlayerServices::RewardedAdvert() {
    static FailingAdvert fallback;
    return State().advert ? *State().advert : fallback;
}

}  // namespace quorbit

/*
 * Forwards sign-in, leaderboard and score calls to one process-wide game services object set by
 * Install. Until Install is given a non-null object those calls have no effect, so it has to run
 * before the start-up sign-in. Opening the leaderboards may take several steps: it can sign in
 * first and then call itself again with a smaller sign-in budget.
 */
#include "services/social/SocialUtil.h"

#include <optional>

#include "engine/core/Log.h"

namespace quorbit {
namespace {

std::shared_ptr<engine::GameServices>& Installed() {
    static std::shared_ptr<engine::GameServices> services;
    return services;
}

// Empty means that the compile-time flag decides; an optional lets tests force false as well as
// true.
std::optional<bool>& DevelopmentBuildOverride() {
    static std::optional<bool> value;
    return value;
}

}  // namespace

void SocialUtil::Install(std::shared_ptr<engine::GameServices> services) {
    Installed() = std::move(services);
}

// The pointer is borrowed: another Install may destroy the object behind it, so the methods here
// fetch it anew for each use.
engine::GameServices* SocialUtil::Services() {
    return Installed().get();
}

bool SocialUtil::IsDevelopmentBuild() {
    if (DevelopmentBuildOverride())
        return *DevelopmentBuildOverride();
    return QUORBIT_DEVELOPMENT_BUILD != 0;
}

void SocialUtil::SetDevelopmentBuildForTests(bool isDevelopmentBuild) {
    DevelopmentBuildOverride() = isDevelopmentBuild;
}

void SocialUtil::SignIn() {
    if (!IsAvailablePlatform())
        return;
    // The result is only recorded by the platform.
    Services()->Authenticate([](bool) {});
}

bool SocialUtil::IsAuthenticated() {
    return IsAvailablePlatform() && Services()->IsAuthenticated();
}

void SocialUtil::ShowLeaderboardUI(std::function<void()> onUnauthenticatedForIos) {
    ShowLeaderboardUI(std::move(onUnauthenticatedForIos), 1);
}

// The public overload starts with signInsLeft at 1. A successful sign-in calls this again with 0,
// which opens the boards if the player now counts as signed in and otherwise ends at the warning.
// A failed sign-in ends the attempt without running the callback.
void SocialUtil::ShowLeaderboardUI(std::function<void()> onUnauthenticatedForIos, int signInsLeft) {
    if (!IsAvailablePlatform())
        return;
    if (IsAuthenticated()) {
        Services()->ShowLeaderboardUI();
        return;
    }
    if (!Services()->SignsInOnDemand()) {
        if (onUnauthenticatedForIos)
            onUnauthenticatedForIos();
        return;
    }
    if (signInsLeft <= 0) {
        engine::Log::Warning("The game services report a sign-in but no signed-in player");
        return;
    }
    Services()->Authenticate(
        [callback = std::move(onUnauthenticatedForIos), signInsLeft](bool success) {
            if (success)
                ShowLeaderboardUI(callback, signInsLeft - 1);
        });
}

void SocialUtil::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    if (IsDevelopmentBuild() || !IsAvailablePlatform() || !IsAuthenticated())
        return;
    Services()->ReportScore(leaderboardId, score);
}

}  // namespace quorbit

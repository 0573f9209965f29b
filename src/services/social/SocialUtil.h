// The game's client of the game services: the silent sign-in at start-up, the
// leaderboard screen (signing in first where the platform does that) and score reports,
// which go out only from release builds while signed in. Without installed services
// (a platform that has none) every operation does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameServices.h"

namespace quorbit {

class SocialUtil {
public:
    // nullptr: no game services on this platform.
    static void Install(std::shared_ptr<engine::GameServices> services);
    static engine::GameServices* Services();

    static void SignIn();
    static bool IsAuthenticated();
    // Signed in: the boards open. Signed out: where the platform signs in on demand, a
    // successful sign-in opens them (tried once more at most, so a platform that never
    // reports the player as signed in cannot loop); elsewhere onUnauthenticatedForIos runs.
    static void ShowLeaderboardUI(std::function<void()> onUnauthenticatedForIos);
    // Only from a release build, with services, while signed in; otherwise dropped.
    static void ReportScore(const std::string& leaderboardId, std::int64_t score);

    // Whether this is a development build (from the build; tests set it).
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuildForTests(bool isDevelopmentBuild);

private:
    static bool IsAvailablePlatform() { return Services() != nullptr; }
    static void ShowLeaderboardUI(std::function<void()> onUnauthenticatedForIos, int signInsLeft);
};

}  // namespace quorbit

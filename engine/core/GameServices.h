// What the game asks of a game-services platform: signing the local player in, the
// leaderboard screen and score reports. The desktop keeps its boards locally
// (quorbit::LocalGameServices); tests install a scripted one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class GameServices {
public:
    virtual ~GameServices() = default;
    // Starts the local player's sign-in; onFinished gets whether it succeeded. A platform
    // may never answer.
    virtual void Authenticate(std::function<void(bool success)> onFinished) = 0;
    virtual bool IsAuthenticated() const = 0;
    // Opens the screen of every board.
    virtual void ShowLeaderboardUI() = 0;
    // Reports a score to one board; no answer.
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score) = 0;
    // True where a signed-out player is signed in on demand before the boards open (the
    // Android way, and the desktop's); false where the caller's own message is shown.
    virtual bool SignsInOnDemand() const = 0;
};

}  // namespace engine

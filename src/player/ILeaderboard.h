// The platform leaderboards as the player state reports to them. The game-services
// client implements it (it sends only from release builds on a phone while signed in).
#pragma once

#include <cstdint>
#include <string>

namespace quorbit {

class ILeaderboard {
public:
    virtual ~ILeaderboard() = default;
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score) = 0;
};

}  // namespace quorbit

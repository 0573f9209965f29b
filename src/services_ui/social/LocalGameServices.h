// The desktop's game services: the local player signs in at once, scores go to the local
// boards (LocalLeaderboards), and the leaderboard screen is the ranking popup with a tab
// per board.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameServices.h"
#include "services/social/LocalLeaderboards.h"

namespace quorbit {

class LocalGameServices final : public engine::GameServices {
public:
    struct Player {
        std::string id;
        std::string name;
    };
    // The boards shown, in tab order, with the text key of each tab.
    struct BoardTab {
        std::string id;
        std::string titleKey;
    };
    using PlayerProvider = std::function<Player()>;
    using Clock = std::function<std::int64_t()>;

    LocalGameServices(PlayerProvider player, std::vector<BoardTab> boards, Clock clock = {});

    void Authenticate(std::function<void(bool success)> onFinished) override;
    bool IsAuthenticated() const override { return _authenticated; }
    void ShowLeaderboardUI() override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score) override;
    bool SignsInOnDemand() const override { return true; }

    const LocalLeaderboards& Boards() const { return _boards; }
    const std::vector<BoardTab>& Tabs() const { return _tabs; }
    Player CurrentPlayer() const { return _player(); }

private:
    PlayerProvider _player;
    std::vector<BoardTab> _tabs;
    Clock _clock;
    LocalLeaderboards _boards;
    bool _loaded = false;
    bool _authenticated = false;
    void EnsureLoaded();
};

}  // namespace quorbit

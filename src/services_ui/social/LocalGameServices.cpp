/*
 * Serves sign-in, score reports and the ranking popup from boards kept on this machine. Each of
 * these entry points first calls EnsureLoaded, so the boards are loaded once, by whichever comes
 * first.
 */
#include "services_ui/social/LocalGameServices.h"

#include <ctime>

#include "services_ui/social/RankingPopup.h"

namespace quorbit {

LocalGameServices::LocalGameServices(PlayerProvider player, std::vector<BoardTab> boards,
                                     Clock clock)
    : _player(std::move(player)), _tabs(std::move(boards)), _clock(std::move(clock)) {
    // An empty clock falls back to the system time in whole seconds.
    if (!_clock)
        _clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

void LocalGameServices::EnsureLoaded() {
    if (_loaded)
        return;
    _loaded = true;
    _boards.Load();
}

void LocalGameServices::Authenticate(std::function<void(bool success)> onFinished) {
    _authenticated = true;
    EnsureLoaded();
    if (onFinished)
        onFinished(true);
}

void LocalGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    EnsureLoaded();
    // The player is asked for at each report, so an entry carries the id and name of that moment.
    const Player player = _player();
    _boards.Report(leaderboardId,
                   LocalLeaderboards::Entry{player.id, player.name, score, _clock()});
}

void LocalGameServices::ShowLeaderboardUI() {
    EnsureLoaded();
    RankingPopup::Open(*this);
}

}  // namespace quorbit

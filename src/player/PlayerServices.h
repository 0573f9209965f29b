// Where the player state finds the screens, the leaderboards, the local notifications
// and the rewarded video. Each is set by the layer that implements it and must outlive
// its use; until then a logging stand-in answers, so rules and tools run without a window.
#pragma once

#include "player/ILeaderboard.h"
#include "player/ILocalNotifications.h"
#include "player/IPlayerUi.h"
#include "player/IRewardedAdvert.h"

namespace quorbit {

class PlayerServices {
public:
    // nullptr goes back to the logging stand-in.
    static void SetUi(IPlayerUi* ui);
    static IPlayerUi& Ui();

    static void SetLeaderboard(ILeaderboard* leaderboard);
    static ILeaderboard& Leaderboard();

    static void SetLocalNotifications(ILocalNotifications* notifications);
    static ILocalNotifications& LocalNotifications();

    static void SetRewardedAdvert(IRewardedAdvert* advert);
    static IRewardedAdvert& RewardedAdvert();
};

}  // namespace quorbit

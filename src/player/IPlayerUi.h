// What the player state asks of the screens: the quit popup, a toast, the queued
// mission notices and the withdrawal sound. The front canvas implements it; until it is wired,
// PlayerServices writes each request to the log.
#pragma once

#include <string>
#include <vector>

#include "player/records/MissionNotificationData.h"

namespace quorbit {

class IPlayerUi {
public:
    virtual ~IPlayerUi() = default;
    // The popup in front of everything that never closes; the texts are localized.
    virtual void OpenQuitAppPopup(const std::string& title, const std::string& body) = 0;
    // A short toast over the current screen.
    virtual void SpawnMessageUi(const std::string& text) = 0;
    // Queues one notice for each mission of the list that is displayed.
    virtual void EnqueueMissionProgressNotifications(
        const std::vector<MissionNotificationData>& achievedMissionList) = 0;
    // The sound of equipment giving its invested items back; silent until audio is wired.
    virtual void PlayWithdrawSE() {}
};

}  // namespace quorbit

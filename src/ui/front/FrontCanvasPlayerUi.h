// What the player state asks of the screens (the quit popup, a toast, mission notices,
// the withdrawal sound), answered by the front canvas and the audio manager.
#pragma once

#include "player/IPlayerUi.h"

namespace quorbit {

class FrontCanvasPlayerUi final : public IPlayerUi {
public:
    static FrontCanvasPlayerUi& Instance();

    void OpenQuitAppPopup(const std::string& title, const std::string& body) override;
    void SpawnMessageUi(const std::string& text) override;
    void EnqueueMissionProgressNotifications(
        const std::vector<MissionNotificationData>& achievedMissionList) override;
    void PlayWithdrawSE() override;
};

}  // namespace quorbit

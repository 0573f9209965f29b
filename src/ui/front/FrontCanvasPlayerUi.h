// What the player state asks of the screens (the quit popup, a toast, mission notices),
// answered by the front canvas.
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
};

}  // namespace quorbit

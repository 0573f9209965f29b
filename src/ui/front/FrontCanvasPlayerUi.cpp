/*
 * Passes the player state's requests for a quit popup, a toast or mission notices straight to the
 * static interface of FrontCanvas, and the withdrawal sound to the audio manager. It holds no
 * state of its own, so one shared instance is enough.
 */
#include "ui/front/FrontCanvasPlayerUi.h"

#include "services/audio/AudioManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {

FrontCanvasPlayerUi& FrontCanvasPlayerUi::Instance() {
    static FrontCanvasPlayerUi ui;
    return ui;
}

void FrontCanvasPlayerUi::OpenQuitAppPopup(const std::string& title, const std::string& body) {
    FrontCanvas::OpenQuitAppPopup(title, body);
}

void FrontCanvasPlayerUi::SpawnMessageUi(const std::string& text) {
    FrontCanvas::SpawnMessageUi(text);
}

void FrontCanvasPlayerUi::EnqueueMissionProgressNotifications(
    const std::vector<MissionNotificationData>& achievedMissionList) {
    FrontCanvas::EnqueueMissionProgressNotifications(achievedMissionList);
}

void FrontCanvasPlayerUi::PlayWithdrawSE() {
    // Without an audio manager the sound is skipped quietly.
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayWithdrawSE();
}

}  // namespace quorbit

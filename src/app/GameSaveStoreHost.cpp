/*
 * Forwards the save store's two calls, with no state or checks of its own, to static functions of
 * the cloud services and the front canvas.
 */
#include "app/GameSaveStoreHost.h"

#include "services/cloud/CloudServicesManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {

GameSaveStoreHost& GameSaveStoreHost::Instance() {
    static GameSaveStoreHost host;
    return host;
}

void GameSaveStoreHost::SendCrashReportLog(const std::string& exceptionMessage,
                                           const std::string& message) {
    // The second field, where the fatal-error path puts the stack, stays empty.
    CloudServicesManager::SendCrashReportLog(CloudServicesManager::NonFatal{exceptionMessage, {}},
                                             message);
}

void GameSaveStoreHost::OpenQuitAppPopup(const std::string& title, const std::string& body) {
    FrontCanvas::OpenQuitAppPopup(title, body);
}

}  // namespace quorbit

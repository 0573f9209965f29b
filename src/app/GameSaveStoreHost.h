// What the save-file store asks of the game: its crash-report lines go to the cloud
// services, its quit popup to the front canvas.
#pragma once

#include "data/save/ISaveStoreHost.h"

namespace quorbit {

class GameSaveStoreHost final : public ISaveStoreHost {
public:
    static GameSaveStoreHost& Instance();

    void SendCrashReportLog(const std::string& exceptionMessage,
                            const std::string& message) override;
    void OpenQuitAppPopup(const std::string& title, const std::string& body) override;
};

}  // namespace quorbit

// The save-store host used until the game wires its crash reports and popups: both go
// to the engine log as errors.
#pragma once

#include "data/save/ISaveStoreHost.h"

namespace quorbit {

class LoggingSaveStoreHost final : public ISaveStoreHost {
public:
    void SendCrashReportLog(const std::string& exceptionMessage,
                            const std::string& message) override;
    void OpenQuitAppPopup(const std::string& title, const std::string& body) override;
};

}  // namespace quorbit

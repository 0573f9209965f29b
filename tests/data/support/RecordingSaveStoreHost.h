// A save-store host that records crash-report lines and quit popups for tests.
#pragma once

#include <string>
#include <vector>

#include "data/save/ISaveStoreHost.h"

namespace quorbit::test {

class RecordingSaveStoreHost final : public ISaveStoreHost {
public:
    void SendCrashReportLog(const std::string& exceptionMessage,
                            const std::string& message) override {
        lines.push_back(message);
        exceptions.push_back(exceptionMessage);
    }
    void OpenQuitAppPopup(const std::string& title, const std::string& body) override {
        popups.push_back(title + "/" + body);
    }
    std::vector<std::string> lines;
    std::vector<std::string> exceptions;
    std::vector<std::string> popups;
};

}  // namespace quorbit::test

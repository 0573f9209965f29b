// What the save-file store asks of the rest of the game: crash-report lines and the quit
// popup that stops the game when a file can neither be written nor read. The front
// canvas and the cloud services implement it; until they are wired, LoggingSaveStoreHost
// writes both to the log.
#pragma once

#include <string>

namespace quorbit {

class ISaveStoreHost {
public:
    virtual ~ISaveStoreHost() = default;
    // One crash-report line: the exception's message and the line's own message.
    virtual void SendCrashReportLog(const std::string& exceptionMessage,
                                    const std::string& message) = 0;
    // Opens the popup whose only button quits the game.
    virtual void OpenQuitAppPopup(const std::string& title, const std::string& body) = 0;
};

}  // namespace quorbit

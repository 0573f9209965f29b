/*
 * Turns each host call into one engine error line and does nothing else, so opening the quit popup
 * here returns to the caller at once.
 */
#include "data/save/LoggingSaveStoreHost.h"

#include "engine/core/Log.h"

namespace quorbit {

void LoggingSaveStoreHost::SendCrashReportLog(const std::string& exceptionMessage,
                                              const std::string& message) {
    engine::Log::Error("crash report: " + message + " (" + exceptionMessage + ")");
}

void LoggingSaveStoreHost::OpenQuitAppPopup(const std::string& title, const std::string& body) {
    engine::Log::Error("quit popup: " + title + ": " + body);
}

}  // namespace quorbit

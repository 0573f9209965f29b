/*
 * Gives the desktop answers to the game's system calls: the Android queries throw, opening the
 * notification settings only logs, and the review page is opened through the engine's platform
 * object at an address from the settings.
 */
#include "services/PlatformCalls.h"

#include "core/Settings.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

namespace quorbit {
namespace {

// Logs first, so the message is kept even when no reporter is plugged in.
void NonFatal(const std::string& message) {
    engine::Log::Warning(message);
    if (Platform::ReportNonFatal) Platform::ReportNonFatal(message);
}

}  // namespace

std::optional<std::int32_t> Platform::RunningAndroidApiLevel() {
    throw engine::PlatformNotSupportedException(
        "The Android API level can only be read on Android");
}

std::string Platform::GetAndroidInternalStoragePath() {
    throw engine::PlatformNotSupportedException(
        "The Android internal storage path can only be read on Android");
}

void Platform::TransitionToPlatformStoreReviewPage() {
    // There are two ways to fail: OpenUrl returns false and fills in the reason, or a call such as
    // the settings lookup throws. Both end in NonFatal, so the caller goes on as if the page had
    // opened.
    try {
        const std::string url = Settings::Instance().GetString("store.review_page_url");
        std::string why;
        if (!engine::Platform::Current().OpenUrl(url, &why)) {
            NonFatal("The review page " + url + " could not be opened: " + why);
        }
    } catch (const std::exception& e) {
        NonFatal(std::string("The review page could not be opened: ") + e.what());
    }
}

void Platform::OpenNotificationSetting() {
    engine::Log::Info("The notification settings are not available on this platform");
}

}  // namespace quorbit

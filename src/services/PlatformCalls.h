// The calls the game makes to the operating system beyond what the engine gives: the
// Android API level and private files folder (Android only), the store's review page
// and the app's notification settings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorbit {

class Platform {
public:
    // Android only: the running API level. Elsewhere it throws.
    static std::optional<std::int32_t> RunningAndroidApiLevel();
    // Android only: the canonical path of the app's private files folder. Elsewhere it
    // throws.
    static std::string GetAndroidInternalStoragePath();
    // Opens the store page where the player can review the game (on the desktop, the
    // address configured in the settings file). A failure is reported as non-fatal and
    // logged; it never ends the run.
    static void TransitionToPlatformStoreReviewPage();
    static void OpenReviewPopup() { TransitionToPlatformStoreReviewPage(); }
    // Opens the system's notification settings of the app; never raises. The desktop
    // has none, so it only logs that.
    static void OpenNotificationSetting();

    // Clears the notifications of this app that the system still shows, and the app
    // icon's badge (no effect on Android). The notification layer plugs in its system
    // calls; the front canvas calls both when the app is paused, resumed or focused.
    static void ClearDisplayedNotifications() {
        if (OnClearDisplayedNotifications) OnClearDisplayedNotifications();
    }
    static void ClearNotificationBadge() {
        if (OnClearNotificationBadge) OnClearNotificationBadge();
    }
    static inline std::function<void()> OnClearDisplayedNotifications;
    static inline std::function<void()> OnClearNotificationBadge;

    // Where non-fatal failures are reported (the crash reporter plugs in here).
    static inline std::function<void(const std::string&)> ReportNonFatal;
};

}  // namespace quorbit

// The system side of local notifications: scheduling by id, cancelling, and clearing what
// is shown. A phone's notification center implements it; on the desktop it is the
// schedule file of DesktopLocalNotificationCenter.
#pragma once

#include <cstdint>
#include <string>

namespace quorbit {

class ILocalNotificationCenter {
public:
    virtual ~ILocalNotificationCenter() = default;
    // Whether the system lets the app notify at all.
    virtual bool IsAllowedNotification() const = 0;
    // Schedules (or replaces) the notification of that id to fire intervalSec seconds
    // from now on the device's clock.
    virtual void RegisterLocalNotification(std::int32_t notificationId, std::int64_t intervalSec,
                                           const std::string& title, const std::string& body) = 0;
    // Cancels the pending or shown notification of that id; an unknown id does nothing.
    virtual void CancelLocalNotification(std::int32_t notificationId) = 0;
    // Removes every notification of the app that is shown now.
    virtual void ClearDisplayedNotifications() = 0;
};

}  // namespace quorbit

// The player's configuration record; it holds the notification switches.
#pragma once

#include "player/records/UserConfigNotificationData.h"

namespace quorbit {

class UserConfigData {
public:
    UserConfigNotificationData& Notification() { return _notification; }
    const UserConfigNotificationData& Notification() const { return _notification; }

    bool operator==(const UserConfigData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("notification", _notification);
    }

    UserConfigNotificationData _notification;
};

}  // namespace quorbit

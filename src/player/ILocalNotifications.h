// The local notifications that the player records keep in step with their timers. The
// notification service implements it.
#pragma once

#include <cstdint>

namespace quorbit {

class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    // Schedules the stamina-full notification after delaySec seconds; a delay that is not
    // positive schedules nothing.
    virtual void RegisterStaminaFullRecover(std::int64_t delaySec) = 0;
    virtual void CancelStaminaFullRecover() = 0;
};

}  // namespace quorbit

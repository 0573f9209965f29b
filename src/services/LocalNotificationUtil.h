// The game's local notifications: that the challenge stamina is full again, and that a pet
// is back from exploring. A kind and a target (an exploration slot) make a fixed id
// (kind + target x 100), so a later schedule replaces the earlier one; the texts are
// localized here, and the player's switch of each kind is honoured. The system side is a
// notification center (the schedule file on the desktop).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "player/ILocalNotifications.h"
#include "services/ILocalNotificationCenter.h"

namespace quorbit {

enum class LocalNotificationCategory : std::int32_t {
    Debug = 0,
    ExplorationCompleted = 1,
    StaminaFull = 2,
};

class LocalNotificationUtil {
public:
    static constexpr std::int32_t MultiplierForTargetId = 100;

    // The center every call goes to; nullptr leaves notifications unscheduled (logged).
    static void SetCenter(ILocalNotificationCenter* center);
    // The desktop set-up: the schedule file in the data folder, due notifications polled
    // once a second, the clearing of shown ones on pause and resume, and the stamina
    // rules of the player state wired to this class.
    static void InstallDesktop(const std::string& dataFolder);
    // The player state's view of this class (the stamina-full notification).
    static ILocalNotifications& PlayerNotifications();

    static std::int32_t NotificationId(LocalNotificationCategory category, std::int32_t targetId);

    // False when the system forbids notifications, else the player's switch of the kind.
    // Kinds other than the two throw ArgumentOutOfRangeException ("category").
    static bool IsAllowedNotification(LocalNotificationCategory category);
    // Stores the player's switch (the caller saves); other kinds throw
    // ArgumentOutOfRangeException ("localNotificationCategory").
    static void SetNotificationSettingOnUserData(
        LocalNotificationCategory localNotificationCategory, bool desired);
    // Stamina: id 2; explorations: every slot's id; other kinds throw
    // ArgumentOutOfRangeException ("localNotificationCategory").
    static void CancelNotification(LocalNotificationCategory localNotificationCategory);

    // Schedules the stamina-full notification when the interval is positive. The caller
    // (the stamina record) has tested the player's switch.
    static void RegisterStaminaFullRecover(std::int64_t intervalSec);
    static void CancelStaminaFullRecover();
    // Schedules the slot's notification with the pet's name, when the player's switch is
    // on and the interval is positive.
    static void RegisterExplorationCompleted(std::int32_t explorationSlotIndex,
                                             const std::string& displayedName,
                                             std::int64_t intervalSec);
    // Cancels the slot's notification, then schedules it again for the pet in the slot
    // with its current name and remaining time (an empty slot only cancels).
    static void ReregisterExplorationFinished(std::int64_t currentTime,
                                              std::int32_t targetExplorationSlotIndex);
    static void CancelExplorationCompleted(std::int32_t explorationSlotIndex);

    // The general forms on the id of a kind and a target.
    static void RegisterNotification(LocalNotificationCategory category, std::int32_t targetId,
                                     std::int64_t intervalSec, const std::string& title,
                                     const std::string& body);
    static void CancelNotification(LocalNotificationCategory category, std::int32_t targetId);
};

}  // namespace quorbit

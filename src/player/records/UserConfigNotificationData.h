// The player's two notification switches; both are on for a new player.
#pragma once

#include "data/json/JsonAccess.h"

namespace quorbit {

// Holds two independent on/off switches that callers read and set directly; the private Fields
// template hands both to whatever visitor JsonAccess supplies.
class UserConfigNotificationData {
public:
    bool ExplorationCompleted() const { return _explorationCompleted; }
    void SetExplorationCompleted(bool on) { _explorationCompleted = on; }
    bool StaminaFullRecover() const { return _staminaFullRecover; }
    void SetStaminaFullRecover(bool on) { _staminaFullRecover = on; }

    bool operator==(const UserConfigNotificationData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        // This string is the JSON key, separate from the member name, so the member can be renamed
        // without touching stored data.
        v("exploration_completed", _explorationCompleted);
        v("stamina_full_recover", _staminaFullRecover);
    }

    bool _explorationCompleted = true;
    bool _staminaFullRecover = true;
};

}  // namespace quorbit

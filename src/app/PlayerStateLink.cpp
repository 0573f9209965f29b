/*
 * Keeps one shared link, built on first use.
 */
#include "app/PlayerStateLink.h"

namespace quorbit {

PlayerStateLink& PlayerStateLink::Current() {
    static PlayerStateLink link;
    return link;
}

void PlayerStateLink::Reset() {
    // Assigned in place, so held references stay valid.
    Current() = PlayerStateLink{};
}

}  // namespace quorbit

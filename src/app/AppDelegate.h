// The two start-up hooks: before the first scene is built (global settings and the
// persistent objects) and after it (the player state, the screen sleep, sign-in,
// notifications and tweens).
#pragma once

namespace quorbit {

class AppDelegate {
public:
    static void OnInitializeBeforeSceneLoad();
    static void OnInitializeAfterSceneLoad();
};

}  // namespace quorbit

// Developer views, built only into development builds (QUORBIT_DEVELOPMENT_BUILD=ON):
// F12 shows or hides a draggable floating button on the front canvas's overlay (hidden at
// start, so scripted runs see nothing of it); its click shows or hides the developer
// panel (DebugUI), which reads out the game clock and opens the developer scenes:
// "SkeletonDebug" (a viewer of the art build's skeletons), "Sandbox" (a button and a
// floating number), and the challenge's "ChallengeSandbox" and "BattleAnotherUser" once
// they are registered.
#pragma once

#include <string>

namespace quorbit::dev {

class DevViews {
public:
    // Registers the developer scenes and listens for F12.
    static void Install();
    // F12: the floating button appears or goes.
    static void ToggleFloatingButton();
    static bool IsFloatingButtonShown();
};

}  // namespace quorbit::dev

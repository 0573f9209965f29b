// Whether the game runs on a phone, and quitting.
#pragma once

namespace quorbit {

class AppUtil {
public:
    // True on Android and iPhone; the desktop uses the mouse as its one touch.
    static bool IsMobilePlatform();
    // Quits: the frame loop ends cleanly after the current frame.
    static void Quit();
};

}  // namespace quorbit

// While a full-screen house advert covers the screen it must take the player's input
// itself, as a phone's advert view does: the touch blocker that the advert manager raises
// stops applying (the overlay covers everything, so nothing else can be hit), the back
// key goes to the overlay, and the window's focus is watched for the countdown. The fatal
// popup's freeze still wins. Restores what it replaced when it ends.
#pragma once

#include <functional>

namespace quorbit {

class OverlayInputScope {
public:
    // onBack runs for each back-key press; onFocus for each change of the window's focus.
    OverlayInputScope(std::function<void()> onBack, std::function<void(bool focused)> onFocus);
    ~OverlayInputScope();
    OverlayInputScope(const OverlayInputScope&) = delete;
    OverlayInputScope& operator=(const OverlayInputScope&) = delete;

private:
    std::function<void()> _previousBack;
    std::function<void(bool)> _previousFocus;
};

}  // namespace quorbit

// The one pointer, polled: on the desktop the left mouse button stands in for the touch.
#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace quorbit {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

class TouchUtil {
public:
    static bool IsTouching();
    // Began in the frame the pointer goes down, Moved while it is held, Ended in the
    // frame it goes up, none otherwise.
    static std::optional<TouchPhase> GetTouchPhase();
    static std::optional<engine::Vec2> GetPosition();
};

}  // namespace quorbit

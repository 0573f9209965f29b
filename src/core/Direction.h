// Swipe and transition directions, and their helpers.
#pragma once

#include <cstdint>

namespace quorbit {

enum class Direction : std::int32_t { Left = 0, Up = 1, Right = 2, Down = 3 };

class DirectionUtil {
public:
    // The opposite direction; a value outside the enumeration throws.
    static Direction GetOppositeDirection(Direction direction);
    static bool IsHorizontal(Direction direction) {
        return direction == Direction::Left || direction == Direction::Right;
    }
    static bool IsVertical(Direction direction) { return !IsHorizontal(direction); }
};

}  // namespace quorbit

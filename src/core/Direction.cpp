/*
 * Maps a direction to its opposite by an explicit switch, so the result does not depend on the
 * enumerators' numbers.
 */
#include "core/Direction.h"

#include <string>

#include "engine/core/Exception.h"

namespace quorbit {

Direction DirectionUtil::GetOppositeDirection(Direction direction) {
    switch (direction) {
        case Direction::Left:
            return Direction::Right;
        case Direction::Up:
            return Direction::Down;
        case Direction::Right:
            return Direction::Left;
        case Direction::Down:
            return Direction::Up;
    }
    // Reached only when an integer outside the enumeration was cast to Direction.
    throw engine::ArgumentOutOfRangeException("direction",
                                              std::to_string(static_cast<int>(direction)));
}

}  // namespace quorbit

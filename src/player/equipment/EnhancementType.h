// What an enhancement raises: the piece's base level (with cubes) or the level of one of
// its elements (with crystals).
#pragma once

#include <cstdint>

namespace quorbit {

enum class EnhancementType : std::int32_t { BaseLevel = 0, ElementLevel = 1 };

}  // namespace quorbit

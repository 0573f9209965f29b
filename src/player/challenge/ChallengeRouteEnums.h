// The kinds of route nodes of a challenge floor and the three lanes that show them.
#pragma once

#include <cstdint>

namespace quorbit {

enum class ChallengeRouteNodeType : std::int32_t {
    Monster = 1,
    ChallengeBonusShop = 2,
    Recovery = 3,
    PointRush = 4,
    Stair = 5,
};

enum class ChallengeNodeDirection : std::int32_t { Left = 1, Center = 2, Right = 3 };

}  // namespace quorbit

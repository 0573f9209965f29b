/*
 * Builds a route node so that its type, its drawable flag and its payload agree. The payload
 * constructors delegate to the type constructor, which sets the first two, and then move their
 * payload in. A node built from a bare type has all three payloads empty.
 */
#include "player/challenge/UserChallengeBattleRouteNodeData.h"

#include <string>

#include "engine/core/Exception.h"

namespace quorbit {

UserChallengeBattleRouteNodeData::UserChallengeBattleRouteNodeData(ChallengeRouteNodeType nodeType)
    : _nodeType(nodeType) {
    // The switch has no default, so a number cast to the enum without a matching case drops to the
    // throw below.
    switch (nodeType) {
        case ChallengeRouteNodeType::Monster:
        case ChallengeRouteNodeType::ChallengeBonusShop:
        case ChallengeRouteNodeType::Recovery:
            _isDrawableAsRoute = true;
            return;
        case ChallengeRouteNodeType::PointRush:
        case ChallengeRouteNodeType::Stair:
            _isDrawableAsRoute = false;
            return;
    }
    throw engine::ArgumentOutOfRangeException("nodeType",
                                              std::to_string(static_cast<std::int32_t>(nodeType)));
}

UserChallengeBattleRouteNodeData::UserChallengeBattleRouteNodeData(
    UserChallengeBattleNodeMonsterData monster)
    : UserChallengeBattleRouteNodeData(ChallengeRouteNodeType::Monster) {
    // The other two payloads stay empty, so a reader should check the optional or the type before
    // using one.
    _monsterData = std::move(monster);
}

UserChallengeBattleRouteNodeData::UserChallengeBattleRouteNodeData(
    UserChallengeBattleNodeShopData shop)
    : UserChallengeBattleRouteNodeData(ChallengeRouteNodeType::ChallengeBonusShop) {
    _shopData = std::move(shop);
}

UserChallengeBattleRouteNodeData::UserChallengeBattleRouteNodeData(
    UserChallengeBattleNodePointRushData pointRush)
    : UserChallengeBattleRouteNodeData(ChallengeRouteNodeType::PointRush) {
    _pointRushData = std::move(pointRush);
}

}  // namespace quorbit

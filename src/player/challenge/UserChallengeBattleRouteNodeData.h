// One route node of a challenge floor: its kind, whether it can be drawn into a lane,
// and the payload of its kind (a monster, a bonus shop or a point rush).
#pragma once

#include <optional>
#include <utility>

#include "data/json/JsonAccess.h"
#include "player/challenge/ChallengeRouteEnums.h"
#include "player/challenge/UserChallengeBattleNodeMonsterData.h"
#include "player/challenge/UserChallengeBattleNodePointRushData.h"
#include "player/challenge/UserChallengeBattleNodeShopData.h"

namespace quorbit {

class UserChallengeBattleRouteNodeData {
public:
    UserChallengeBattleRouteNodeData() = default;  // for the JSON reader
    // A node of a bare type; a type outside 1..5 throws ArgumentOutOfRangeException
    // ("nodeType") after it has been stored.
    explicit UserChallengeBattleRouteNodeData(ChallengeRouteNodeType nodeType);
    explicit UserChallengeBattleRouteNodeData(UserChallengeBattleNodeMonsterData monster);
    explicit UserChallengeBattleRouteNodeData(UserChallengeBattleNodeShopData shop);
    explicit UserChallengeBattleRouteNodeData(UserChallengeBattleNodePointRushData pointRush);

    ChallengeRouteNodeType NodeType() const { return _nodeType; }
    bool IsDrawableAsRoute() const { return _isDrawableAsRoute; }
    const std::optional<UserChallengeBattleNodeMonsterData>& MonsterData() const {
        return _monsterData;
    }
    std::optional<UserChallengeBattleNodeMonsterData>& MonsterData() { return _monsterData; }
    const std::optional<UserChallengeBattleNodeShopData>& ShopData() const { return _shopData; }
    std::optional<UserChallengeBattleNodeShopData>& ShopData() { return _shopData; }
    const std::optional<UserChallengeBattleNodePointRushData>& PointRushData() const {
        return _pointRushData;
    }
    std::optional<UserChallengeBattleNodePointRushData>& PointRushData() { return _pointRushData; }

    bool operator==(const UserChallengeBattleRouteNodeData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("node_type", _nodeType);
        v("is_drawable_as_route", _isDrawableAsRoute);
        v("monster_data", _monsterData);
        v("shop_data", _shopData);
        v("point_rush_data", _pointRushData);
    }

    ChallengeRouteNodeType _nodeType{};
    bool _isDrawableAsRoute = false;
    std::optional<UserChallengeBattleNodeMonsterData> _monsterData;
    std::optional<UserChallengeBattleNodeShopData> _shopData;
    std::optional<UserChallengeBattleNodePointRushData> _pointRushData;
};

}  // namespace quorbit

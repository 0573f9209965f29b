// The current floor's route: the pool of nodes by unique id (their positions in the
// generated list), what each of the three lanes shows, and the selected node.
#pragma once

#include <cstdint>
#include <optional>

#include "app/core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/challenge/ChallengeRouteEnums.h"
#include "player/challenge/UserChallengeBattleRouteNodeData.h"

namespace quorbit {

class UserChallengeRouteData {
public:
    using NodeMap = OrderedMap<std::int32_t, UserChallengeBattleRouteNodeData>;
    using LaneMap = OrderedMap<ChallengeNodeDirection, std::optional<std::int32_t>>;

    const std::optional<std::int32_t>& CurrentSelectedRouteNodeUniqueId() const {
        return _currentSelectedRouteNodeUniqueId;
    }
    void SetCurrentSelectedRouteNodeUniqueId(std::optional<std::int32_t> uniqueId) {
        _currentSelectedRouteNodeUniqueId = uniqueId;
    }
    // The pool; none until the floor is installed.
    const std::optional<NodeMap>& FloorNodeList() const { return _floorNodeList; }
    std::optional<NodeMap>& FloorNodeList() { return _floorNodeList; }
    const LaneMap& DisplayedNodeUniqueIdList() const { return _displayedNodeUniqueIdList; }
    LaneMap& DisplayedNodeUniqueIdList() { return _displayedNodeUniqueIdList; }

    bool operator==(const UserChallengeRouteData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("current_selected_route_node_unique_id", _currentSelectedRouteNodeUniqueId);
        v("floor_node_list", _floorNodeList);
        v("displayed_node_key_list", _displayedNodeUniqueIdList);
    }

    std::optional<std::int32_t> _currentSelectedRouteNodeUniqueId;
    std::optional<NodeMap> _floorNodeList;
    LaneMap _displayedNodeUniqueIdList;
};

}  // namespace quorbit

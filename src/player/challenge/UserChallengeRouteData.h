// The current floor's route: the pool of nodes by unique id (their positions in the
// generated list), what each of the three lanes shows, and the selected node. A node
// dealt with leaves its lane and the pool; the lane is refilled with the drawable node
// of the lowest id not shown yet. The point rush and the stair never enter a lane by
// refilling: the boss's lane turns into the rush, the rush's lane into the stair.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/challenge/ChallengeRouteEnums.h"
#include "player/challenge/UserChallengeBattleRouteNodeData.h"

namespace quorbit {

class UserChallengeRouteData {
public:
    using NodeMap = OrderedMap<std::int32_t, UserChallengeBattleRouteNodeData>;
    using LaneMap = OrderedMap<ChallengeNodeDirection, std::optional<std::int32_t>>;

    // The order in which empty lanes are refilled.
    static const std::vector<ChallengeNodeDirection>& SortedCandidateDirectionList();

    const std::optional<std::int32_t>& CurrentSelectedRouteNodeUniqueId() const {
        return _currentSelectedRouteNodeUniqueId;
    }
    // The pool; none until the floor is installed.
    const std::optional<NodeMap>& FloorNodeList() const { return _floorNodeList; }
    const LaneMap& DisplayedNodeUniqueIdList() const { return _displayedNodeUniqueIdList; }

    // Installs a floor: ids are the positions in the list; the lanes show 0, 1 and 2.
    // The selection is left as it is (nothing is selected at either caller).
    void InitNodeList(std::vector<UserChallengeBattleRouteNodeData> nodeList);
    // Selects the node of the lane: "既に経路選択済みです" while a node is selected,
    // "経路が存在しません" for an empty or absent lane; nothing changes then.
    void SetSelectedDirection(ChallengeNodeDirection direction);
    // The lane's node, or null when the lane is empty, absent or names no pool node.
    const UserChallengeBattleRouteNodeData* GetRouteNode(ChallengeNodeDirection direction) const;
    UserChallengeBattleRouteNodeData* GetRouteNode(ChallengeNodeDirection direction);
    // The selected node (null when its id is not in the pool); nothing selected throws.
    const UserChallengeBattleRouteNodeData* CurrentSelectedNode() const;
    UserChallengeBattleRouteNodeData* CurrentSelectedNode();

    bool IsWaitingToSelectRoute() const { return !_currentSelectedRouteNodeUniqueId; }
    bool IsConfrontingMonster() const { return IsSelected(ChallengeRouteNodeType::Monster); }
    bool IsPointRushing() const { return IsSelected(ChallengeRouteNodeType::PointRush); }
    bool IsInBonusShop() const { return IsSelected(ChallengeRouteNodeType::ChallengeBonusShop); }
    // The lane showing the selected id; none when nothing is selected.
    std::optional<ChallengeNodeDirection> SelectedDirection() const;
    std::int32_t DisplayedNodeCount() const;

    // Fills at most one empty lane with the lowest drawable id no lane shows.
    void RefillDisplayedRouteIfEnabled();
    void RemoveSelectedNode();
    // Forgets the selection and leaves the lanes and the pool as they are (a saved
    // selection that cannot be resumed).
    void ClearSelection() { _currentSelectedRouteNodeUniqueId.reset(); }
    void ReplaceNodeToStair(ChallengeNodeDirection direction);
    void ReplaceSelectedNodeToPointRush(ChallengeNodeDirection direction);
    // Every rush of the pool at a box level the screen has (see
    // UserChallengeBattleNodePointRushData::ClampLevelToBoxes).
    void ClampPointRushLevels();

    bool operator==(const UserChallengeRouteData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("current_selected_route_node_unique_id", _currentSelectedRouteNodeUniqueId);
        v("floor_node_list", _floorNodeList);
        v("displayed_node_key_list", _displayedNodeUniqueIdList);
    }
    bool IsSelected(ChallengeRouteNodeType type) const;
    // The lane's id; an absent lane throws.
    const std::optional<std::int32_t>& Lane(ChallengeNodeDirection direction) const;
    const UserChallengeBattleRouteNodeData* Node(std::int32_t uniqueId) const;
    void RemoveNode(ChallengeNodeDirection direction);
    // The lane shows the pool's first node of that type; none in the pool throws.
    void ShowFirstNodeOfType(ChallengeNodeDirection direction, ChallengeRouteNodeType type);

    std::optional<std::int32_t> _currentSelectedRouteNodeUniqueId;
    std::optional<NodeMap> _floorNodeList;
    LaneMap _displayedNodeUniqueIdList;
};

}  // namespace quorbit

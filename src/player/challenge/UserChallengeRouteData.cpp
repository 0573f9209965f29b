/*
 * Keeps the route as ids: a lane holds an optional id, the selection holds another, and both are
 * looked up in the node pool when a node is wanted. InitNodeList fills the pool and the lanes, and
 * SetSelectedDirection copies a lane's id into the selection. Removing or replacing the selected
 * node takes its id from the lane, its node from the pool and ends the selection. A removal leaves
 * its lane empty until RefillDisplayedRouteIfEnabled is called, which fills one lane per call.
 */
#include "player/challenge/UserChallengeRouteData.h"

#include <string>
#include <utility>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"

namespace quorbit {

const std::vector<ChallengeNodeDirection>& UserChallengeRouteData::SortedCandidateDirectionList() {
    static const std::vector<ChallengeNodeDirection> lanes{ChallengeNodeDirection::Left,
                                                           ChallengeNodeDirection::Center,
                                                           ChallengeNodeDirection::Right};
    return lanes;
}

void UserChallengeRouteData::InitNodeList(std::vector<UserChallengeBattleRouteNodeData> nodeList) {
    NodeMap pool;
    for (std::size_t i = 0; i < nodeList.size(); ++i)
        pool.Add(checked::Narrow<std::int32_t>(i), std::move(nodeList[i]));
    _floorNodeList = std::move(pool);
    // Ids 0, 1 and 2 are handed out without regard to the pool's size: after a list of two nodes
    // the right lane names id 2, for which Node returns null.
    std::int32_t id = 0;
    for (const auto direction : SortedCandidateDirectionList())
        _displayedNodeUniqueIdList.Set(direction, id++);
}

const UserChallengeBattleRouteNodeData* UserChallengeRouteData::Node(std::int32_t uniqueId) const {
    return _floorNodeList ? _floorNodeList->Find(uniqueId) : nullptr;
}

const std::optional<std::int32_t>& UserChallengeRouteData::Lane(
    ChallengeNodeDirection direction) const {
    return _displayedNodeUniqueIdList.At(direction);
}

void UserChallengeRouteData::SetSelectedDirection(ChallengeNodeDirection direction) {
    if (_currentSelectedRouteNodeUniqueId)
        throw engine::InvalidOperationException("既に経路選択済みです");
    // Two levels to test: the pointer is null for an absent lane, and the optional behind it is
    // empty for a lane that shows nothing.
    const auto* shown = _displayedNodeUniqueIdList.Find(direction);
    if (!shown || !*shown)
        throw engine::InvalidOperationException("経路が存在しません");
    _currentSelectedRouteNodeUniqueId = **shown;
}

const UserChallengeBattleRouteNodeData* UserChallengeRouteData::GetRouteNode(
    ChallengeNodeDirection direction) const {
    const auto* shown = _displayedNodeUniqueIdList.Find(direction);
    if (!shown || !*shown)
        return nullptr;
    return Node(**shown);
}

UserChallengeBattleRouteNodeData* UserChallengeRouteData::GetRouteNode(
    ChallengeNodeDirection direction) {
    // The const overload does the lookup; the cast gives back the write access this non-const
    // object already has. Without as_const the call would pick this overload again and never end.
    return const_cast<UserChallengeBattleRouteNodeData*>(
        std::as_const(*this).GetRouteNode(direction));
}

const UserChallengeBattleRouteNodeData* UserChallengeRouteData::CurrentSelectedNode() const {
    if (!_currentSelectedRouteNodeUniqueId)
        throw engine::InvalidOperationException("No route node is selected.");
    return Node(*_currentSelectedRouteNodeUniqueId);
}

UserChallengeBattleRouteNodeData* UserChallengeRouteData::CurrentSelectedNode() {
    return const_cast<UserChallengeBattleRouteNodeData*>(
        std::as_const(*this).CurrentSelectedNode());
}

bool UserChallengeRouteData::IsSelected(ChallengeRouteNodeType type) const {
    // Needed before the lookup: CurrentSelectedNode throws when nothing is selected, while the
    // state queries built on this method must answer false.
    if (!_currentSelectedRouteNodeUniqueId)
        return false;
    const auto* node = CurrentSelectedNode();
    return node && node->NodeType() == type;
}

std::optional<ChallengeNodeDirection> UserChallengeRouteData::SelectedDirection() const {
    if (!_currentSelectedRouteNodeUniqueId)
        return std::nullopt;
    for (const auto& [direction, shown] : _displayedNodeUniqueIdList) {
        // Compares two optionals. The selection is known to hold a value here, so an empty lane
        // cannot match.
        if (shown == _currentSelectedRouteNodeUniqueId)
            return direction;
    }
    return std::nullopt;
}

std::int32_t UserChallengeRouteData::DisplayedNodeCount() const {
    std::int32_t count = 0;
    for (const auto& [direction, shown] : _displayedNodeUniqueIdList) {
        if (shown)
            ++count;
    }
    return count;
}

void UserChallengeRouteData::RefillDisplayedRouteIfEnabled() {
    const auto shows = [&](ChallengeNodeDirection direction) {
        const auto* shown = _displayedNodeUniqueIdList.Find(direction);
        return shown && shown->has_value();
    };
    std::optional<ChallengeNodeDirection> emptyLane;
    for (const auto direction : SortedCandidateDirectionList()) {
        // An absent lane counts as empty, and the first one in left, center, right order is taken.
        if (!shows(direction)) {
            emptyLane = direction;
            break;
        }
    }
    if (!emptyLane || !_floorNodeList)
        return;
    std::optional<std::int32_t> candidate;
    for (const auto& [id, node] : *_floorNodeList) {
        // Keeps the lowest id without relying on the map's order. With lanes 0, empty, 2 and
        // drawable nodes 0, 2, 3 and 4, ids 0 and 2 are dropped as displayed, 3 becomes the
        // candidate, and 4 is skipped because 3 is lower.
        if (!node.IsDrawableAsRoute() || (candidate && *candidate < id))
            continue;
        bool displayed = false;
        for (const auto& [direction, shown] : _displayedNodeUniqueIdList)
            displayed = displayed || shown == id;
        if (!displayed)
            candidate = id;
    }
    // With no candidate left the lane simply stays empty.
    if (candidate)
        _displayedNodeUniqueIdList.Set(*emptyLane, *candidate);
}

void UserChallengeRouteData::RemoveNode(ChallengeNodeDirection direction) {
    // Must be a copy: Lane returns a reference into the map, and the id is still needed for the
    // pool after the lane is emptied.
    const auto shown = Lane(direction);
    if (!shown)
        throw engine::InvalidOperationException("Node is empty.");
    _displayedNodeUniqueIdList.Set(direction, std::nullopt);
    if (_floorNodeList)
        _floorNodeList->Remove(*shown);
}

void UserChallengeRouteData::RemoveSelectedNode() {
    const auto direction = SelectedDirection();
    if (!direction)
        throw engine::InvalidOperationException("No route node is selected.");
    // The selection is reset only after this, since the lane was found through it; RemoveNode
    // itself leaves the selection alone.
    RemoveNode(*direction);
    _currentSelectedRouteNodeUniqueId.reset();
}

void UserChallengeRouteData::ShowFirstNodeOfType(ChallengeNodeDirection direction,
                                                 ChallengeRouteNodeType type) {
    std::optional<std::int32_t> first;
    if (_floorNodeList) {
        for (const auto& [id, node] : *_floorNodeList) {
            // Takes the lowest id of the type and, unlike refilling, tests neither whether the
            // node is drawable nor whether another lane shows it.
            if (node.NodeType() == type && (!first || id < *first))
                first = id;
        }
    }
    if (!first) {
        throw engine::InvalidOperationException("The floor has no node of type " +
                                                std::to_string(static_cast<std::int32_t>(type)));
    }
    _displayedNodeUniqueIdList.Set(direction, *first);
}

void UserChallengeRouteData::ReplaceNodeToStair(ChallengeNodeDirection direction) {
    // Removal comes first, so the search cannot find the replaced node again. The pool must
    // already hold a stair, because the search throws only after the old node is gone.
    RemoveNode(direction);
    ShowFirstNodeOfType(direction, ChallengeRouteNodeType::Stair);
    _currentSelectedRouteNodeUniqueId.reset();
}

void UserChallengeRouteData::ReplaceSelectedNodeToPointRush(ChallengeNodeDirection direction) {
    RemoveNode(direction);
    ShowFirstNodeOfType(direction, ChallengeRouteNodeType::PointRush);
    _currentSelectedRouteNodeUniqueId.reset();
}

void UserChallengeRouteData::ClampPointRushLevels() {
    if (!_floorNodeList)
        return;
    for (auto& [id, node] : *_floorNodeList) {
        // Bound by reference, so the level is changed in the pool itself; nodes without rush data
        // are passed over.
        if (auto& rush = node.PointRushData())
            rush->ClampLevelToBoxes();
    }
}

}  // namespace quorbit

// The lanes of a floor and what their nodes do: a tapped lane selects its node and enters
// a fight, the bonus shop, a recovery or the point rush; the stair climbs (the last floor's
// ends the run cleared). Used-up nodes leave their lanes, which refill from the floor's
// pool; the floor's music follows its third of the tower.
#pragma once

#include <cstdint>
#include <functional>

#include "player/challenge/ChallengeRouteEnums.h"
#include "scenes/challenge/battle/ChallengeEvent.h"

namespace quorbit::ChallengeBattleScene {

class ChallengeBattleModel;

class RouteModel {
public:
    void Init(ChallengeBattleModel& parentModel) { _parentModel = &parentModel; }
    // A new run's first screen: the music and floor 1 without animation.
    void OnBeginFirstFloor();
    // A lane was tapped.
    void SelectRoute(ChallengeNodeDirection direction);
    void OnSelectOrResumeMonster(bool isResume);
    void OnSelectOrResumePointRush();
    void OpenOrResumeBonusShop();
    // The bonus shop closed: its node is used up.
    void OnCloseBonusShop();
    // The selected node is used up and its lane refilled; returns the lane.
    ChallengeNodeDirection RemoveCurrentWave();
    // A defeated boss's lane becomes the floor's point rush; returns the lane.
    ChallengeNodeDirection ReplaceSelectedNodeToPointRush();
    // The rush result was confirmed: the rush display closes and the lane shows the stair.
    void ApplyFinishedChallengePointRushStatusToView(
        ChallengeNodeDirection replacedTargetDirection);
    void PlayBattleBgm();

    // The track of a floor among floorCount floors: 1, 2 or 3.
    static std::int32_t BattleBgmTrack(std::int32_t floor, std::int32_t floorCount);

    std::function<void(bool isEnhancedMaxHp, std::int32_t diffValue)> OnSelectRecoveryNode;
    std::function<void(std::int32_t floor, bool withAnimation)> OnChangeFloor;
    std::function<void()> OnFinishChallengePointRushCallback;
    std::function<void(ChallengeRouteNodeType nextRouteNodeType, bool withSe)>
        OnTransitionToSelectWave;
    std::function<void(ChallengeNodeDirection direction)> OnReplaceRoute;

    // Raising the route's events (also for the fight's end and the resume).
    void RaiseChangeFloor(std::int32_t floor, bool withAnimation) {
        _events.Raise(OnChangeFloor, "RouteModel::OnChangeFloor", floor, withAnimation);
    }
    void RaiseReplaceRoute(ChallengeNodeDirection direction) {
        _events.Raise(OnReplaceRoute, "RouteModel::OnReplaceRoute", direction);
    }
    const EventDepth& Events() const { return _events; }

private:
    void OnSelectRecoverRoute(ChallengeNodeDirection direction);
    void ProceedFloor();

    ChallengeBattleModel* _parentModel = nullptr;
    EventDepth _events;
};

}  // namespace quorbit::ChallengeBattleScene

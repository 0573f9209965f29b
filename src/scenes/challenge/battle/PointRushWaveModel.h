// The point rush after a floor's boss: every draw adds the same points, and the rush ends
// after the number of draws fixed when the floor was made, which the draws only reveal.
// At the end the points join the run's score, the lane turns into the stair, the run is
// saved and the result popup opens. A rush left before its end reveals again from 0.
#pragma once

#include <cstdint>
#include <functional>

#include "player/challenge/UserChallengeBattleNodePointRushData.h"
#include "scenes/challenge/battle/ChallengeEvent.h"

namespace quorbit::ChallengeBattleScene {

class ChallengeBattleModel;

class PointRushWaveModel {
public:
    void Init(ChallengeBattleModel& parentModel) { _parentModel = &parentModel; }
    // The rush lane was taken or a run resumed in a rush: the points of one draw are
    // taken, and the reveal starts at 0.
    void OnSelectOrResumePointRushRoute();
    void OnPressDrawButton();
    void OnReleaseDrawButton();
    void DrawLottery();
    // Per frame, after the fight's update.
    void AutoUpdate();
    // The widget shows the draw's points: the last draw ends the rush here.
    void OnFinishWaitToAttackAnimation();
    // The draw's animation ended: a held button draws again at once.
    void OnFinishAttackToWaitAnimation();

    std::int32_t BasePoint() const { return _basePoint; }
    std::int32_t DisplayedContinuedCount() const { return _displayedContinuedCount; }
    bool IsAnimating() const { return _isAnimating; }
    // The selected node's rush; null when no rush is selected.
    const UserChallengeBattleNodePointRushData* BattleNodePointRushData() const;

    std::function<void(std::int32_t displayedContinuedCount, std::int32_t basePoint,
                       std::int32_t totalPoint)>
        OnGainPoint;

    const EventDepth& Events() const { return _events; }

private:
    void FinishRush();

    ChallengeBattleModel* _parentModel = nullptr;
    std::int32_t _basePoint = 0;
    std::int32_t _displayedContinuedCount = 0;
    bool _isDrawButtonPressed = false;
    bool _isAnimating = false;
    EventDepth _events;
};

}  // namespace quorbit::ChallengeBattleScene

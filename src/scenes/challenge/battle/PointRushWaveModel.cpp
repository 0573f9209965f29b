/*
 * Reveals a point rush draw by draw and settles it when the shown count reaches the count stored
 * in the node. A press or a held touch starts a draw, which raises OnGainPoint and blocks further
 * draws until OnFinishAttackToWaitAnimation. OnFinishWaitToAttackAnimation compares the two counts
 * and runs the settlement on the last draw. OnSelectOrResumePointRushRoute has to run first,
 * because it sets the base point and resets the count and flags that the other steps share.
 */
#include "scenes/challenge/battle/PointRushWaveModel.h"

#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"

namespace quorbit::ChallengeBattleScene {

const UserChallengeBattleNodePointRushData* PointRushWaveModel::BattleNodePointRushData() const {
    UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    if (!route.IsPointRushing())
        return nullptr;
    const auto& rush = route.CurrentSelectedNode()->PointRushData();
    return rush ? &*rush : nullptr;
}

void PointRushWaveModel::OnSelectOrResumePointRushRoute() {
    _basePoint = ChallengeBattleModel::ChallengeBattleData()
                     .PointInBattleData()
                     .CalcChallengeRushPointPerOnce();
    _isDrawButtonPressed = false;
    _isAnimating = false;
    _displayedContinuedCount = 0;
}

void PointRushWaveModel::OnPressDrawButton() {
    _isDrawButtonPressed = true;
    DrawLottery();
}

void PointRushWaveModel::OnReleaseDrawButton() {
    _isDrawButtonPressed = false;
}

void PointRushWaveModel::DrawLottery() {
    const UserChallengeBattleNodePointRushData* rush = BattleNodePointRushData();
    // A press during the animation, after the end or outside a rush is dropped here, so the shown
    // count rises only for draws that are really played.
    if (!_isDrawButtonPressed || !rush || rush->HasFinished() || _isAnimating)
        return;
    _isAnimating = true;
    ++_displayedContinuedCount;
    // With a base point of 50 the third draw reports 3, 50 and 150: the total is computed from the
    // count, not summed up over the draws.
    _events.Raise(OnGainPoint, "PointRushWaveModel::OnGainPoint", _displayedContinuedCount,
                  _basePoint, checked::Mul(_basePoint, _displayedContinuedCount));
}

void PointRushWaveModel::AutoUpdate() {
    const UserChallengeBattleNodePointRushData* rush = BattleNodePointRushData();
    if (!rush || rush->HasFinished())
        return;
    // A touch alone starts nothing, since DrawLottery also wants the pressed flag. Once the touch
    // ends the flag is cleared, even if no release of the button was reported.
    if (_parentModel->Environment().IsTouching())
        DrawLottery();
    else
        _isDrawButtonPressed = false;
}

void PointRushWaveModel::OnFinishWaitToAttackAnimation() {
    _events.ThrowIfInsideEvent("PointRushWaveModel::OnFinishWaitToAttackAnimation");
    const UserChallengeBattleNodePointRushData* rush = BattleNodePointRushData();
    if (rush && !rush->HasFinished() && _displayedContinuedCount == rush->ContinuedCount())
        FinishRush();
}

void PointRushWaveModel::OnFinishAttackToWaitAnimation() {
    _events.ThrowIfInsideEvent("PointRushWaveModel::OnFinishAttackToWaitAnimation");
    _isAnimating = false;
    AutoUpdate();
}

void PointRushWaveModel::FinishRush() {
    UserChallengeBattleData& run = ChallengeBattleModel::ChallengeBattleData();
    UserChallengeRouteData& route = run.RouteData();
    auto& rush = *route.CurrentSelectedNode()->PointRushData();
    // Level and count are copied out now because the node holding the rush is replaced by the
    // stair further down.
    const std::int32_t level = rush.Level();
    const std::int32_t continuedCount = rush.ContinuedCount();
    rush.SetToFinishPointRush();
    const std::int32_t gained = checked::Mul(_basePoint, continuedCount);
    // The base point is computed again from the run, so a cached value that no longer fits throws
    // before any points are added.
    const std::int32_t freshBasePoint = run.PointInBattleData().CalcChallengeRushPointPerOnce();
    if (gained != checked::Mul(freshBasePoint, continuedCount)) {
        throw engine::InvalidOperationException(
            "計算結果がずれています。 キャッシュした基底ポイント:" + std::to_string(_basePoint) +
            ", 想定基底ポイント:" + std::to_string(freshBasePoint) +
            ", ContinuedCount:" + std::to_string(continuedCount));
    }
    run.PointInBattleData().ChangeGainedChallengePoint(gained);
    const std::optional<ChallengeNodeDirection> direction = route.SelectedDirection();
    if (!direction)
        throw engine::InvalidOperationException("The point rush shows in no lane");
    route.ReplaceNodeToStair(*direction);
    // The points and the stair go into the same save, ahead of the popup, so the result does not
    // depend on the popup being confirmed.
    _parentModel->Environment().Save();
    _parentModel->ShowPointRushResultPopup(level, _displayedContinuedCount, gained, *direction);
}

}  // namespace quorbit::ChallengeBattleScene

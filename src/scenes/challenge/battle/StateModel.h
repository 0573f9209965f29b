// The end of a run: the game over that scores a cleared or lost run and discards it, and
// the result popup it leads to.
#pragma once

#include <optional>

#include "scenes/challenge/result/ResultData.h"

namespace quorbit::ChallengeBattleScene {

class ChallengeBattleModel;

class StateModel {
public:
    void Init(ChallengeBattleModel& parentModel) { _parentModel = &parentModel; }
    // Set once by the game over; from then on the fight, the inventory, the tips and the
    // suspend button refuse to act.
    bool IsGameOver() const { return _isGameOver; }
    // Scores the run (wallet, high score, missions) and replaces the run record; nothing
    // is saved here, the caller saves. A cleared run opens its result at once. A second
    // call does nothing and returns nothing.
    std::optional<ChallengeBattleResultScene::ResultData> GameOver(bool isCleared);
    void TransitionToChallengeResult(const ChallengeBattleResultScene::ResultData& resultData);

private:
    ChallengeBattleModel* _parentModel = nullptr;
    bool _isGameOver = false;
};

}  // namespace quorbit::ChallengeBattleScene

/*
 * Guards the order of the result popup's steps: the record must be handed over before it is read,
 * and the hub is loaded at most once.
 */
#include "scenes/challenge/result/ChallengeBattleResultModel.h"

#include "engine/core/Exception.h"
#include "scenes/challenge/GameChallengeEnvironment.h"

namespace quorbit::ChallengeBattleResultScene {

ChallengeBattleResultModel::ChallengeBattleResultModel()
    : _environment(std::make_shared<GameChallengeEnvironment>(*this)) {}

ChallengeBattleResultModel::ChallengeBattleResultModel(
    std::shared_ptr<ChallengeEnvironment> environment)
    : _environment(std::move(environment)) {}

const ResultData& ChallengeBattleResultModel::GetResultData() const {
    if (!_resultData)
        throw engine::InvalidOperationException(
            "ChallengeBattleResultModel::InitInfo was never called");
    return *_resultData;
}

void ChallengeBattleResultModel::TransitionToChallengeTop() {
    if (_isLeaving)
        return;
    // Set before the load, so a call arriving while LoadScene runs is already turned away; nothing
    // here clears it again.
    _isLeaving = true;
    _environment->LoadScene(ChallengeSceneName::ChallengeTop);
}

}  // namespace quorbit::ChallengeBattleResultScene

/*
 * Ends a run once and gathers what the result screen shows. GameOver copies the values out of the
 * run, closes the challenge and returns the result; a cleared run is also sent on to the result
 * screen, while for a lost one the caller gets only the returned value.
 */
#include "scenes/challenge/battle/StateModel.h"

#include "player/UserData.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"

namespace quorbit::ChallengeBattleScene {

std::optional<ChallengeBattleResultScene::ResultData> StateModel::GameOver(bool isCleared) {
    if (_isGameOver)
        return std::nullopt;
    _isGameOver = true;
    UserChallengeData& challenge = UserData::Instance().ChallengeData();
    // Everything the result shows is copied out before the run record is replaced.
    const UserChallengeBattleData& run = challenge.BattleData();
    const UserPetUnitData& pet = run.ChallengingPetUnit();
    const std::int32_t petMonsterId = pet.MonsterId();
    std::string displayedPetName = pet.DisplayedName();
    // A run without progress data reports floor 0.
    const std::int32_t lastFloor = run.ProgressData() ? run.ProgressData()->Floor() : 0;
    const std::int32_t score = run.PointInBattleData().GainedChallengePoint();
    // Compared before EndChallenge, which may update the high score. An equal score does not
    // count: 500 against 500 is false, 501 is true.
    const bool isHighScore = score > challenge.HighScore();

    challenge.EndChallenge(isCleared);

    ChallengeBattleResultScene::ResultData result(score, isHighScore, isCleared, lastFloor,
                                                  petMonsterId, std::move(displayedPetName));
    if (isCleared)
        TransitionToChallengeResult(result);
    return result;
}

void StateModel::TransitionToChallengeResult(
    const ChallengeBattleResultScene::ResultData& resultData) {
    _parentModel->Environment().TransitionToChallengeResult(resultData);
}

}  // namespace quorbit::ChallengeBattleScene

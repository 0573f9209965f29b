/*
 * Keeps the totals that outlive a run and settles a run when it ends. EndChallenge copies the
 * score and monster id out of the run record, banks the score, replaces the record and then
 * reports a cleared run to the missions.
 */
#include "player/challenge/UserChallengeData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/pet/UserPetUnitData.h"

namespace quorbit {

void UserChallengeData::ChangePoint(std::int32_t changedCount) {
    const std::int32_t after = checked::Add(_point, changedCount);
    _point = after;
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
}

void UserChallengeData::UpdateHighScoreIfExceeded(std::int32_t newScore) {
    _highScore = std::max(_highScore, newScore);
}

void UserChallengeData::AddChallengeCompletedMonsterId(std::int32_t monsterId) {
    auto& list = _challengeCompletedMonsterIdList;
    // Returning early for a known id keeps the list unique and the mission at one step per kind.
    if (std::find(list.begin(), list.end(), monsterId) != list.end())
        return;
    list.push_back(monsterId);
    UserData::Instance().MissionData().AddProgress(MissionType::ChallengeCompletedPetKindCount, 1,
                                                   0, true);
}

void UserChallengeData::ResetBattleProgress() {
    _battleData = UserChallengeBattleData();
}

void UserChallengeData::EndChallenge(bool isCleared) {
    // The reset below leaves no run in progress, so a second call throws here instead of paying
    // the score twice.
    if (!_battleData.IsChallenging())
        throw engine::InvalidOperationException("No challenge run is in progress.");
    const std::int32_t score = _battleData.PointInBattleData().GainedChallengePoint();
    // Read before the run record goes.
    const std::int32_t monsterId = _battleData.ChallengingPetUnit().MonsterId();
    UpdateHighScoreIfExceeded(score);
    ChangePoint(score);
    ResetBattleProgress();
    // A run that was not cleared has been paid by now; it just skips the completion missions.
    if (!isCleared)
        return;
    UserData::Instance().MissionData().AddProgress(MissionType::ChallengeCompletedCount, 1, 0,
                                                   true);
    AddChallengeCompletedMonsterId(monsterId);
}

}  // namespace quorbit

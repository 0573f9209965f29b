/*
 * Drives the state of one challenge run, from its start through floor climbs, coins and shop
 * refills. The presence of the pet record is what marks a run as in progress. Ability totals are
 * read through the UserData singleton rather than stored here, and floor generation writes its
 * nodes back through the same singleton.
 */
#include "player/challenge/UserChallengeBattleData.h"

#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeUtil.h"
#include "player/pet/UserPetUnitData.h"

namespace quorbit {

// The pet itself lives in the roster and the run stores only its id, which is why a const method
// can return a reference that allows changes.
UserPetUnitData& UserChallengeBattleData::ChallengingPetUnit() const {
    const auto petId = ChallengingPetId();
    if (!petId)
        throw engine::InvalidOperationException("No challenge run is in progress.");
    return UserData::Instance().PetData().GetPetByPetId(*petId);
}

// Read from the permanent abilities at each call, so a change to them during a run moves the limit
// at once.
std::int32_t UserChallengeBattleData::BonusShopItemRefillableCount() const {
    return UserData::Instance()
        .ChallengeData()
        .AbilityData()
        .TotalAddedBonusShopItemRefillableCount();
}

std::int32_t UserChallengeBattleData::OwnedChallengeCoinOnChallengeBegin() const {
    return UserData::Instance()
        .ChallengeData()
        .AbilityData()
        .TotalOwnedChallengeCoinOnChallengeBegin();
}

// The starting coins are added to those already held, and bonuses, points and the refill count are
// not reset here, so the record should be a fresh one.
void UserChallengeBattleData::BeginChallenge(std::int32_t petId) {
    // Refused before anything changes, although the run's pet is set only third.
    ThrowIfPetIsSet(petId);
    _progressData = UserChallengeProgressData(UserChallengeProgressData::DefaultFloor);
    ChangeGainedChallengeCoin(OwnedChallengeCoinOnChallengeBegin());
    SetChallengingPetId(petId);
    // Generation reads the run's pet (its rare-mob chance), so it comes last.
    ChallengeUtil::DecideAllRouteNodeInCurrentFloor();
}

void UserChallengeBattleData::ProceedFloor() {
    if (!_progressData)
        throw engine::InvalidOperationException("No challenge run is in progress.");
    // Moves only the floor number. The route keeps the old floor's nodes until
    // ChallengeUtil::DecideAllRouteNodeInCurrentFloor is called.
    _progressData->ProceedFloor();
}

void UserChallengeBattleData::SetSelectedRoute(ChallengeNodeDirection direction) {
    _routeData.SetSelectedDirection(direction);
}

// Serves both gains and spending; a negative count spends, and a balance of exactly 0 is accepted.
void UserChallengeBattleData::ChangeGainedChallengeCoin(std::int32_t changedCount) {
    const std::int32_t after = checked::Add(_gainedChallengeCoin, changedCount);
    _gainedChallengeCoin = after;
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
}

void UserChallengeBattleData::IncreaseBonusShopItemListRefilledCount() {
    const std::int32_t after = checked::Add(_refilledCount, 1);
    _refilledCount = after;
    // The test is on the count after this refill. With a total of 2, the first and second refills
    // pass and the third, making 3, throws; with a total of 0 even the first throws.
    if (after <= 0 || after > BonusShopItemRefillableCount())
        throw engine::InvalidOperationException("AfterCount is invalid. afterCount:" +
                                                std::to_string(after));
}

// Refuses the same pet as well as another one, and the message names both ids.
void UserChallengeBattleData::ThrowIfPetIsSet(std::int32_t challengingPetId) const {
    if (_challengingPetData) {
        throw engine::InvalidOperationException(
            "既にチャレンジ中のペットがいます ChallengingPetId:" +
            std::to_string(_challengingPetData->PetId()) +
            ", challengingPetId:" + std::to_string(challengingPetId));
    }
}

void UserChallengeBattleData::SetChallengingPetId(std::int32_t challengingPetId) {
    ThrowIfPetIsSet(challengingPetId);
    // From here on IsChallenging is true, and the pet record that floor generation needs exists.
    _challengingPetData = UserChallengePetData(challengingPetId);
}

}  // namespace quorbit

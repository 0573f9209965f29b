// One challenge run: its pet (none when no run is in progress), floor, route, bonuses,
// points, run coins and bonus-shop refills. Everything a suspended run needs to resume
// where it stopped is in here, so the screens keep no state of their own.
#pragma once

#include <cstdint>
#include <optional>

#include "data/json/JsonAccess.h"
#include "player/challenge/ChallengeRouteEnums.h"
#include "player/challenge/UserChallengeBonusData.h"
#include "player/challenge/UserChallengePetData.h"
#include "player/challenge/UserChallengePointInBattleData.h"
#include "player/challenge/UserChallengeProgressData.h"
#include "player/challenge/UserChallengeRouteData.h"

namespace quorbit {

class UserPetUnitData;

class UserChallengeBattleData {
public:
    bool IsChallenging() const { return _challengingPetData.has_value(); }
    std::optional<std::int32_t> ChallengingPetId() const {
        if (!_challengingPetData)
            return std::nullopt;
        return _challengingPetData->PetId();
    }
    // The run's pet in the roster; no run, or a pet id no pet has, throws.
    UserPetUnitData& ChallengingPetUnit() const;

    const std::optional<UserChallengePetData>& ChallengingPetData() const {
        return _challengingPetData;
    }
    std::optional<UserChallengePetData>& ChallengingPetData() { return _challengingPetData; }
    const std::optional<UserChallengeProgressData>& ProgressData() const { return _progressData; }
    const UserChallengeRouteData& RouteData() const { return _routeData; }
    UserChallengeRouteData& RouteData() { return _routeData; }
    const UserChallengeBonusData& BonusData() const { return _bonusData; }
    UserChallengeBonusData& BonusData() { return _bonusData; }
    const UserChallengePointInBattleData& PointInBattleData() const { return _pointInBattleData; }
    UserChallengePointInBattleData& PointInBattleData() { return _pointInBattleData; }
    std::int32_t GainedChallengeCoin() const { return _gainedChallengeCoin; }
    std::int32_t BonusShopItemListRefilledCount() const { return _refilledCount; }
    // The bonus shop may refill while the used count is below this ability total.
    std::int32_t BonusShopItemRefillableCount() const;

    // Starts a run on floor 1 with the ability coins, the pet at full HP and floor 1's
    // nodes; a run already holding a pet throws. This must be the loaded player state's
    // run record, which floor generation reads.
    void BeginChallenge(std::int32_t petId);
    // Climbs one floor, with no bound test (callers test IsLastFloor first); floor
    // generation for the new floor follows.
    void ProceedFloor();
    void SetSelectedRoute(ChallengeNodeDirection direction);
    // Stores the new count, then throws "AfterCount is less than 0. afterCount:{0}
    // changedCount:{1}" when it is negative.
    void ChangeGainedChallengeCoin(std::int32_t changedCount);
    // Counts one refill; beyond BonusShopItemRefillableCount it throws "AfterCount is
    // invalid. afterCount:{0}".
    void IncreaseBonusShopItemListRefilledCount();

    bool operator==(const UserChallengeBattleData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("route_data", _routeData);
        v("bonus_data", _bonusData);
        v("point_in_battle_data", _pointInBattleData);
        v("challenging_pet_data", _challengingPetData);
        v("progress_data", _progressData);
        v("gained_challenge_coin", _gainedChallengeCoin);
        v("bonus_shop_item_list_refilled_count", _refilledCount);
    }
    std::int32_t OwnedChallengeCoinOnChallengeBegin() const;
    void SetChallengingPetId(std::int32_t challengingPetId);
    void ThrowIfPetIsSet(std::int32_t challengingPetId) const;

    UserChallengeRouteData _routeData;
    UserChallengeBonusData _bonusData;
    UserChallengePointInBattleData _pointInBattleData;
    std::optional<UserChallengePetData> _challengingPetData;
    std::optional<UserChallengeProgressData> _progressData;
    std::int32_t _gainedChallengeCoin = 0;
    std::int32_t _refilledCount = 0;
};

}  // namespace quorbit

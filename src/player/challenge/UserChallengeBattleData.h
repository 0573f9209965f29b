// One challenge run: its pet (none when no run is in progress), floor, route, bonuses,
// points, run coins and bonus-shop refills.
#pragma once

#include <cstdint>
#include <optional>

#include "data/json/JsonAccess.h"
#include "player/challenge/UserChallengeBonusData.h"
#include "player/challenge/UserChallengePetData.h"
#include "player/challenge/UserChallengePointInBattleData.h"
#include "player/challenge/UserChallengeProgressData.h"
#include "player/challenge/UserChallengeRouteData.h"

namespace quorbit {

class UserChallengeBattleData {
public:
    bool IsChallenging() const { return _challengingPetData.has_value(); }
    std::optional<std::int32_t> ChallengingPetId() const {
        if (!_challengingPetData)
            return std::nullopt;
        return _challengingPetData->PetId();
    }

    const std::optional<UserChallengePetData>& ChallengingPetData() const {
        return _challengingPetData;
    }
    std::optional<UserChallengePetData>& ChallengingPetData() { return _challengingPetData; }
    const std::optional<UserChallengeProgressData>& ProgressData() const { return _progressData; }
    std::optional<UserChallengeProgressData>& ProgressData() { return _progressData; }
    const UserChallengeRouteData& RouteData() const { return _routeData; }
    UserChallengeRouteData& RouteData() { return _routeData; }
    const UserChallengeBonusData& BonusData() const { return _bonusData; }
    UserChallengeBonusData& BonusData() { return _bonusData; }
    const UserChallengePointInBattleData& PointInBattleData() const { return _pointInBattleData; }
    UserChallengePointInBattleData& PointInBattleData() { return _pointInBattleData; }
    std::int32_t GainedChallengeCoin() const { return _gainedChallengeCoin; }
    void SetGainedChallengeCoin(std::int32_t coins) { _gainedChallengeCoin = coins; }
    std::int32_t BonusShopItemListRefilledCount() const { return _refilledCount; }
    void SetBonusShopItemListRefilledCount(std::int32_t count) { _refilledCount = count; }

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

    UserChallengeRouteData _routeData;
    UserChallengeBonusData _bonusData;
    UserChallengePointInBattleData _pointInBattleData;
    std::optional<UserChallengePetData> _challengingPetData;
    std::optional<UserChallengeProgressData> _progressData;
    std::int32_t _gainedChallengeCoin = 0;
    std::int32_t _refilledCount = 0;
};

}  // namespace quorbit

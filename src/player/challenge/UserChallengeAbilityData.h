// The permanent challenge abilities with their point wallet: the points left to spend
// and those spent since the last withdrawal.
#pragma once

#include <cstdint>
#include <vector>

#include "data/json/JsonAccess.h"
#include "player/challenge/UserChallengeAbilityUnitData.h"

namespace quorbit {

class UserChallengeAbilityData {
public:
    const std::vector<UserChallengeAbilityUnitData>& AbilityList() const { return _abilityList; }
    std::vector<UserChallengeAbilityUnitData>& AbilityList() { return _abilityList; }
    std::int32_t AbilityPoint() const { return _abilityPoint; }
    std::int32_t InvestedAbilityPoint() const { return _investedAbilityPoint; }
    void SetInvestedAbilityPoint(std::int32_t points) { _investedAbilityPoint = points; }

    // Stores the new balance, then throws "AfterCount is less than 0. afterCount:{0}
    // changedCount:{1}" when it is negative.
    void ChangePoint(std::int32_t changedCount);

    bool operator==(const UserChallengeAbilityData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("ability_list", _abilityList);
        v("ability_point", _abilityPoint);
        v("invested_ability_point", _investedAbilityPoint);
    }

    std::vector<UserChallengeAbilityUnitData> _abilityList;
    std::int32_t _abilityPoint = 0;
    std::int32_t _investedAbilityPoint = 0;
};

}  // namespace quorbit

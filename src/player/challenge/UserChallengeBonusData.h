// The bonuses of the current run, in order of first purchase.
#pragma once

#include <vector>

#include "data/json/JsonAccess.h"
#include "player/challenge/UserChallengeBonusUnitData.h"

namespace quorbit {

class UserChallengeBonusData {
public:
    const std::vector<UserChallengeBonusUnitData>& BonusList() const { return _bonusList; }
    std::vector<UserChallengeBonusUnitData>& BonusList() { return _bonusList; }

    bool operator==(const UserChallengeBonusData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("bonus_list", _bonusList);
    }

    std::vector<UserChallengeBonusUnitData> _bonusList;
};

}  // namespace quorbit

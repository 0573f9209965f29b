/*
 * Raises the run's floor number by one step and compares it with the highest floor id in the
 * master table.
 */
#include "player/challenge/UserChallengeProgressData.h"

#include <algorithm>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"

namespace quorbit {

bool UserChallengeProgressData::IsLastFloor() const {
    const auto ids = MasterData::Instance().ChallengeFloor().Ids();
    if (ids.empty())
        throw engine::InvalidOperationException("The ChallengeFloor table has no rows.");
    // Equality, not >=: a floor past the highest id does not count as the last.
    return _floor == *std::max_element(ids.begin(), ids.end());
}

void UserChallengeProgressData::ProceedFloor() {
    _floor = checked::Add(_floor, 1);
}

}  // namespace quorbit

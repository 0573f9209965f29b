#include "player/challenge/UserChallengeAbilityData.h"

#include <string>

#include "app/core/CheckedMath.h"
#include "engine/core/Exception.h"

namespace quorbit {

void UserChallengeAbilityData::ChangePoint(std::int32_t changedCount) {
    const std::int32_t after = checked::Add(_abilityPoint, changedCount);
    _abilityPoint = after;
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
}

}  // namespace quorbit

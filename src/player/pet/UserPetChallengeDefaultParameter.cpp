/*
 * Draws the three challenge statistics anew over any earlier values; afterwards the maximum HP is
 * present, which marks the parameters as drawn.
 */
#include "player/pet/UserPetChallengeDefaultParameter.h"

#include "data/DataUtil.h"

namespace quorbit {

void UserPetChallengeDefaultParameter::RedrawChallengeParameter() {
    _defaultHpMax = DataUtil::GetRandomNumber(DefaultHpMaxMin, DefaultHpMaxMax);
    _defaultAtk = DataUtil::GetRandomNumber(DefaultAtkMin, DefaultAtkMax);
    _defaultEvasionPercent =
        DataUtil::GetRandomNumber(DefaultEvasionPercentMin, DefaultEvasionPercentMax);
}

}  // namespace quorbit

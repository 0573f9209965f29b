/*
 * Works out how long an exploration still runs from its stored end time and the pet's required
 * seconds, and lets Boost move that end time earlier once.
 */
#include "player/exploration/UserExplorationSlotData.h"

#include <algorithm>
#include <cmath>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit {

std::int64_t UserExplorationSlotData::TotalRequiredSec() const {
    const auto& pet = UserData::Instance().PetData().GetPetByPetId(_petId);
    return pet.ExplorationRaritySetting().required_sec;
}

std::int64_t UserExplorationSlotData::GetRemainSec(std::int64_t currentTime) const {
    const std::int64_t remain = checked::Sub(_finishedAt, currentTime);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return std::clamp<std::int64_t>(remain, 0, std::max<std::int64_t>(0, TotalRequiredSec()));
}

void UserExplorationSlotData::Boost(std::int64_t currentTime) {
    if (_isBoosted)
        throw engine::InvalidOperationException("Exploration has been already boosted.");
    const std::int64_t remain = GetRemainSec(currentTime);
    // Halved in single precision and truncated, as the exploration screen has always
    // shown it.
    const float half = static_cast<float>(remain) * 0.5f;
    // With 1 second left the half is 0.5, so nothing is cut, yet the boost is used up.
    const std::int64_t cut = std::max<std::int64_t>(0, TruncateToInt64(half));
    _finishedAt = checked::Sub(_finishedAt, cut);
    _isBoosted = true;
}

}  // namespace quorbit

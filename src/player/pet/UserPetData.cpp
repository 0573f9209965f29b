#include "player/pet/UserPetData.h"

#include <string>

#include "engine/core/Exception.h"

namespace quorbit {

const UserPetUnitData& UserPetData::GetPetByPetId(std::int32_t petId) const {
    return const_cast<UserPetData*>(this)->GetPetByPetId(petId);
}

UserPetUnitData& UserPetData::GetPetByPetId(std::int32_t petId) {
    for (auto& [slot, pet] : _petMap) {
        if (pet.PetId() == petId)
            return pet;
    }
    throw engine::InvalidOperationException("Sequence contains no matching element (pet id " +
                                            std::to_string(petId) + ")");
}

void UserPetData::ResetRedrawnExplorationRewardCountToday() {
    for (auto& [slot, pet] : _petMap)
        pet.SetRedrawnExplorationRewardCountToday(0);
}

void UserPetData::ResetRedrawnChallengeDefaultParameterCountToday() {
    for (auto& [slot, pet] : _petMap)
        pet.SetRedrawnDefaultChallengeParameterCountToday(0);
}

}  // namespace quorbit

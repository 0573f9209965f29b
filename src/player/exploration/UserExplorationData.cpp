#include "player/exploration/UserExplorationData.h"

#include <algorithm>

namespace quorbit {

std::optional<std::int32_t> UserExplorationData::GetSlotPetId(std::int32_t slotIndex) const {
    if (const auto* slot = GetSlotData(slotIndex))
        return slot->PetId();
    return std::nullopt;
}

std::vector<std::int32_t> UserExplorationData::ExploringPetIdList() const {
    std::vector<std::int32_t> ids;
    ids.reserve(_slotMap.size());
    for (const auto& [index, slot] : _slotMap)
        ids.push_back(slot.PetId());
    return ids;
}

bool UserExplorationData::IsPetExploringByPetId(std::int32_t petId) const {
    const auto ids = ExploringPetIdList();
    return std::find(ids.begin(), ids.end(), petId) != ids.end();
}

std::optional<std::int32_t> UserExplorationData::GetSlotIndexByPetId(std::int32_t petId) const {
    for (const auto& [index, slot] : _slotMap) {
        if (slot.PetId() == petId)
            return index;
    }
    return std::nullopt;
}

}  // namespace quorbit

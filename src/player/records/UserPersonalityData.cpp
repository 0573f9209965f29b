/*
 * Keeps the owned ids unique by a linear search before each append, so a second add of one id
 * throws and leaves the list as it was.
 */
#include "player/records/UserPersonalityData.h"

#include <algorithm>
#include <string>

#include "engine/core/Exception.h"

namespace quorbit {

bool UserPersonalityData::HasPersonality(std::int32_t personalityId) const {
    return std::find(_personalityIdList.begin(), _personalityIdList.end(), personalityId) !=
           _personalityIdList.end();
}

void UserPersonalityData::AddPersonalityId(std::int32_t personalityId) {
    // Checked before the append, so a refused id changes nothing.
    if (HasPersonality(personalityId)) {
        throw engine::InvalidOperationException("Personality:" + std::to_string(personalityId) +
                                                " has been already added...");
    }
    _personalityIdList.push_back(personalityId);
}

}  // namespace quorbit

// The personalities (avatar looks) the player owns, in the order they were gained.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Constant.h"
#include "data/json/JsonAccess.h"

namespace quorbit {

class UserPersonalityData {
public:
    const std::vector<std::int32_t>& PersonalityIdList() const { return _personalityIdList; }
    bool HasPersonality(std::int32_t personalityId) const;
    // Throws "Personality:{0} has been already added..." for an owned id.
    void AddPersonalityId(std::int32_t personalityId);

    bool operator==(const UserPersonalityData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("personality_id_list", _personalityIdList);
    }

    std::vector<std::int32_t> _personalityIdList = Constant::UserData::DefaultPersonalityIdList();
};

}  // namespace quorbit

// One running exploration: the exploring pet, the server Unix time at which it ends and
// whether its one boost was used.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserExplorationSlotData {
public:
    UserExplorationSlotData() = default;  // for the JSON reader
    UserExplorationSlotData(std::int32_t petId, std::int64_t finishedAt, bool isBoosted)
        : _petId(petId), _finishedAt(finishedAt), _isBoosted(isBoosted) {}

    std::int32_t PetId() const { return _petId; }
    std::int64_t FinishedAt() const { return _finishedAt; }
    bool IsBoosted() const { return _isBoosted; }

    bool operator==(const UserExplorationSlotData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("pet_id", _petId);
        v("finished_at", _finishedAt);
        v("is_boosted", _isBoosted);
    }

    std::int32_t _petId = 0;
    std::int64_t _finishedAt = 0;
    bool _isBoosted = false;
};

}  // namespace quorbit

// One running exploration: the exploring pet, the server Unix time at which it ends and
// whether its one boost was used. Its full length is not stored: it is the required
// seconds of the exploration rarity of the pet's monster, read at every use.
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

    // The required_sec of the rarity row of the pet's monster; the pet must exist.
    std::int64_t TotalRequiredSec() const;
    // FinishedAt - currentTime, clamped to 0 .. TotalRequiredSec: a clock moved back
    // shows the full length, never more.
    std::int64_t GetRemainSec(std::int64_t currentTime) const;
    bool IsFinished(std::int64_t currentTime) const { return GetRemainSec(currentTime) == 0; }
    // Halves the remaining time once, the odd second staying (2999 s leave 1500 s);
    // a second boost throws "Exploration has been already boosted.".
    void Boost(std::int64_t currentTime);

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

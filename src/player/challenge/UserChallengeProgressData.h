// The floor of the current run; a run starts on floor 1 and climbs one floor at a time
// up to the highest floor id of the ChallengeFloor table.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengeProgressData {
public:
    static constexpr std::int32_t DefaultFloor = 1;

    UserChallengeProgressData() = default;  // for the JSON reader: 0 until filled
    explicit UserChallengeProgressData(std::int32_t floor) : _floor(floor) {}

    std::int32_t Floor() const { return _floor; }
    // The floor is the highest id of the ChallengeFloor rows, whatever their order; an
    // empty table throws.
    bool IsLastFloor() const;
    // No bound test: callers test IsLastFloor first.
    void ProceedFloor();
    void SetToDefault() { _floor = DefaultFloor; }

    bool operator==(const UserChallengeProgressData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("floor", _floor);
    }

    std::int32_t _floor = 0;
};

}  // namespace quorbit

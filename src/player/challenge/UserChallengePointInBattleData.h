// The run's score so far and its own per-draw base of point rushes (10 at the start).
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengePointInBattleData {
public:
    static constexpr std::int32_t DefaultChallengeRushBasePoint = 10;

    std::int32_t GainedChallengePoint() const { return _gainedChallengePoint; }
    void SetGainedChallengePoint(std::int32_t points) { _gainedChallengePoint = points; }
    std::int32_t ChallengeRushBasePoint() const { return _challengeRushBasePoint; }
    void SetChallengeRushBasePoint(std::int32_t points) { _challengeRushBasePoint = points; }

    bool operator==(const UserChallengePointInBattleData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("gained_challenge_point", _gainedChallengePoint);
        v("challenge_rush_base_point", _challengeRushBasePoint);
    }

    std::int32_t _gainedChallengePoint = 0;
    std::int32_t _challengeRushBasePoint = DefaultChallengeRushBasePoint;
};

}  // namespace quorbit

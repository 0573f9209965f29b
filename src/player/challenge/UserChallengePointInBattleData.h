// The run's score so far and its own per-draw base of point rushes (10 at the start,
// raised by the rare mobs and bosses defeated).
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {

class UserChallengePointInBattleData {
public:
    static constexpr std::int32_t DefaultChallengeRushBasePoint =
        ChallengeConstant::Battle::DefaultChallengeRushBasePoint;

    std::int32_t GainedChallengePoint() const { return _gainedChallengePoint; }
    std::int32_t ChallengeRushBasePoint() const { return _challengeRushBasePoint; }

    void ChangeChallengeRushBasePoint(std::int32_t changedCount);
    // Stores the new score, then throws "AfterCount is less than 0. afterCount:{0}
    // changedCount:{1}" when it is negative.
    void ChangeGainedChallengePoint(std::int32_t changedCount);
    // The base + the ability and run-bonus totals of AddChallengeRushBasePoint.
    std::int32_t CalcChallengeRushPointPerOnce() const;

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

// A point-rush node: its level, its length drawn when the node was made, and whether it
// is over. The rush only reveals the length draw by draw.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengeBattleNodePointRushData {
public:
    UserChallengeBattleNodePointRushData() = default;  // for the JSON reader
    // Draws the length at once: the level row's minimum_guaranteed_count plus the wins
    // of continuation_percent lots in a row, stopping at the first loss. The length
    // stays within 1..ChallengeConstant::PointRush::ContinuedCountMax whatever the row
    // says, so a lot that always wins cannot loop for ever and the rush's payment
    // stays within 32 bits.
    explicit UserChallengeBattleNodePointRushData(std::int32_t level);

    std::int32_t Level() const { return _level; }
    // A length of 0 or less, saved from a level row without a guaranteed draw, would never
    // end the rush: it counts as 1. The saved value itself is kept as it was read.
    std::int32_t ContinuedCount() const { return _continuedCount < 1 ? 1 : _continuedCount; }
    bool HasFinished() const { return _hasFinished; }
    // A level saved outside the boxes the screen has (1..5, say a file edited by hand or
    // written by another build) becomes the nearest box's level, logged, so that a resume
    // can show it; true when it changed.
    bool ClampLevelToBoxes();
    void SetToFinishPointRush() { _hasFinished = true; }

    bool operator==(const UserChallengeBattleNodePointRushData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("level", _level);
        v("continued_count", _continuedCount);
        v("has_finished", _hasFinished);
    }

    std::int32_t _level = 0;
    std::int32_t _continuedCount = 0;
    bool _hasFinished = false;
};

}  // namespace quorbit

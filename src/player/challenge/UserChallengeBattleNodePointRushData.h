// A point-rush node: its level, its length drawn when the node was made, and whether it
// is over.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengeBattleNodePointRushData {
public:
    UserChallengeBattleNodePointRushData() = default;  // for the JSON reader
    UserChallengeBattleNodePointRushData(std::int32_t level, std::int32_t continuedCount)
        : _level(level), _continuedCount(continuedCount) {}

    std::int32_t Level() const { return _level; }
    std::int32_t ContinuedCount() const { return _continuedCount; }
    void SetContinuedCount(std::int32_t count) { _continuedCount = count; }
    bool HasFinished() const { return _hasFinished; }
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

// The source of every random draw of the rules. Draws are reduced to ranges by our own
// code (DataUtil), never by the standard library's distributions, whose results differ
// between implementations: a run with the same seed replays the same everywhere.
#pragma once

#include <cstdint>

namespace quorbit {

class IRandomGenerator {
public:
    virtual ~IRandomGenerator() = default;
    // 64 uniformly random bits.
    virtual std::uint64_t NextUInt64() = 0;
};

}  // namespace quorbit

// xoshiro256** seeded through SplitMix64: small, fast and fully specified, so a seed
// gives the same sequence on every platform.
#pragma once

#include <array>
#include <cstdint>

#include "data/random/IRandomGenerator.h"

namespace quorbit {

class SeededRandomGenerator final : public IRandomGenerator {
public:
    explicit SeededRandomGenerator(std::uint64_t seed);
    // Seeded from the operating system's entropy source.
    static std::uint64_t EntropySeed();

    std::uint64_t NextUInt64() override;

private:
    std::array<std::uint64_t, 4> _state{};
};

}  // namespace quorbit

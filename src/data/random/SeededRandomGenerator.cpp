/*
 * Spreads one 64-bit seed over four words of state, then gives one output and one state step per
 * call, so a sequence depends only on the seed and the number of calls.
 */
#include "data/random/SeededRandomGenerator.h"

#include <random>

namespace quorbit {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// k must be 1 to 63, as a shift by 64 is undefined.
std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

SeededRandomGenerator::SeededRandomGenerator(std::uint64_t seed) {
    // SplitMix64 advances the local seed on each pass, so the four words differ and the state,
    // which must not be all zero, never is.
    for (auto& word : _state)
        word = SplitMix64(seed);
}

std::uint64_t SeededRandomGenerator::EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::uint64_t SeededRandomGenerator::NextUInt64() {
    const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
    const std::uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = RotateLeft(_state[3], 45);
    return result;
}

}  // namespace quorbit

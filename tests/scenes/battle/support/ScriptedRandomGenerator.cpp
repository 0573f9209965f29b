#include "support/ScriptedRandomGenerator.h"

#include <cmath>

namespace quorbit::test {

std::uint64_t ScriptedRandomGenerator::NextUInt64() {
    if (_queued.empty())
        return _seeded.NextUInt64();
    const std::uint64_t next = _queued.front();
    _queued.pop_front();
    return next;
}

ScriptedRandomGenerator& ScriptedRandomGenerator::Int(std::int32_t value, std::int32_t min,
                                                      std::int32_t max) {
    __extension__ typedef unsigned __int128 Wide;
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{max} - min) + 1;
    const std::uint64_t offset = static_cast<std::uint64_t>(std::int64_t{value} - min);
    // A word in the middle of the value's share of the 64-bit range: the multiply-shift
    // reduction lands on the value, and the low half is far above the rejection zone.
    const Wide numerator = (static_cast<Wide>(2 * offset + 1)) << 64;
    _queued.push_back(static_cast<std::uint64_t>(numerator / (static_cast<Wide>(span) * 2)));
    return *this;
}

ScriptedRandomGenerator& ScriptedRandomGenerator::Float(float value, float min, float max) {
    constexpr double kSteps = 16777215.0;
    const double u = (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
    const auto step = static_cast<std::uint64_t>(std::llround(u * kSteps));
    _queued.push_back(step << 40);
    return *this;
}

}  // namespace quorbit::test

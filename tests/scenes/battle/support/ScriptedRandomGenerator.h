// A generator that hands out chosen outcomes first and seeded ones after: a test queues
// the results of the next draws (an integer in a range, a percent lot won or lost, a
// float) and DataUtil's own reductions turn the queued words into exactly those results.
#pragma once

#include <cstdint>
#include <deque>

#include "data/random/IRandomGenerator.h"
#include "data/random/SeededRandomGenerator.h"

namespace quorbit::test {

class ScriptedRandomGenerator final : public IRandomGenerator {
public:
    explicit ScriptedRandomGenerator(std::uint64_t seed) : _seeded(seed) {}

    std::uint64_t NextUInt64() override;

    // The next DataUtil::GetRandomNumber(min, max) gives value.
    ScriptedRandomGenerator& Int(std::int32_t value, std::int32_t min, std::int32_t max);
    // The next DataUtil::DrawLotByPercent is won (a draw of 0) or lost (a draw of 99).
    ScriptedRandomGenerator& Lot(bool win) { return Int(win ? 0 : 99, 0, 99); }
    // The next DataUtil::GetRandomNumber(min, max) for floats gives the float nearest to
    // value that the draw can give.
    ScriptedRandomGenerator& Float(float value, float min, float max);

    bool IsScriptDone() const { return _queued.empty(); }
    std::size_t Remaining() const { return _queued.size(); }

private:
    SeededRandomGenerator _seeded;
    std::deque<std::uint64_t> _queued;
};

}  // namespace quorbit::test

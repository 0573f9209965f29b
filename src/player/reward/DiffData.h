// A value before and after a change (an equipment level before and after a planned
// enhancement).
#pragma once

#include <cstdint>

#include "core/CheckedMath.h"

namespace quorbit {

class DiffData {
public:
    DiffData(std::int64_t before, std::int64_t after) : _before(before), _after(after) {}

    std::int64_t Before() const { return _before; }
    std::int64_t After() const { return _after; }
    std::int64_t Diff() const { return checked::Sub(_after, _before); }
    bool HasDiff() const { return _after != _before; }

    bool operator==(const DiffData&) const = default;

private:
    std::int64_t _before;
    std::int64_t _after;
};

}  // namespace quorbit

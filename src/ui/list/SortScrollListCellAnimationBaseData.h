// A snapshot of a cell's running animation (its progress and speed), carried from one
// cell view to another so that an animated figure does not restart when its entry moves
// to another view. Either value may be absent.
#pragma once

#include <optional>

namespace quorbit {

class SortScrollListCellAnimationBaseData {
public:
    SortScrollListCellAnimationBaseData(std::optional<float> animationTimeRate,
                                        std::optional<float> animationTimeScale)
        : _animationTimeRate(animationTimeRate), _animationTimeScale(animationTimeScale) {}

    std::optional<float> AnimationTimeRate() const { return _animationTimeRate; }
    std::optional<float> AnimationTimeScale() const { return _animationTimeScale; }

    bool operator==(const SortScrollListCellAnimationBaseData&) const = default;

private:
    std::optional<float> _animationTimeRate;
    std::optional<float> _animationTimeScale;
};

}  // namespace quorbit

/*
 * Maps a tween's progress through one closed formula per curve, keeping no state between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kHalfPi = 1.57079632679489662f;

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // The ends are exact whatever the curve, so a finished tween lands on its value.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            // Half a cosine wave: t of 0.25 gives about 0.146, and 0.5 gives 0.5.
            return -0.5f * (std::cos(2.0f * kHalfPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            // u runs from -1 to 0, so t of 0.5 gives -0.125 + 1 = 0.875.
            return u * u * u + 1.0f;
        }
        case Ease::InCirc:
            // t is below 1 here, so the root stays real; 0.6 gives 0.2.
            return 1.0f - std::sqrt(1.0f - t * t);
    }
    return t;
}

}  // namespace engine

// Easing curves: map the linear progress t in [0, 1] of a tween to its eased progress.
#pragma once

namespace engine {

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InCubic, OutCubic, InCirc };

// The eased progress; t outside [0, 1] is clamped first.
float EvaluateEase(Ease ease, float t);

}  // namespace engine

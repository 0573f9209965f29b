#include "ui/widgets/AspectSizeFitter.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/widgets/CanvasScaler.h"

namespace quorbit {

float AspectSizeFitter::MatchFor(float width, float height) {
    const float longSide = std::max(width, height);
    const float shortSide = std::min(width, height);
    const bool slim = 16 * shortSide < 9 * longSide;
    const bool upright = height >= width;
    return (upright && slim) || (!upright && !slim) ? 0.0f : 1.0f;
}

void AspectSizeFitter::Awake() {
    if (auto* scaler = GetObject().GetComponent<engine::CanvasScaler>()) {
        scaler->SetMatchWidthOrHeight(MatchFor(engine::Screen::Width(), engine::Screen::Height()));
    }
}

}  // namespace quorbit

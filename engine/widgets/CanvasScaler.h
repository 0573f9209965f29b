// How a canvas would scale from its reference resolution to the screen: between
// matching the width (0) and the height (1), on a logarithmic scale. The game always lays
// out on the 540 x 960 logical portrait screen, letterboxed into the window, so the scale
// is 1 there whatever the match; the match is kept for code that asks for it.
#pragma once

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace engine {

class CanvasScaler : public Component {
public:
    Vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vec2 size) { _reference = size; }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = match < 0 ? 0 : (match > 1 ? 1 : match); }

    static float ScaleFactor(Vec2 reference, Vec2 screen, float match) {
        if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0))
            return 1;
        const float w = std::log2(screen.x / reference.x);
        const float h = std::log2(screen.y / reference.y);
        return std::exp2(w + (h - w) * match);
    }
    float ScaleFactor() const {
        return ScaleFactor(_reference, {Screen::Width(), Screen::Height()}, _match);
    }

    std::string TypeName() const override { return "engine::CanvasScaler"; }

private:
    Vec2 _reference{540, 960};
    float _match = 0;
};

}  // namespace engine

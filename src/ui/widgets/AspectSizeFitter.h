// Sets the canvas scaler on its object to match the width or the height by the screen's
// shape: width for an upright screen slimmer than 9:16 or a lying one that is not, height
// otherwise. It measures the letterboxed logical screen the game lays out on.
#pragma once

#include "engine/core/Component.h"

namespace quorbit {

class AspectSizeFitter : public engine::Component {
public:
    // 0 (match width) or 1 (match height) for a screen of width w and height h.
    static float MatchFor(float width, float height);

    std::string TypeName() const override { return "quorbit::AspectSizeFitter"; }

protected:
    void Awake() override;
};

}  // namespace quorbit

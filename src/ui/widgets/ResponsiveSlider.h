// The engine slider with a callback when the player lets go, for screens that act once
// the value is settled (volumes, trade counts).
#pragma once

#include <functional>

#include "engine/widgets/Slider.h"

namespace quorbit {

class ResponsiveSlider : public engine::Slider {
public:
    std::function<void(engine::PointerEventData& e)> OnPointerUpCallback;

    void OnPointerUp(engine::PointerEventData& e) override {
        engine::Slider::OnPointerUp(e);
        if (OnPointerUpCallback)
            OnPointerUpCallback(e);
    }

    std::string TypeName() const override { return "quorbit::ResponsiveSlider"; }
};

}  // namespace quorbit

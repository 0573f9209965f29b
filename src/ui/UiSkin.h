// The UI skin of the art build's ui atlas, worn by the built-in popups, toasts and
// buttons: panels and frames sliced where they stretch, buttons in a colour with their
// normal, pressed and disabled plates. The atlas opens on first use once there is a
// renderer and the front canvas holds it for the run; without a renderer (windowless
// tests) nothing is dressed and the plain colours stay.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Draw.h"
#include "engine/ui/Image.h"

namespace quorbit {

class VnButton;

class UiSkin {
public:
    // A sprite of the ui atlas, or null (no renderer, no front canvas, no such name).
    static std::shared_ptr<const engine::Sprite> Get(const std::string& spriteName);
    // The image wears the sprite (sliced when it has a border) in white; false, and the
    // image unchanged, without the skin.
    static bool Dress(engine::Image& image, const std::string& spriteName);
    // The button's plate wears "button_{colour}_{normal|pressed|disabled}" after its
    // state; colour is blue, green, red, yellow, purple or grey.
    static bool DressButton(VnButton& button, engine::Image& plate, const std::string& colour);
};

// Switches a skinned button's plate with the button's state.
class ButtonSkin : public engine::Component {
public:
    void Init(VnButton& button, engine::Image& plate, std::string colour);
    std::string TypeName() const override { return "quorbit::ButtonSkin"; }

protected:
    void LateUpdate() override;

private:
    engine::Handle<engine::Component> _button;
    engine::Handle<engine::Image> _plate;
    std::string _colour;
    std::string _shown;
};

}  // namespace quorbit

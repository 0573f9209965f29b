// A tab: a button whose base image shows the focused or the unfocused sprite.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace quorbit {

class SelectableTab : public engine::Component {
public:
    SelectableTab(engine::Button& button, engine::Image& base,
                  std::shared_ptr<const engine::Sprite> focusedSprite,
                  std::shared_ptr<const engine::Sprite> unfocusedSprite)
        : _button(&button),
          _base(&base),
          _focusedSprite(std::move(focusedSprite)),
          _unfocusedSprite(std::move(unfocusedSprite)) {}

    engine::Button* Button() const { return _button.Get(); }

    void SetFocus(bool isFocused) {
        if (engine::Image* base = _base.Get())
            base->SetSprite(isFocused ? _focusedSprite : _unfocusedSprite);
    }

    std::string TypeName() const override { return "quorbit::SelectableTab"; }

private:
    engine::Handle<engine::Button> _button;
    engine::Handle<engine::Image> _base;
    std::shared_ptr<const engine::Sprite> _focusedSprite;
    std::shared_ptr<const engine::Sprite> _unfocusedSprite;
};

}  // namespace quorbit

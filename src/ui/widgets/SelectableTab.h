// A tab: a game button whose base image shows the focused or the unfocused sprite.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "ui/button/VnButton.h"

namespace quorbit {

// Does not react to the button itself: whoever handles the clicks has to call SetFocus, and also
// once at the start, since the constructor leaves the image's sprite as it is.
class SelectableTab : public engine::Component {
public:
    SelectableTab(VnButton& button, engine::Image& base,
                  std::shared_ptr<const engine::Sprite> focusedSprite,
                  std::shared_ptr<const engine::Sprite> unfocusedSprite)
        : _button(&button),
          _base(&base),
          _focusedSprite(std::move(focusedSprite)),
          _unfocusedSprite(std::move(unfocusedSprite)) {}

    VnButton* Button() const { return _button.Get(); }

    void SetFocus(bool isFocused) {
        if (engine::Image* base = _base.Get())
            base->SetSprite(isFocused ? _focusedSprite : _unfocusedSprite);
    }

    std::string TypeName() const override { return "quorbit::SelectableTab"; }

private:
    engine::Handle<VnButton> _button;
    engine::Handle<engine::Image> _base;
    // Shared ownership keeps both sprites alive as long as the tab, including the one not on show.
    std::shared_ptr<const engine::Sprite> _focusedSprite;
    std::shared_ptr<const engine::Sprite> _unfocusedSprite;
};

}  // namespace quorbit

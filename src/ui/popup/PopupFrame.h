// The shared look of the built-in popups, made in code: the blurred copy of the screen,
// the dim underlay that can close the popup, and the panel (its animation root) with a
// title band, texts and the standard buttons. Each popup template builds one and keeps
// the parts it uses.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace quorbit {

class VnButton;

struct PopupFrame {
    engine::Object* root = nullptr;
    engine::Image* blur = nullptr;
    VnButton* underlay = nullptr;
    engine::CanvasGroup* animationRoot = nullptr;
    engine::Object* panel = nullptr;
    engine::Text* title = nullptr;

    // A popup object stretched over the parent, with a panel of the given size.
    static PopupFrame Build(engine::Object& parent, const std::string& name, engine::Vec2 panelSize,
                            bool withTitle);
    // A button on the panel: a coloured plate with a label, at an offset from the panel's
    // centre. label receives the button's text.
    static VnButton* AddButton(engine::Object& panel, const std::string& name, engine::Vec2 offset,
                               engine::Vec2 size, engine::Color color, engine::Text** label);
    // A text area on the panel.
    static engine::Text* AddText(engine::Object& panel, const std::string& name,
                                 engine::Vec2 offset, engine::Vec2 size, float fontSize,
                                 engine::Color color);
};

}  // namespace quorbit

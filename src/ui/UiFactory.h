// Builds the game's UI objects in code (there is no scene editor): rectangles, labels
// and the palette every built-in template uses, so that popups, toasts and layers share
// one look.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace quorbit {

struct UiPalette {
    static constexpr engine::Color Underlay = engine::Color(0.05f, 0.06f, 0.12f, 0.55f);
    static constexpr engine::Color PanelOutline = engine::Color::FromBytes(43, 58, 103);
    static constexpr engine::Color Panel = engine::Color::FromBytes(255, 249, 240);
    static constexpr engine::Color TitleBand = engine::Color::FromBytes(61, 90, 152);
    static constexpr engine::Color BodyText = engine::Color::FromBytes(43, 43, 58);
    static constexpr engine::Color NoticeText = engine::Color::FromBytes(214, 72, 72);
    static constexpr engine::Color OkButton = engine::Color::FromBytes(46, 170, 120);
    static constexpr engine::Color CancelButton = engine::Color::FromBytes(138, 147, 166);
    static constexpr engine::Color CloseButton = engine::Color::FromBytes(232, 106, 90);
    static constexpr engine::Color ButtonText = engine::Color::White();
    static constexpr engine::Color Toast = engine::Color(0.08f, 0.09f, 0.14f, 0.82f);
    static constexpr engine::Color Fatal = engine::Color::FromBytes(196, 52, 52);
};

class UiFactory {
public:
    // A child stretched over its parent (with insets left, bottom, right, top).
    static engine::Object* Stretched(engine::Object& parent, const std::string& name,
                                     float left = 0, float bottom = 0, float right = 0,
                                     float top = 0);
    // A child of a fixed size whose centre sits at an offset from the parent's centre.
    static engine::Object* Centered(engine::Object& parent, const std::string& name,
                                    engine::Vec2 size, engine::Vec2 offset = {0, 0});
    // A solid rectangle (an image without a sprite) on the object.
    static engine::Image* AddRect(engine::Object& object, engine::Color color,
                                  bool raycastTarget = false);
    // A label on the object; takes no input.
    static engine::Text* AddLabel(engine::Object& object, const std::string& text, float size,
                                  engine::Color color,
                                  engine::TextAlign align = engine::TextAlign::MiddleCenter,
                                  bool wrap = true);
};

}  // namespace quorbit

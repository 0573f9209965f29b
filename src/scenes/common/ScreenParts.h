// The parts the main screens build their layouts from, in code over the UI skin of the
// ui atlas: skinned plates (sliced where they stretch), buttons with their normal,
// pressed and disabled plates and a label bound to a text key, badges and labels.
// Without the atlas (tests without a renderer) the plates keep a plain colour.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"

namespace quorbit::ScreenParts {

// An image wearing the ui atlas's sprite, or the fallback colour without the atlas.
engine::Image* Skinned(engine::Object& object, const std::string& spriteName,
                       engine::Color fallback);
// A button centred at offset on a plate of the skin's colour ("blue", "green", "red",
// "yellow", "purple", "grey") whose label shows the text of textKey (none when empty).
VnButton* Button(engine::Object& parent, const std::string& name, engine::Vec2 size,
                 engine::Vec2 offset, const std::string& colour, const std::string& textKey,
                 float fontSize = 24);
// A round button showing one sprite of the ui atlas (an icon), with no label.
VnButton* IconButton(engine::Object& parent, const std::string& name, engine::Vec2 size,
                     engine::Vec2 offset, const std::string& spriteName);
// The red badge mark, hidden until the screen shows it.
engine::Object* Badge(engine::Object& parent, const std::string& name, engine::Vec2 offset);
// A label that takes no input, centred at offset.
engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset, float fontSize, engine::Color color,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter);

// Runs the action on the next frame, once the screen has been drawn, while its owner still
// lives; touches are blocked until then. A popup that blurs what is behind it reads the
// last drawn frame, so the first popups of a screen wait for the screen's first frame
// rather than blurring the screen that was there before.
void AfterFirstFrame(engine::Component& owner, std::function<void()> action);

}  // namespace quorbit::ScreenParts

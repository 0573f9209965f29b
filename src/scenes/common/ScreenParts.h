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

namespace engine {
class SkeletonGraphic;
}

namespace quorbit {
class UserResourceUi;
}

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

// The band across the top of a full screen: back at the left, the screen's title in the
// middle and, where the screen has tips, the tips button at the right.
struct HeaderBand {
    engine::Object* root = nullptr;
    VnButton* back = nullptr;
    engine::Text* title = nullptr;
    VnButton* tips = nullptr;  // none unless asked for
};
struct HeaderBandLook {
    std::string titleKey;
    // What the title's object is called; scripts find the title by it.
    std::string titleName = "_titleText";
    bool tips = false;
    // A round button with the back arrow instead of the skin's back plate.
    bool iconBack = false;
};
HeaderBand Header(engine::Object& canvas, const HeaderBandLook& look);
// The darker band of the stage select and the challenge hub, "HeaderUi", over the top 80
// points, with a back button that sounds as a cancel; each screen lays out the rest of the
// band itself (no title, no tips).
HeaderBand RouteHeader(engine::Object& canvas);

// The player's coins and gems, in the row under the header band.
UserResourceUi* ResourceHeader(engine::Object& canvas);

// The button to the storage, shown once the storage screen exists.
VnButton* StorageButton(engine::Object& parent, engine::Vec2 size, engine::Vec2 offset);

// A shop's clerk: a figure playing its "wait" loop, a tap area over it and the balloon
// the clerk speaks in. The balloon hangs on balloonParent: the clerk when it must hide with
// her, else the canvas.
struct Clerk {
    engine::SkeletonGraphic* figure = nullptr;
    VnButton* button = nullptr;
    engine::Object* balloon = nullptr;
    engine::Text* voice = nullptr;
};
struct BalloonLook {
    engine::Vec2 size;
    engine::Vec2 offset;
    // The text's margins inside the balloon: left, top, right, bottom.
    float left, top, right, bottom;
    float fontSize;
    float minFontSize;
};
Clerk ClerkFigure(engine::Object& clerk, const std::string& skeleton, engine::Object& balloonParent,
                  const BalloonLook& balloon);

// Runs the action on the next frame, once the screen has been drawn, while its owner still
// lives; touches are blocked until then. A popup that blurs what is behind it reads the
// last drawn frame, so the first popups of a screen wait for the screen's first frame
// rather than blurring the screen that was there before.
void AfterFirstFrame(engine::Component& owner, std::function<void()> action);

}  // namespace quorbit::ScreenParts

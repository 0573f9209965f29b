// The built-in parts of the equipment popups, made in code over the UI skin of the ui
// atlas (sliced where they stretch): skinned plates and buttons, the element buttons and
// the cost widget. Without the atlas (tests without a renderer) the plates keep a plain
// colour of the palette.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/equipment/common/ElementButtonUi.h"
#include "ui/button/VnButton.h"

namespace quorbit::Common {

class EquipmentUiParts {
public:
    // An image with the ui atlas sprite (sliced when stretch is true) or the fallback colour.
    static engine::Image* SkinnedImage(engine::Object& object, const std::string& spriteName,
                                       bool stretch, engine::Color fallback);
    // A button of the skin ("button_{skin}_normal"), centred at offset, with an optional
    // label (text is a key's text or a literal).
    static VnButton* Button(engine::Object& parent, const std::string& name, engine::Vec2 size,
                            engine::Vec2 offset, const std::string& skin, const std::string& label,
                            engine::Text** labelText = nullptr);
    // A label centred at offset.
    static engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                               engine::Vec2 offset, float fontSize, engine::Color color,
                               const std::string& text = {});
    static ElementButtonUi* ElementButton(engine::Object& parent, const std::string& name,
                                          engine::Vec2 offset);
    static WeaponElementUi* WeaponElements(engine::Object& parent, engine::Vec2 offset);
    static ProtectorElementUi* ProtectorElement(engine::Object& parent, engine::Vec2 offset);
    // Levels "+a → +b" on one line, then the item and the coin cost side by side.
    static RequiredInfoUi* RequiredInfo(engine::Object& parent, engine::Vec2 offset);
};

}  // namespace quorbit::Common

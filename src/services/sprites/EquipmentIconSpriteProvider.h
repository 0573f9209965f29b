// Puts equipment pictures on UI images from the equipment-icon atlas ("equipment_icon_{id}").
// A personality may prefer its own variant of every picture ("equipment_icon_{id}_{suffix}",
// the personality row's equipment_desired_suffix); a piece without that variant shows its
// plain picture. By default the provider takes the shared atlas of SpriteAtlasHolder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "services/sprites/SpriteSheet.h"

namespace quorbit {

class EquipmentIconSpriteProvider : public engine::Component {
public:
    // Sets the atlas explicitly (otherwise the holder's equipment-icon sheet).
    void SetAtlas(std::shared_ptr<SpriteSheet> atlas);

    // The picture of equipmentId for the current player's personality, at its native size.
    // An id without a picture leaves the image without a sprite.
    void SetSprite(engine::Image& image, std::int32_t equipmentId);
    // The sprite name SetSprite shows for a personality's suffix (0: no variant wanted).
    std::string SpriteName(std::int32_t equipmentId, std::int32_t desiredSuffix);

    std::string TypeName() const override { return "quorbit::EquipmentIconSpriteProvider"; }

private:
    SpriteSheet& Atlas();

    std::shared_ptr<SpriteSheet> _atlas;
};

}  // namespace quorbit

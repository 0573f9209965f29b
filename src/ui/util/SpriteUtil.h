// Colour changes of sprites, and the battle background. A colour change turns each pixel's
// hue by `hue` degrees, multiplies its saturation and value (each kept at most 1) and then
// multiplies it by the tint, channel by channel, alpha too. It is made on the CPU once per
// sprite and values into a texture of its own, which is kept for the run; (0, 1, 1, white)
// is the sprite itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Image.h"

namespace quorbit {

struct ColorProperty {
    float hue = 0;
    float saturation = 1;
    float value = 1;
    engine::Color tint = engine::Color::White();

    bool IsIdentity() const;
};

class SpriteUtil {
public:
    // Items 0 to 2 are hue, saturation and value as decimal numbers, item 3 the tint as a
    // colour text; later items are ignored. Fewer than four items, or a number that is no
    // number, throws.
    static ColorProperty ParseColorProperty(const std::vector<std::string>& texts);

    // One pixel (R, G, B, A bytes) and a whole image, changed in place.
    static void ApplyColorProperty(std::uint8_t* rgba, const ColorProperty& property);
    static void ApplyColorProperty(engine::RgbaImage& image, const ColorProperty& property);

    // The atlas's sprite with the colour change (the sprite itself for the identity; null
    // when the atlas has no such name). Made once, then shared while the atlas lives.
    static std::shared_ptr<const engine::Sprite> GetColoredSprite(engine::SpriteAtlas& atlas,
                                                                  const std::string& spriteName,
                                                                  const ColorProperty& property);
    // Gives the image the atlas's sprite with the colour change.
    static void SetColorProperty(engine::Image& image, engine::SpriteAtlas& atlas,
                                 const std::string& spriteName, const ColorProperty& property);
    static void SetColorProperty(engine::Image& image, engine::SpriteAtlas& atlas,
                                 const std::string& spriteName,
                                 const std::vector<std::string>& texts);

    // The battle background's sprite name of a stage: Normal and Bug stages share
    // "battle_bg_common_{stage id mod 1000}", every other type has "battle_bg_{stage id}".
    static std::string BattleBackgroundSpriteName(std::int32_t stageId);
    // The stage's background from the stage-background atlas in the stage row's colours
    // (nothing changes when the atlas lacks the sprite).
    static void SetBattleBackgroundSprite(engine::SpriteAtlas& atlas, engine::Image& image,
                                          std::int32_t stageId);

    // How many changed sprites the atlases alive keep, and forgetting them (before the
    // renderer goes).
    static std::size_t CachedCount();
    static void ClearCache();
};

}  // namespace quorbit

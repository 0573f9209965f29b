#include "ui/util/SpriteUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "ui/util/ColorUtil.h"

namespace quorbit {
namespace {

std::uint8_t ToByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool ColorProperty::IsIdentity() const {
    return hue == 0 && saturation == 1 && value == 1 && tint.r == 1 && tint.g == 1 && tint.b == 1 &&
           tint.a == 1;
}

ColorProperty SpriteUtil::ParseColorProperty(const std::vector<std::string>& texts) {
    ColorProperty property;
    property.tint = ColorUtil::ToColor(texts.at(3));
    property.hue = DataUtil::ParseToFloat(texts.at(0));
    property.saturation = DataUtil::ParseToFloat(texts.at(1));
    property.value = DataUtil::ParseToFloat(texts.at(2));
    return property;
}

void SpriteUtil::ApplyColorProperty(std::uint8_t* rgba, const ColorProperty& p) {
    const float r = rgba[0] / 255.0f;
    const float g = rgba[1] / 255.0f;
    const float b = rgba[2] / 255.0f;
    // To hue (turns), saturation and value.
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    float h = 0;
    if (delta > 0) {
        if (max == r)
            h = (g - b) / delta / 6.0f;
        else if (max == g)
            h = ((b - r) / delta + 2.0f) / 6.0f;
        else
            h = ((r - g) / delta + 4.0f) / 6.0f;
    }
    float s = max > 0 ? delta / max : 0;
    float v = max;
    h = h + p.hue / 360.0f;
    h -= std::floor(h);
    s = std::min(1.0f, s * p.saturation);
    v = std::min(1.0f, v * p.value);
    // Back to red, green and blue.
    const float sector = h * 6.0f;
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float x = v * (1 - s);
    const float y = v * (1 - s * f);
    const float z = v * (1 - s * (1 - f));
    float out[3];
    switch (i) {
        case 0:
            out[0] = v, out[1] = z, out[2] = x;
            break;
        case 1:
            out[0] = y, out[1] = v, out[2] = x;
            break;
        case 2:
            out[0] = x, out[1] = v, out[2] = z;
            break;
        case 3:
            out[0] = x, out[1] = y, out[2] = v;
            break;
        case 4:
            out[0] = z, out[1] = x, out[2] = v;
            break;
        default:
            out[0] = v, out[1] = x, out[2] = y;
            break;
    }
    rgba[0] = ToByte(out[0] * p.tint.r);
    rgba[1] = ToByte(out[1] * p.tint.g);
    rgba[2] = ToByte(out[2] * p.tint.b);
    rgba[3] = ToByte(rgba[3] / 255.0f * p.tint.a);
}

void SpriteUtil::ApplyColorProperty(engine::RgbaImage& image, const ColorProperty& property) {
    if (property.IsIdentity())
        return;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        ApplyColorProperty(image.pixels.data() + i, property);
}

std::shared_ptr<const engine::Sprite> SpriteUtil::GetColoredSprite(engine::SpriteAtlas& atlas,
                                                                   const std::string& spriteName,
                                                                   const ColorProperty& p) {
    auto source = atlas.GetSprite(spriteName);
    if (!source || p.IsIdentity())
        return source;
    // Kept by the atlas, so the changed sprites (the stage list's banners, each with a
    // texture of its own) go with the screen that opened it.
    char change[160];
    std::snprintf(change, sizeof change, "@%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g",
                  static_cast<double>(p.hue), static_cast<double>(p.saturation),
                  static_cast<double>(p.value), static_cast<double>(p.tint.r),
                  static_cast<double>(p.tint.g), static_cast<double>(p.tint.b),
                  static_cast<double>(p.tint.a));
    const std::string key = spriteName + change;
    if (auto kept = atlas.FindMade(key))
        return kept;
    auto image = atlas.ReadSpriteRgba(spriteName);
    if (!image)
        return source;
    ApplyColorProperty(*image, p);
    char suffix[96];
    std::snprintf(suffix, sizeof suffix, "@%g,%g,%g", static_cast<double>(p.hue),
                  static_cast<double>(p.saturation), static_cast<double>(p.value));
    auto colored = atlas.MakeSprite(spriteName + suffix, *image, *source);
    atlas.KeepMade(key, colored);
    return colored;
}

void SpriteUtil::SetColorProperty(engine::Image& image, engine::SpriteAtlas& atlas,
                                  const std::string& spriteName, const ColorProperty& property) {
    if (auto sprite = GetColoredSprite(atlas, spriteName, property))
        image.SetSprite(std::move(sprite));
}

void SpriteUtil::SetColorProperty(engine::Image& image, engine::SpriteAtlas& atlas,
                                  const std::string& spriteName,
                                  const std::vector<std::string>& texts) {
    SetColorProperty(image, atlas, spriteName, ParseColorProperty(texts));
}

std::string SpriteUtil::BattleBackgroundSpriteName(std::int32_t stageId) {
    const StageType type = SettingDataUtil::CalcStageType(stageId);
    if (type == StageType::Normal || type == StageType::Bug)
        return "battle_bg_common_" + std::to_string(stageId % 1000);
    return "battle_bg_" + std::to_string(stageId);
}

void SpriteUtil::SetBattleBackgroundSprite(engine::SpriteAtlas& atlas, engine::Image& image,
                                           std::int32_t stageId) {
    const std::string name = BattleBackgroundSpriteName(stageId);
    if (!atlas.Contains(name))
        return;
    const auto& row = MasterData::Instance().Stage().Get(stageId);
    auto sprite = GetColoredSprite(atlas, name, ParseColorProperty(row.color_property_list));
    if (!sprite)
        return;
    image.SetSprite(std::move(sprite));
    // The stage's colours are in the picture now: a colour the image showed while it had
    // none would tint the art. Its opacity stays, for screens that fade backgrounds.
    image.SetColor(engine::Color(1, 1, 1, image.GetColor().a));
}

std::size_t SpriteUtil::CachedCount() {
    return engine::SpriteAtlas::MadeCount();
}

void SpriteUtil::ClearCache() {
    engine::SpriteAtlas::ForgetAllMade();
}

}  // namespace quorbit

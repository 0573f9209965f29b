/*
 * Shared pieces for gacha screens: a row of rarity stars and a localized title. Stars builds the
 * row once, and LightStars takes the list it returned to show a rarity.
 */
#include "scenes/gacha/GachaParts.h"

#include "core/Constant.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::GachaParts {

std::vector<engine::Object*> Stars(engine::Object& parent, engine::Vec2 at, float size) {
    std::vector<engine::Object*> lit;
    for (int i = 0; i < Constant::Gacha::RewardRarityMax; ++i) {
        engine::Object* off =
            UiFactory::Centered(parent, "StarOff_" + std::to_string(i), {size, size},
                                {at.x + (size + 2) * static_cast<float>(i), at.y});
        ScreenParts::Skinned(*off, "star_off", engine::Color(0.6f, 0.6f, 0.6f, 1));
        engine::Object* on = UiFactory::Centered(*off, "Star", {size, size}, {0, 0});
        ScreenParts::Skinned(*on, "star_on", engine::Color::FromBytes(255, 216, 74));
        // Only the bright star is returned; hiding it uncovers the grey one it sits on.
        lit.push_back(on);
    }
    return lit;
}

void LightStars(const std::vector<engine::Object*>& stars, std::int32_t rarity) {
    // Rarity 3 lights indexes 0 to 2, and 0 lights none.
    for (std::size_t i = 0; i < stars.size(); ++i)
        stars[i]->SetActive(static_cast<std::int32_t>(i) < rarity);
}

void SetTitleKey(engine::Text& title, const std::string& key) {
    // An existing component is reused, so changing the key does not attach a second one.
    if (auto* localized = title.GetObject().GetComponent<LocalizedText>())
        localized->SetKey(key);
    else
        LocalizedText::Attach(title.GetObject(), key);
}

}  // namespace quorbit::GachaParts

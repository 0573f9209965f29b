// Puts item and reward icons on UI images: the item-icon atlas ("item_icon_{id}") and the
// coin, gem, ability-point, additional-pet-slot and empty-element sprites. Each widget
// that shows such icons has its own provider; by default it takes the shared atlases of
// SpriteAtlasHolder. Every setter gives the image the sprite's native size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/master/MasterDataEnums.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "services/sprites/SpriteSheet.h"

namespace quorbit {

class ItemIconSpriteProvider : public engine::Component {
public:
    struct Sprites {
        // Looks "item_icon_{id}" up; null leaves item images without a sprite.
        std::shared_ptr<SpriteSheet> itemIconAtlas;
        std::shared_ptr<const engine::Sprite> coinSprite;
        std::shared_ptr<const engine::Sprite> gemSprite;
        std::shared_ptr<const engine::Sprite> challengeAbilityPointSprite;
        std::shared_ptr<const engine::Sprite> additionalPetSlotSprite;
        std::shared_ptr<const engine::Sprite> emptyElementIconSprite;
        // The sprites of SpriteAtlasHolder's item-icon and UI sheets.
        static Sprites FromHolder();
    };

    // Sets the sprites explicitly (otherwise they come from the holder on first use).
    void SetSprites(Sprites sprites);

    void SetCoinIcon(engine::Image& image);
    void SetGemIcon(engine::Image& image);
    void SetChallengeAbilityPointIcon(engine::Image& image);
    void SetItemIcon(engine::Image& image, std::int32_t itemId);
    // No element: the empty-element sprite; an element: its crystal item's icon.
    void SetElementIcon(engine::Image& image, std::optional<ElementType> elementType);
    // The icon of a reward (Coin, Item, PetSlot, Gem, ChallengeAbilityPoint), then fitted
    // into fitRect when one is given. Any other type throws "Invalid reward type." and
    // leaves the image as it was.
    void SetIcon(engine::Image& image, GlobalRewardType globalRewardType, std::int32_t id,
                 const engine::RectTransform* fitRect = nullptr);

    std::string TypeName() const override { return "quorbit::ItemIconSpriteProvider"; }

private:
    const Sprites& Get();
    void SetAdditionalPetSlotIcon(engine::Image& image);

    std::optional<Sprites> _sprites;
};

}  // namespace quorbit

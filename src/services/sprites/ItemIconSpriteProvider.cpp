/*
 * Puts item and reward icons on images from a cached set of sprites. The setters go through Get,
 * which fills the set from the shared holder on first use unless SetSprites supplied one. Fixed
 * icons such as the coin are held as sprites, while item icons are looked up by id at each call.
 * SetIcon picks a setter by reward type and can then fit the image into a rectangle.
 */
#include "services/sprites/ItemIconSpriteProvider.h"

#include "engine/core/Exception.h"
#include "player/reward/ItemUtil.h"
#include "services/sprites/SpriteAtlasHolder.h"

namespace quorbit {
namespace {

// A view of one holder sheet that stays valid while the holder lives.
class HolderSheet final : public SpriteSheet {
public:
    explicit HolderSheet(SpriteAtlasHolder::Sheet sheet) : _sheet(sheet) {}
    // Fetches the holder per call and keeps no pointer to it, so a lookup without a holder gives
    // null.
    std::shared_ptr<const engine::Sprite> Find(const std::string& name) override {
        SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
        return holder ? holder->Find(_sheet, name) : nullptr;
    }

private:
    SpriteAtlasHolder::Sheet _sheet;
};

// The sprite goes in first because the native size is taken from it.
void SetSpriteWithNativeSize(engine::Image& image, std::shared_ptr<const engine::Sprite> sprite) {
    image.SetSprite(std::move(sprite));
    image.SetNativeSize();
}

}  // namespace

ItemIconSpriteProvider::Sprites ItemIconSpriteProvider::Sprites::FromHolder() {
    Sprites s;
    s.itemIconAtlas = std::make_shared<HolderSheet>(SpriteAtlasHolder::Sheet::ItemIcon);
    // Without a holder the five fixed sprites stay null, and Get caches them that way until
    // SetSprites is called. Item icons are not affected, since their sheet asks for the holder at
    // each lookup. The holder should therefore exist before a provider is first used.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance()) {
        using Sheet = SpriteAtlasHolder::Sheet;
        s.coinSprite = holder->Find(Sheet::Ui, "icon_coin");
        s.gemSprite = holder->Find(Sheet::Ui, "icon_gem");
        s.challengeAbilityPointSprite = holder->Find(Sheet::Ui, "icon_ability_point");
        s.additionalPetSlotSprite = holder->Find(Sheet::Ui, "icon_pet_slot");
        s.emptyElementIconSprite = holder->Find(Sheet::Ui, "icon_element_empty");
    }
    return s;
}

void ItemIconSpriteProvider::SetSprites(Sprites sprites) {
    _sprites = std::move(sprites);
}

// The reference points into _sprites, so it must not be kept across a SetSprites call.
const ItemIconSpriteProvider::Sprites& ItemIconSpriteProvider::Get() {
    if (!_sprites)
        _sprites = Sprites::FromHolder();
    return *_sprites;
}

void ItemIconSpriteProvider::SetCoinIcon(engine::Image& image) {
    SetSpriteWithNativeSize(image, Get().coinSprite);
}

void ItemIconSpriteProvider::SetGemIcon(engine::Image& image) {
    SetSpriteWithNativeSize(image, Get().gemSprite);
}

void ItemIconSpriteProvider::SetChallengeAbilityPointIcon(engine::Image& image) {
    SetSpriteWithNativeSize(image, Get().challengeAbilityPointSprite);
}

void ItemIconSpriteProvider::SetAdditionalPetSlotIcon(engine::Image& image) {
    SetSpriteWithNativeSize(image, Get().additionalPetSlotSprite);
}

void ItemIconSpriteProvider::SetItemIcon(engine::Image& image, std::int32_t itemId) {
    // Item 7 is looked up as "item_icon_7". A set given to SetSprites may have no atlas, which
    // ends in a null sprite.
    const auto& atlas = Get().itemIconAtlas;
    SetSpriteWithNativeSize(image,
                            atlas ? atlas->Find("item_icon_" + std::to_string(itemId)) : nullptr);
}

void ItemIconSpriteProvider::SetElementIcon(engine::Image& image,
                                            std::optional<ElementType> elementType) {
    if (!elementType) {
        SetSpriteWithNativeSize(image, Get().emptyElementIconSprite);
        return;
    }
    // An element has no sprite of its own in the set; it is turned into an item id and takes the
    // item atlas path.
    SetItemIcon(image, ItemUtil::CalcCrystalItemId(*elementType));
}

// Only the Item case uses id; the other reward types ignore it.
void ItemIconSpriteProvider::SetIcon(engine::Image& image, GlobalRewardType globalRewardType,
                                     std::int32_t id, const engine::RectTransform* fitRect) {
    switch (globalRewardType) {
        case GlobalRewardType::Coin:
            SetCoinIcon(image);
            break;
        case GlobalRewardType::Item:
            SetItemIcon(image, id);
            break;
        case GlobalRewardType::PetSlot:
            SetAdditionalPetSlotIcon(image);
            break;
        case GlobalRewardType::Gem:
            SetGemIcon(image);
            break;
        case GlobalRewardType::ChallengeAbilityPoint:
            SetChallengeAbilityPointIcon(image);
            break;
        default:
            throw engine::InvalidOperationException("Invalid reward type.");
    }
    // Fitting has to follow the setter, which would otherwise put the image back to its native
    // size. The rectangle is read once, so later changes to fitRect are not followed.
    if (fitRect) {
        const engine::Rect r = fitRect->GetRect();
        image.FitToSize({r.width, r.height}, false);
    }
}

}  // namespace quorbit

/*
 * Chooses an equipment picture by building a sprite name from the equipment id and the current
 * personality's suffix. The name is looked up in the sheet given to SetAtlas or, failing that, in
 * a forwarding sheet over the shared holder made on first use. SetSprite runs the whole path and
 * then sizes the image.
 */
#include "services/sprites/EquipmentIconSpriteProvider.h"

#include "data/master/MasterData.h"
#include "player/UserData.h"
#include "services/sprites/SpriteAtlasHolder.h"

namespace quorbit {
namespace {

class HolderEquipmentSheet final : public SpriteSheet {
public:
    // Asks for the holder at each lookup, so this sheet can be made before the holder exists and
    // can outlive it.
    std::shared_ptr<const engine::Sprite> Find(const std::string& name) override {
        SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
        return holder ? holder->Find(SpriteAtlasHolder::Sheet::EquipmentIcon, name) : nullptr;
    }
};

std::int32_t DesiredSuffixOfCurrentPersonality() {
    const auto* row = MasterData::Instance().Personality().ByID(UserData::Instance().Personality());
    return row ? row->equipment_desired_suffix : 0;
}

}  // namespace

void EquipmentIconSpriteProvider::SetAtlas(std::shared_ptr<SpriteSheet> atlas) {
    _atlas = std::move(atlas);
}

SpriteSheet& EquipmentIconSpriteProvider::Atlas() {
    if (!_atlas)
        _atlas = std::make_shared<HolderEquipmentSheet>();
    return *_atlas;
}

// For id 12 and suffix 3 this tries "equipment_icon_12_3" and falls back to "equipment_icon_12";
// suffix 0 skips the lookup. The plain name is returned unchecked.
std::string EquipmentIconSpriteProvider::SpriteName(std::int32_t equipmentId,
                                                    std::int32_t desiredSuffix) {
    const std::string name = "equipment_icon_" + std::to_string(equipmentId);
    if (desiredSuffix != 0) {
        const std::string variant = name + "_" + std::to_string(desiredSuffix);
        if (Atlas().Find(variant))
            return variant;
    }
    return name;
}

void EquipmentIconSpriteProvider::SetSprite(engine::Image& image, std::int32_t equipmentId) {
    image.SetSprite(Atlas().Find(SpriteName(equipmentId, DesiredSuffixOfCurrentPersonality())));
    image.SetNativeSize();
}

}  // namespace quorbit

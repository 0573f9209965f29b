// The persistent holder of the atlases many screens share, looked up by a name built
// from an id: home backgrounds of interiors, interior icons, challenge-effect icons,
// monster icons and challenge-ability icons; it also keeps the item-icon and
// equipment-icon atlases and the UI skin's single icons for the icon providers. A name an atlas
// lacks gives no sprite, silently; development builds log each missing name once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/sprites/SpriteSheet.h"

namespace quorbit {

class SpriteAtlasHolder : public engine::Component {
public:
    enum class Sheet {
        Interior,
        InteriorIcon,
        ChallengeEffectIcon,
        MonsterIcon,
        ChallengeAbilityIcon,
        ItemIcon,
        // Equipment pictures with the personalities' variants.
        EquipmentIcon,
        // The UI skin: the coin, gem, ability-point, pet-slot and empty-element icons.
        Ui,
    };
    static constexpr std::size_t SheetCount = 8;
    // The atlas of the art build behind each sheet.
    static const char* AtlasName(Sheet sheet);

    // Null before start-up made it (and after it is gone).
    static SpriteAtlasHolder* Instance() { return _instance; }
    // Start-up: adds the holder to its persistent object and, when a renderer exists,
    // opens the atlases of the art build (a missing or broken atlas file throws naming
    // it: the installation is broken).
    static SpriteAtlasHolder* Create(engine::Object& object);

    // Puts a sheet in place (start-up, tests' fixture atlases).
    void SetSheet(Sheet sheet, std::unique_ptr<SpriteSheet> source);
    bool HasSheet(Sheet sheet) const { return _sheets[Index(sheet)] != nullptr; }

    std::shared_ptr<const engine::Sprite> GetInteriorSprite(std::int32_t interiorId);
    std::shared_ptr<const engine::Sprite> GetInteriorIconSprite(std::int32_t interiorId);
    std::shared_ptr<const engine::Sprite> GetChallengeEffectIconSprite(std::int32_t iconType);
    std::shared_ptr<const engine::Sprite> GetMonsterIconSprite(std::int32_t monsterId);
    std::shared_ptr<const engine::Sprite> GetChallengeAbilityIconSprite(std::int32_t abilityId);
    // Any sprite of a sheet by its full name.
    std::shared_ptr<const engine::Sprite> Find(Sheet sheet, const std::string& spriteName);

    // Starts loading the pages of a sheet's sprites ahead, off the main thread, for a
    // list that will show them soon (its first frame then only finds them): the ticket
    // keeps those pages loaded for as long as the screen holds it. Null without a sheet
    // of the art build (tests' fixture sheets load as they are asked).
    std::shared_ptr<const void> LoadAhead(Sheet sheet, const std::vector<std::string>& spriteNames);

    // Frees the pages of the icon and background sheets whose sprites no screen holds
    // any more (the screens that showed them are gone); the next screen that asks for one
    // loads its page again. The UI skin's sheet, which every screen shows, stays. Gives the
    // bytes freed.
    std::int64_t ReleaseUnusedPages();

    // Names asked for and not found so far (each logged once in development builds).
    const std::set<std::string>& MissingNames() const { return _missing; }

    std::string TypeName() const override { return "quorbit::SpriteAtlasHolder"; }

protected:
    // Makes the textures of the pages loaded ahead whose pixels are ready.
    void Update() override;
    void OnDestroy() override;

private:
    static std::size_t Index(Sheet sheet) { return static_cast<std::size_t>(sheet); }
    void LoadBuiltAtlases();

    static inline SpriteAtlasHolder* _instance = nullptr;
    std::array<std::unique_ptr<SpriteSheet>, SheetCount> _sheets;
    std::set<std::string> _missing;
};

}  // namespace quorbit

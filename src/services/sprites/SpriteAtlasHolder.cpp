/*
 * Owns one sprite source per sheet and answers lookups by sheet and sprite name. Create adds the
 * component, publishes it as the instance and opens the built atlases when there is a renderer;
 * SetSheet can replace a source. The getters that take an id build a name and go through Find,
 * which notes names that gave nothing. Pages can be requested early with LoadAhead, are taken up
 * in Update, and are freed by ReleaseUnusedPages.
 */
#include "services/sprites/SpriteAtlasHolder.h"

#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "services/sprites/AtlasSpriteSheet.h"

namespace quorbit {

// The switch has no default, so a compiler that checks enum switches can point out a new sheet
// without a name. The empty string is reached only for a value outside the enum.
const char* SpriteAtlasHolder::AtlasName(Sheet sheet) {
    switch (sheet) {
        case Sheet::Interior:
            return "interiors";
        case Sheet::InteriorIcon:
            return "interior_icons";
        case Sheet::ChallengeEffectIcon:
            return "challenge_effect_icons";
        case Sheet::MonsterIcon:
            return "monster_icons";
        case Sheet::ChallengeAbilityIcon:
            return "challenge_ability_icons";
        case Sheet::ItemIcon:
            return "item_icons";
        case Sheet::EquipmentIcon:
            return "equipment_icons";
        case Sheet::Ui:
            return "ui";
    }
    return "";
}

SpriteAtlasHolder* SpriteAtlasHolder::Create(engine::Object& object) {
    auto* holder = object.AddComponent<SpriteAtlasHolder>();
    _instance = holder;
    holder->LoadBuiltAtlases();
    return holder;
}

void SpriteAtlasHolder::LoadBuiltAtlases() {
    engine::Application* app = engine::Application::Current();
    // Without an application or renderer the sheets stay empty, and Find gives null until SetSheet
    // fills them.
    if (!app || !app->Renderer())
        return;
    const engine::AtlasLoader loader(app->Renderer(), AssetPaths::Root() + "/art");
    // The cast needs the Sheet values to run from 0 without gaps and SheetCount to match them: Ui
    // is 7, the last index for a count of 8. A new sheet must raise SheetCount, which also sizes
    // the array.
    for (std::size_t i = 0; i < SheetCount; ++i) {
        const auto sheet = static_cast<Sheet>(i);
        // The ui atlas keeps its alpha for the shaped buttons' hit tests, and is the one
        // the UI skin holds for its panels and buttons (UiSkin opens it the same way).
        SetSheet(sheet, std::make_unique<AtlasSpriteSheet>(
                            loader.Shared(AtlasName(sheet), sheet == Sheet::Ui)));
    }
}

void SpriteAtlasHolder::OnDestroy() {
    // A later Create moves the pointer to its own holder, so an older one that is destroyed
    // afterwards must leave it alone.
    if (_instance == this)
        _instance = nullptr;
}

void SpriteAtlasHolder::SetSheet(Sheet sheet, std::unique_ptr<SpriteSheet> source) {
    _sheets[Index(sheet)] = std::move(source);
}

std::shared_ptr<const void> SpriteAtlasHolder::LoadAhead(
    Sheet sheet, const std::vector<std::string>& spriteNames) {
    // Only atlas sheets have pages to load ahead. The cast gives null both for an empty slot and
    // for another kind of SpriteSheet.
    auto* atlasSheet = dynamic_cast<AtlasSpriteSheet*>(_sheets[Index(sheet)].get());
    if (!atlasSheet)
        return nullptr;
    return atlasSheet->Atlas().DecodeAhead(spriteNames);
}

void SpriteAtlasHolder::Update() {
    for (const auto& source : _sheets) {
        auto* sheet = dynamic_cast<AtlasSpriteSheet*>(source.get());
        // A sheet with nothing being decoded costs only this check on each update.
        if (sheet && sheet->Atlas().IsDecodingAhead())
            sheet->Atlas().AdoptDecodedPages();
    }
}

std::int64_t SpriteAtlasHolder::ReleaseUnusedPages() {
    std::int64_t freed = 0;
    for (std::size_t i = 0; i < SheetCount; ++i) {
        if (static_cast<Sheet>(i) == Sheet::Ui)
            continue;
        if (auto* sheet = dynamic_cast<AtlasSpriteSheet*>(_sheets[i].get()))
            freed += sheet->Atlas().ReleaseUnusedPages();
    }
    return freed;
}

std::shared_ptr<const engine::Sprite> SpriteAtlasHolder::Find(Sheet sheet,
                                                              const std::string& spriteName) {
    std::shared_ptr<const engine::Sprite> sprite;
    if (SpriteSheet* source = _sheets[Index(sheet)].get())
        sprite = source->Find(spriteName);
    // insert reports true only for a new name, which limits the log to once per name. The set
    // ignores the sheet, so a name missing from two sheets is logged for the first one only. Names
    // are recorded in release builds too; just the log line is compiled out.
    if (!sprite && _missing.insert(spriteName).second) {
#if QUORBIT_DEVELOPMENT_BUILD
        engine::Log::Warning(std::string("No sprite \"") + spriteName + "\" in the atlas " +
                             AtlasName(sheet));
#endif
    }
    return sprite;
}

// Interior 3 is looked up as "home_bg_3"; the prefix differs from the atlas name "interiors".
std::shared_ptr<const engine::Sprite> SpriteAtlasHolder::GetInteriorSprite(
    std::int32_t interiorId) {
    return Find(Sheet::Interior, "home_bg_" + std::to_string(interiorId));
}

std::shared_ptr<const engine::Sprite> SpriteAtlasHolder::GetInteriorIconSprite(
    std::int32_t interiorId) {
    return Find(Sheet::InteriorIcon, "interior_icon_" + std::to_string(interiorId));
}

std::shared_ptr<const engine::Sprite> SpriteAtlasHolder::GetChallengeEffectIconSprite(
    std::int32_t iconType) {
    return Find(Sheet::ChallengeEffectIcon, "challenge_effect_icon_" + std::to_string(iconType));
}

std::shared_ptr<const engine::Sprite> SpriteAtlasHolder::GetMonsterIconSprite(
    std::int32_t monsterId) {
    return Find(Sheet::MonsterIcon, "monster_icon_" + std::to_string(monsterId));
}

std::shared_ptr<const engine::Sprite> SpriteAtlasHolder::GetChallengeAbilityIconSprite(
    std::int32_t abilityId) {
    return Find(Sheet::ChallengeAbilityIcon, "challenge_ability_icon_" + std::to_string(abilityId));
}

}  // namespace quorbit

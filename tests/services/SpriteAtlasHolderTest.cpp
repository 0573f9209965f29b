/*
 * Tests how sprites are found for ids and reward types, first with small fixture sheets and then
 * with the atlases of the art build. A fixture puts a SpriteAtlasHolder in the persistent scene
 * and an image on the front canvas, and the icon providers write into that image. Lookups go from
 * an id to a sprite name and then to the sheet for that kind, and the holder remembers names it
 * could not find. Further tests watch when atlas pages are loaded and run the content check
 * against copied atlas indexes. Master data is global, so tests that load it reset it at their
 * end.
 */
#include "services/sprites/SpriteAtlasHolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServicesTestSupport.h"
#include "data/LocalSaveData.h"
#include "data/master/SpriteContentCheck.h"
#include "data/master/ValidationReport.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/AtlasLoader.h"
#include "player/UserData.h"
#include "services/sprites/AtlasSpriteSheet.h"
#include "services/sprites/EquipmentIconSpriteProvider.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "support/UiTestWorld.h"

namespace quorbit::testing {
namespace {

namespace fs = std::filesystem;
using Sheet = SpriteAtlasHolder::Sheet;

class SpriteAtlasHolderTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the test world already exists when the
    // scene and the front canvas are asked for.
    SpriteAtlasHolderTest() {
        engine::Object* root = engine::Object::CreateRoot(
            "SpriteAtlasHolder", engine::Runtime::Instance().Scenes().Persistent());
        holder = SpriteAtlasHolder::Create(*root);
        image = engine::Object::Create("Icon", &FrontCanvas::Instance()->GetObject())
                    ->AddComponent<engine::Image>();
    }
    UiTestWorld world;
    SpriteAtlasHolder* holder = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(SpriteAtlasHolderTest, LooksSpritesUpByTheirIdNamesAndAMissingOneGivesNothingOnce) {
    EXPECT_EQ(SpriteAtlasHolder::Instance(), holder);
    auto interiors = std::make_unique<FixtureSpriteSheet>(std::vector<std::string>{"home_bg_3"});
    // The holder takes ownership of the sheet in the next step. This plain pointer is kept to read
    // the lookup count and is valid while the holder keeps the sheet.
    FixtureSpriteSheet* sheet = interiors.get();
    holder->SetSheet(Sheet::Interior, std::move(interiors));
    holder->SetSheet(Sheet::MonsterIcon, std::make_unique<FixtureSpriteSheet>(
                                             std::vector<std::string>{"monster_icon_-7"}));
    ASSERT_NE(holder->GetInteriorSprite(3), nullptr);
    EXPECT_EQ(holder->GetInteriorSprite(3)->name, "home_bg_3");
    // The id goes into the name with its sign, so -7 asks for monster_icon_-7.
    EXPECT_EQ(holder->GetMonsterIconSprite(-7)->name, "monster_icon_-7");

    std::vector<std::string> warnings;
    // The callback writes to the local list, so it is unsubscribed before the list goes out of
    // scope.
    const auto sub = engine::Log::Subscribe([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning)
            warnings.push_back(e.message);
    });
    // The same missing id is asked for twice on purpose: both calls return null, but the name may
    // be logged just once.
    EXPECT_EQ(holder->GetInteriorSprite(4), nullptr);
    EXPECT_EQ(holder->GetInteriorSprite(4), nullptr);
    EXPECT_EQ(holder->GetChallengeAbilityIconSprite(1), nullptr) << "a sheet not set gives nothing";
    engine::Log::Unsubscribe(sub);
    // Two lookups for id 3 and two for id 4 make 4. A miss is not remembered as an answer, so the
    // sheet is asked again each time, and the name without a sheet adds nothing here.
    EXPECT_EQ(sheet->lookups, 4);
    EXPECT_EQ(holder->MissingNames(),
              (std::set<std::string>{"challenge_ability_icon_1", "home_bg_4"}));
    EXPECT_TRUE(world.exceptions.empty());
#if QUORBIT_DEVELOPMENT_BUILD
    // One warning is for home_bg_4 and one for challenge_ability_icon_1. Other builds log neither,
    // though the names are still collected.
    ASSERT_EQ(warnings.size(), 2u) << "each missing name is logged once";
    EXPECT_NE(warnings[0].find("home_bg_4"), std::string::npos);
#else
    EXPECT_TRUE(warnings.empty());
#endif
}

TEST_F(SpriteAtlasHolderTest, TheIconOfEachRewardTypeAndTheFitRectangle) {
    ItemIconSpriteProvider::Sprites sprites;
    // The fixture stores a rectangle of 100 by 80 pixels at 2 pixels per unit, which gives a
    // native size of 50 by 40.
    sprites.itemIconAtlas = std::make_shared<FixtureSpriteSheet>(
        std::vector<std::string>{"item_icon_40001", "item_icon_30001"}, engine::Vec2{50, 40});
    const auto make = [](const char* name) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        s->rect = {0, 0, 64, 64};
        s->pixelsPerUnit = 2;
        return s;
    };
    sprites.coinSprite = make("coin");
    sprites.gemSprite = make("gem");
    sprites.challengeAbilityPointSprite = make("ability");
    sprites.additionalPetSlotSprite = make("pet_slot");
    sprites.emptyElementIconSprite = make("empty");
    auto* provider = image->GetObject().AddComponent<ItemIconSpriteProvider>();
    provider->SetSprites(sprites);

    struct Case {
        GlobalRewardType type;
        std::int32_t id;
        const char* sprite;  // null: throws
    };
    // Coin is given the id 999 to show that currency types ignore the id, while Item builds its
    // sprite name from it. Avatars and interiors are real reward types but have no icon in this
    // provider, so they throw just as the values 0 and 8 do.
    const Case cases[] = {
        {GlobalRewardType::Coin, 999, "coin"},
        {GlobalRewardType::Item, 40001, "item_icon_40001"},
        {GlobalRewardType::PetSlot, 0, "pet_slot"},
        {GlobalRewardType::Gem, 0, "gem"},
        {GlobalRewardType::PersonalityAvatar, 2, nullptr},
        {GlobalRewardType::ChallengeAbilityPoint, 0, "ability"},
        {GlobalRewardType::InteriorDeco, 1, nullptr},
        {static_cast<GlobalRewardType>(0), 0, nullptr},
        {static_cast<GlobalRewardType>(8), 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Starts each case from a known sprite, so a failed call can be shown to have left the
        // image untouched.
        image->SetSprite(sprites.gemSprite);
        if (!c.sprite) {
            // A plain catch is used because the exact message is checked too, which EXPECT_THROW
            // does not do.
            try {
                provider->SetIcon(*image, c.type, c.id);
                ADD_FAILURE() << "no exception";
            } catch (const engine::Exception& e) {
                EXPECT_STREQ(e.what(), "Invalid reward type.");
            }
            EXPECT_EQ(image->GetSprite(), sprites.gemSprite) << "the image is left as it was";
            continue;
        }
        provider->SetIcon(*image, c.type, c.id);
        ASSERT_NE(image->GetSprite(), nullptr);
        EXPECT_EQ(image->GetSprite()->name, c.sprite);
    }
    // Without a rectangle to fit, the image takes the sprite's own size.
    provider->SetIcon(*image, GlobalRewardType::Item, 40001);
    EXPECT_EQ(image->GetObject().Transform().SizeDelta(), (engine::Vec2{50, 40})) << "native size";
    engine::Object* fit = engine::Object::Create("Fit", &FrontCanvas::Instance()->GetObject());
    fit->Transform().SetSizeDelta({100, 100});
    // The 50 by 40 icon is enlarged to the width of the 100 by 100 rectangle, a factor of 2.
    // Fitting therefore scales up as well as down.
    provider->SetIcon(*image, GlobalRewardType::Item, 40001, &fit->Transform());
    EXPECT_EQ(image->GetObject().Transform().SizeDelta().x, 100) << "fitted even when smaller";
    // An unknown item id clears the sprite and does not throw, unlike an unsupported reward type.
    provider->SetIcon(*image, GlobalRewardType::Item, 12345);
    EXPECT_EQ(image->GetSprite(), nullptr) << "an item without an icon shows no sprite";

    provider->SetElementIcon(*image, ElementType::Fire);
    EXPECT_EQ(image->GetSprite()->name, "item_icon_30001");
    // No element is a valid input and selects the sprite set aside for it, so the image is not
    // left empty.
    provider->SetElementIcon(*image, std::nullopt);
    EXPECT_EQ(image->GetSprite()->name, "empty");
}

// The personality's variant of an equipment picture when the atlas has one, else the plain
// picture; an id without a picture leaves the image empty.
TEST_F(SpriteAtlasHolderTest, EquipmentPicturesPreferThePersonalitysVariant) {
    LoadPackedMasterData();
    const fs::path folder =
        fs::temp_directory_path() / ("quorbit-equipment-icons-" + std::to_string(::getpid()));
    LocalSaveData::Configure(folder.string());
    UserData::ResetForTesting();
    std::int32_t plain = 0, withSuffix = 0, suffix = 0;
    // Takes the first personality without a suffix and the first with one. Zero marks a value not
    // found yet, and the assertions below stop the test if the table lacks either kind.
    for (const auto* row : MasterData::Instance().Personality().Array()) {
        if (row->equipment_desired_suffix == 0 && plain == 0)
            plain = row->id;
        if (row->equipment_desired_suffix != 0 && withSuffix == 0) {
            withSuffix = row->id;
            suffix = row->equipment_desired_suffix;
        }
    }
    ASSERT_NE(plain, 0);
    ASSERT_NE(withSuffix, 0);
    // The table of cases keeps a pointer into this string, so it must live as long as the loop
    // does.
    const std::string variant = "equipment_icon_7_" + std::to_string(suffix);
    holder->SetSheet(Sheet::EquipmentIcon,
                     std::make_unique<FixtureSpriteSheet>(
                         std::vector<std::string>{"equipment_icon_7", variant, "equipment_icon_8"},
                         engine::Vec2{30, 20}));
    auto* provider = image->GetObject().AddComponent<EquipmentIconSpriteProvider>();
    // Equipment 7 has a plain picture and a variant, 8 has just the plain one, and 9 has none.
    // Together they cover the preferred name, the fallback to the plain picture and the empty
    // result.
    const struct {
        std::int32_t personality, equipment;
        const char* sprite;  // null: no sprite
    } cases[] = {
        {plain, 7, "equipment_icon_7"},
        {withSuffix, 7, variant.c_str()},
        {withSuffix, 8, "equipment_icon_8"},
        {plain, 9, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.personality) + "/" + std::to_string(c.equipment));
        // SetSprite is not given a personality, so it has to be set in the player's state before
        // the call.
        UserData::Instance().SetPersonality(c.personality);
        // Shrinks the image first, so that finding 30 by 20 afterwards proves this call set the
        // native size and not an earlier case.
        image->GetObject().Transform().SetSizeDelta({1, 1});
        provider->SetSprite(*image, c.equipment);
        if (!c.sprite) {
            EXPECT_EQ(image->GetSprite(), nullptr);
            continue;
        }
        ASSERT_NE(image->GetSprite(), nullptr);
        EXPECT_EQ(image->GetSprite()->name, c.sprite);
        EXPECT_EQ(image->GetObject().Transform().SizeDelta(), (engine::Vec2{30, 20}));
    }
    UserData::ResetForTesting();
    MasterData::Reset();
    fs::remove_all(folder);
}

// The atlases of the art build, opened as the game does, hold what the holder and the
// providers ask for.
TEST_F(SpriteAtlasHolderTest, TheBuiltAtlasesServeTheHolderAndTheProviders) {
    SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), ArtFolder());
    // Walks the sheet values from 0 up to SheetCount, so a newly added sheet is opened here
    // without a change to this loop. Its atlas name must then exist in the art build.
    for (std::size_t i = 0; i < SpriteAtlasHolder::SheetCount; ++i) {
        const auto sheet = static_cast<Sheet>(i);
        holder->SetSheet(sheet, std::make_unique<AtlasSpriteSheet>(
                                    loader.Load(SpriteAtlasHolder::AtlasName(sheet))));
    }
    LoadPackedMasterData();
    const auto& m = MasterData::Instance();
    EXPECT_NE(holder->GetInteriorSprite(m.Interior().Ids().front()), nullptr);
    EXPECT_NE(holder->GetInteriorIconSprite(m.Interior().Ids().front()), nullptr);
    EXPECT_NE(holder->GetMonsterIconSprite(m.Monster().Ids().front()), nullptr);
    EXPECT_NE(holder->GetChallengeAbilityIconSprite(m.ChallengeAbility().Ids().front()), nullptr);
    // Effect icons are looked up by the row's icon_type and not by its id.
    EXPECT_NE(holder->GetChallengeEffectIconSprite(
                  m.ChallengeContinuousEffectType().Array().front()->icon_type),
              nullptr);
    auto* provider = image->GetObject().AddComponent<ItemIconSpriteProvider>();
    // These types have one fixed sprite each, so the id passed is 0.
    for (const auto type : {GlobalRewardType::Coin, GlobalRewardType::Gem,
                            GlobalRewardType::PetSlot, GlobalRewardType::ChallengeAbilityPoint}) {
        provider->SetIcon(*image, type, 0);
        EXPECT_NE(image->GetSprite(), nullptr) << static_cast<int>(type);
    }
    provider->SetIcon(*image, GlobalRewardType::Item, m.Item().Ids().front());
    EXPECT_NE(image->GetSprite(), nullptr);
    provider->SetElementIcon(*image, std::nullopt);
    EXPECT_NE(image->GetSprite(), nullptr);
    auto* equipmentIcons = image->GetObject().AddComponent<EquipmentIconSpriteProvider>();
    // Asks for the plain picture and for the personality's own variant. Where the suffix is 0 both
    // names are the same, which merely repeats the lookup.
    for (const auto* personality : m.Personality().Array())
        for (const std::int32_t suffix : {0, personality->equipment_desired_suffix})
            EXPECT_NE(holder->Find(Sheet::EquipmentIcon,
                                   equipmentIcons->SpriteName(m.Equipment().Ids().front(), suffix)),
                      nullptr)
                << suffix;
    // Lookups made inside the providers also pass through the holder, so an empty list covers
    // those as well as the direct ones above.
    EXPECT_TRUE(holder->MissingNames().empty());
    holder->SetSheet(Sheet::Ui, nullptr);
    holder->SetSheet(Sheet::ItemIcon, nullptr);
    MasterData::Reset();
}

// Opening the holder's atlases reads their indexes only; the first sprite asked for
// loads the one page it is on, and nothing of the other atlases.
TEST_F(SpriteAtlasHolderTest, OpeningLoadsNoPageAndASpriteLoadsOnlyItsOwnPage) {
    SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), ArtFolder());
    // The record of page loads is static and may hold entries from earlier tests in the same
    // process, so it is emptied before the atlases are opened.
    engine::SpriteAtlas::ClearPageLoads();
    for (std::size_t i = 0; i < SpriteAtlasHolder::SheetCount; ++i) {
        const auto sheet = static_cast<Sheet>(i);
        holder->SetSheet(sheet, std::make_unique<AtlasSpriteSheet>(
                                    loader.Load(SpriteAtlasHolder::AtlasName(sheet))));
    }
    // This has to be checked before the first sprite is requested, since that request loads a
    // page.
    EXPECT_TRUE(engine::SpriteAtlas::PageLoads().empty());
    LoadPackedMasterData();
    const std::int32_t monster = MasterData::Instance().Monster().Ids().front();
    // Asked for twice so that the count of 1 below also shows that a page already loaded is not
    // loaded again.
    ASSERT_NE(holder->GetMonsterIconSprite(monster), nullptr);
    ASSERT_NE(holder->GetMonsterIconSprite(monster), nullptr);
    ASSERT_EQ(engine::SpriteAtlas::PageLoads().size(), 1u);
    // Searching backwards from position 0 can match just at the start, so this tests that the
    // page's path begins with monster_icons/.
    EXPECT_EQ(engine::SpriteAtlas::PageLoads()[0].rfind("monster_icons/", 0), 0u)
        << engine::SpriteAtlas::PageLoads()[0];
    holder->SetSheet(Sheet::Ui, nullptr);
    holder->SetSheet(Sheet::ItemIcon, nullptr);
    MasterData::Reset();
}

// The validator's icon check over the built atlases, and over a copy with one sprite
// renamed per family.
class SpriteContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadPackedMasterData();
        folder = fs::temp_directory_path() / ("quorbit-sprite-check-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Copies the index files and no page images, so the check has to work from the indexes
        // alone. Tests alter these copies and leave the art build as it is.
        for (const auto& f : fs::directory_iterator(ArtFolder()))
            if (f.path().string().ends_with(".atlas.json"))
                fs::copy_file(f.path(), folder / f.path().filename());
    }
    void TearDown() override {
        fs::remove_all(folder);
        MasterData::Reset();
    }
    // Gives an empty string for a pass and otherwise the summary, in which the tests search for
    // the sprite name and its table.
    std::string Check() {
        ValidationReport report;
        SpriteContentCheck::Run(MasterData::Instance(), folder.string(), report);
        return report.Ok() ? std::string() : report.Summary(100);
    }
    // Replaces the first occurrence of the name in the copied index. The search includes both
    // quotation marks, so item_icon_1 would not match inside item_icon_10. A name that isn't there
    // fails the test, since the case would otherwise prove nothing.
    void Rename(const std::string& atlas, const std::string& name) {
        const fs::path path = folder / (atlas + ".atlas.json");
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string quoted = "\"" + name + "\"";
        const auto at = text.find(quoted);
        ASSERT_NE(at, std::string::npos) << name;
        text.replace(at, quoted.size(), "\"" + name + "_gone\"");
        // The whole text was read before the file is emptied here. The temporary stream closes at
        // the end of the statement, so a following Check reads the complete file.
        std::ofstream(path, std::ios::trunc) << text;
    }
    fs::path folder;
};

TEST_F(SpriteContentCheckTest, EveryIconTheTablesNameIsBuiltAndAMissingOneIsNamed) {
    // The untouched copies must pass first. Otherwise a complaint found below could have been
    // there before the rename.
    EXPECT_EQ(Check(), "");
    const auto& m = MasterData::Instance();
    std::int32_t avatar = 0;
    // Takes the last flagged monster, whose id is combined with a personality id in the final
    // case.
    for (const auto* row : m.Monster().Array())
        if (row->is_player_spine == 1)
            avatar = row->id;
    const std::string personality = std::to_string(m.Personality().Ids().front());
    // Each case names an atlas, the sprite to rename and a text that ties the complaint to its
    // table or column. Ids come from the tables, so the cases follow the content when it changes.
    // The stage background uses the remainder by 1000: a visual_stage_id of 1003, for example,
    // would need battle_bg_common_3.
    const struct {
        std::string atlas, sprite, expected;
    } cases[] = {
        {"item_icons", "item_icon_" + std::to_string(m.Item().Ids().back()), "master/Item.json"},
        {"interiors", "home_bg_" + std::to_string(m.Interior().Ids().front()), "Interior"},
        {"interior_icons", "interior_icon_" + std::to_string(m.Interior().Ids().back()),
         "Interior"},
        {"challenge_effect_icons",
         "challenge_effect_icon_" +
             std::to_string(m.ChallengeContinuousEffectType().Array().front()->icon_type),
         "column icon_type"},
        {"challenge_ability_icons",
         "challenge_ability_icon_" + std::to_string(m.ChallengeAbility().Ids().front()),
         "ChallengeAbility"},
        {"monster_icons", "monster_icon_" + std::to_string(m.Monster().Ids().front()), "Monster"},
        {"challenge", "point_rush_box_" + std::to_string(m.ChallengePointRushLevel().Ids().back()),
         "ChallengePointRushLevel"},
        {"challenge",
         "point_rush_box_open_" + std::to_string(m.ChallengePointRushLevel().Ids().front()),
         "ChallengePointRushLevel"},
        {"stage_bg",
         "battle_bg_common_" +
             std::to_string(m.ChallengeFloor().Array().front()->visual_stage_id % 1000),
         "(id 1) column visual_stage_id"},
        {"monster_icons", "monster_icon_" + std::to_string(avatar) + "_" + personality,
         "Personality"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        // Starts from the built index again, so exactly one sprite is missing during the check.
        // The copy after the check puts the file back for the next case, which may use another
        // atlas.
        fs::copy_file(fs::path(ArtFolder()) / (c.atlas + ".atlas.json"),
                      folder / (c.atlas + ".atlas.json"), fs::copy_options::overwrite_existing);
        Rename(c.atlas, c.sprite);
        const std::string summary = Check();
        EXPECT_NE(summary.find("has no sprite \"" + c.sprite + "\""), std::string::npos) << summary;
        EXPECT_NE(summary.find(c.expected), std::string::npos) << summary;
        fs::copy_file(fs::path(ArtFolder()) / (c.atlas + ".atlas.json"),
                      folder / (c.atlas + ".atlas.json"), fs::copy_options::overwrite_existing);
    }
    // An index that is missing altogether must be reported by its file name, so the check can't
    // pass just because there was nothing to read.
    fs::remove(folder / "item_icons.atlas.json");
    EXPECT_NE(Check().find("item_icons.atlas.json: cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace quorbit::testing

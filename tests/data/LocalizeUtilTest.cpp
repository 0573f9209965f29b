/*
 * Checks the text builders of LocalizeUtil against the build's packed tables and a small text
 * table that each test writes for itself. The fixture loads the tables when it is constructed and
 * sets the language to English; a test then installs its texts, searches for a row with the trait
 * it needs and compares the built string with one assembled from that row's values. The tables,
 * the texts and the provider callbacks are shared by the whole process. Texts has to run after the
 * tables are loaded, because that load fills the same text table.
 */
#include "data/text/LocalizeUtil.h"

#include <gtest/gtest.h>

#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace quorbit {
namespace {

// The packed tables of the build with a text table of our own, so each expectation
// names the exact text it is built from. Rows are found by what they are, not by id, so
// the tests follow the content as it grows.
class LocalizeUtilBuildersTest : public ::testing::Test {
protected:
    // The member m is initialised when the fixture is constructed, so the master data is already
    // loaded here. This language governs the later Texts call, not that load.
    void SetUp() override {
        LocalizedString::SetLanguageProvider([] { return std::string("en"); });
    }
    // The providers are static state and outlive the fixture. One left installed would still
    // answer in the next test of the process.
    void TearDown() override {
        LocalizedString::SetLanguageProvider(nullptr);
        LocalizeUtil::SetPlayerLevelProvider(nullptr);
        LocalizeUtil::SetIsAndroidProvider(nullptr);
    }
    // Installs the pairs as a table made of one file. Both languages get the same text, so an
    // expectation doesn't depend on the language. A key may appear once per call, since Init
    // throws on a key that is repeated within a file.
    static void Texts(const std::vector<std::pair<std::string, std::string>>& rows) {
        std::vector<LocalizedStringData> data;
        for (const auto& [key, en] : rows) {
            LocalizedStringData row;
            row.key = key;
            row.ja = en;
            row.en = en;
            data.push_back(row);
        }
        LocalizedString::Instance().Init(
            std::vector<LocalizedString::ParsedFile>{{"test", std::move(data)}});
    }
    // GoogleTest constructs a new fixture object for each test, so this initialiser loads the
    // tables anew for each one and binds to the instance installed by that load.
    const MasterData& m = Loaded();
    static const MasterData& Loaded() {
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed));
        return MasterData::Instance();
    }
};

TEST_F(LocalizeUtilBuildersTest, NamesAreBuiltFromPrefixAndDecimalIdAndAMissingTextShowsItsKey) {
    Texts({{"item_20001", "Red cube"},
           {"personality_2", "Calm"},
           {"interior_name", "${motif} room"},
           {"interior_motif_1", "Forest"},
           {"pet_personality_2", "Fierce"}});
    EXPECT_EQ(LocalizeUtil::GetItemName(20001), "Red cube");
    // The id goes into the key in decimal, sign included. Neither item_40001 nor stage_-3 has a
    // text here, so the built key itself comes back.
    EXPECT_EQ(LocalizeUtil::GetItemName(40001), "item_40001");
    EXPECT_EQ(LocalizeUtil::GetStageName(-3), "stage_-3");
    EXPECT_EQ(LocalizeUtil::GetPersonalityName(2), "Calm");
    // Built in two steps: the text of interior_motif_1 replaces ${motif} in the text of
    // interior_name.
    EXPECT_EQ(LocalizeUtil::GetInteriorName(1), "Forest room");
    EXPECT_EQ(LocalizeUtil::GetPetPersonalityName(EquipmentPosition::Weapon), "Fierce");
    // The count is above 2147483647, so it has to stay 64-bit all the way into the text.
    EXPECT_EQ(LocalizeUtil::ReplaceItemInfo("${item_name} x${item_count}", 20001, 3000000000),
              "Red cube x3000000000");
}

TEST_F(LocalizeUtilBuildersTest, CoinCountNamesTheCurrencyFirst) {
    Texts({{"co_game_currency", "coins"}});
    // The template names only the placeholders; the builder looks up co_game_currency itself, so
    // the caller passes just the 12.
    EXPECT_EQ(LocalizeUtil::ReplaceCoinCount("${coin_count} ${game_currency}", 12), "12 coins");
}

TEST_F(LocalizeUtilBuildersTest, MonsterDescriptionsShowThePlayersLevel) {
    // Takes whichever monster comes first in the content, and its id then forms the key of the
    // text.
    const std::int32_t monster = m.Monster().Ids().front();
    Texts({{"monster_desc_" + std::to_string(monster), "Strong at level ${level}"}});
    LocalizeUtil::SetPlayerLevelProvider([] { return std::int64_t{42}; });
    EXPECT_EQ(LocalizeUtil::GetMonsterDesc(monster), "Strong at level 42");
}

TEST_F(LocalizeUtilBuildersTest, EquipmentNamesTakeTheirCubeColourAndLevel) {
    // Zero stands for "none found". The loop doesn't stop at a match, so the last red row is the
    // one used.
    std::int32_t equipment = 0;
    for (const auto* row : m.Equipment().Array())
        if (row->cube_color == static_cast<std::int32_t>(CubeColorType::Red))
            equipment = row->id;
    ASSERT_NE(equipment, 0) << "the content has a red piece";
    Texts({{"equipment_" + std::to_string(equipment), "Sword"}});
    // A Text is a component and needs an object in a scene. The reset comes before the object is
    // created, so the label belongs to the runtime that the test goes on using.
    engine::Runtime::Reset();
    engine::Object* object =
        engine::Object::CreateRoot("label", engine::Runtime::Instance().Scenes().Persistent());
    auto* text = object->AddComponent<engine::Text>();
    LocalizeUtil::SetEquipmentNameWithLevelWithColor(*text, equipment, 0);
    EXPECT_EQ(text->GetText(), "Sword");
    EXPECT_EQ(text->GetColor(), engine::Color::FromBytes(255, 22, 99));
    // The suffix appears for a positive level: 3 gives "+3", while 0 and -1 leave the bare name.
    // The same label is reused, so each call must replace the earlier text, not extend it.
    LocalizeUtil::SetEquipmentNameWithLevelWithColor(*text, equipment, 3);
    EXPECT_EQ(text->GetText(), "Sword+3");
    LocalizeUtil::SetEquipmentNameWithLevelWithColor(*text, equipment, -1);
    EXPECT_EQ(text->GetText(), "Sword");

    // The placeholder is passed by its bare name, "eq" for ${eq}. The tag holds the label's colour
    // in hexadecimal: 255, 22, 99 is FF, 16, 63.
    const std::string tagged =
        LocalizeUtil::ReplaceEquipmentNameWithColorTag("Got ${eq}!", "eq", equipment);
    EXPECT_EQ(tagged, "Got <#FF1663>Sword</color>!");
    // The short colour form is markup the labels accept: the name is drawn in red and the
    // tag itself is not shown.
    const auto parsed = engine::RichText::Parse(tagged);
    // Ten characters remain once the tags are taken out. Index 4 is the "S" of Sword, inside the
    // tag, and index 0 is the "G", outside it. The size is asserted first so that the indexing
    // stays in range.
    ASSERT_EQ(parsed.characters.size(), std::string("Got Sword!").size());
    EXPECT_EQ(parsed.characters[4].color, engine::Color::FromBytes(255, 22, 99));
    EXPECT_EQ(parsed.characters[0].color, engine::Color::White());

    EXPECT_THROW(LocalizeUtil::GetEquipmentColor(987654), engine::NotFoundException);
}

TEST_F(LocalizeUtilBuildersTest, MissionDescriptionsFillTheirTargets) {
    // The first mission must target a stage of type Bug, because the expected name carries the
    // mi_stage_hard suffix. The second is of type 1003, whose text has a second number besides the
    // progress.
    const MissionSettingData* clearBug = nullptr;
    const MissionSettingData* kinds = nullptr;
    for (const auto* row : m.Mission().Array()) {
        if (row->mission_type == 1002 &&
            SettingDataUtil::CalcStageType(row->target_id) == StageType::Bug)
            clearBug = row;
        if (row->mission_type == 1003)
            kinds = row;
    }
    ASSERT_TRUE(clearBug && kinds) << "the content has both kinds of mission";
    Texts({{"mi_desc_1002", "Clear ${target_stage_name} (${target_progress})"},
           {"mi_desc_1003", "Defeat ${count}x of ${target_progress} kinds"},
           {"stage_" + std::to_string(clearBug->target_id), "Cave"},
           {"mi_stage_hard", " (hard)"}});
    // The stage name is made first, "Cave" plus " (hard)", and then goes into the description
    // along with the row's progress.
    EXPECT_EQ(LocalizeUtil::GetMissionDesc(clearBug->id),
              "Clear Cave (hard) (" + std::to_string(clearBug->target_progress) + ")");
    // ${count} comes from the settings and is not a column of the mission; ${target_progress} is
    // the number of kinds, taken from the row.
    EXPECT_EQ(LocalizeUtil::GetMissionDesc(kinds->id),
              "Defeat " +
                  std::to_string(SettingDataUtil::MonsterDefeatedCountForDescInCollection()) +
                  "x of " + std::to_string(kinds->target_progress) + " kinds");
    EXPECT_THROW(LocalizeUtil::GetMissionDesc(-1), engine::NotFoundException);
}

TEST_F(LocalizeUtilBuildersTest, MissionRewardLinesNameTheirReward) {
    const MissionSettingData* itemReward = nullptr;
    for (const auto* row : m.Mission().Array())
        if (row->reward_type == static_cast<std::int32_t>(GlobalRewardType::Item))
            itemReward = row;
    ASSERT_NE(itemReward, nullptr);
    // The reward type ends the template's key, 2 for an item. The row's reward_id then selects the
    // item name and its reward_count fills ${count}.
    Texts({{"mi_reward_2", "${item_name} x${count}"},
           {"item_" + std::to_string(itemReward->reward_id), "Thing"}});
    EXPECT_EQ(LocalizeUtil::GetMissionRewardText(itemReward->id),
              "Thing x" + std::to_string(itemReward->reward_count));
}

TEST_F(LocalizeUtilBuildersTest, RewardDescriptionsOfInteriorsDependOnTheirTargetStages) {
    const InteriorSettingData* withTarget = nullptr;
    const InteriorSettingData* withoutTarget = nullptr;
    // The conditional yields one of the two pointers as an lvalue, so each row is stored in the
    // pointer for its sort and each pointer ends on the last such row.
    for (const auto* row : m.Interior().Array())
        (row->effect_target_stage_id_list.empty() ? withoutTarget : withTarget) = row;
    ASSERT_TRUE(withTarget && withoutTarget);
    // The keys end in the reward type: 7 for an interior, 1 for coins, 2 for an item. For
    // interiors a further suffix says whether the row's list of target stages is empty.
    Texts({{"co_reward_desc_7_with_target", "boosts stages"},
           {"co_reward_desc_7_without_target", "decoration"},
           {"co_reward_desc_1", "coins to spend"},
           {"co_reward_2", "${item_name}"},
           {"item_20001", "Red cube"}});
    EXPECT_EQ(LocalizeUtil::GetGlobalRewardDesc(GlobalRewardType::InteriorDeco, withTarget->id),
              "boosts stages");
    EXPECT_EQ(LocalizeUtil::GetGlobalRewardDesc(GlobalRewardType::InteriorDeco, withoutTarget->id),
              "decoration");
    EXPECT_EQ(LocalizeUtil::GetGlobalRewardDesc(GlobalRewardType::Coin, 0), "coins to spend");
    EXPECT_EQ(LocalizeUtil::GetGlobalRewardName(GlobalRewardType::Item, 20001), "Red cube");
}

TEST_F(LocalizeUtilBuildersTest,
       AdErrorBodiesPickThePlatformsDetailAndKeepTheProvidersWordsLiteral) {
    // The detail's key is made of the platform and the code, as in ad_error_ios_3. Unlike a
    // missing name, a missing detail leaves an empty line and doesn't show its key, as code 4
    // checks.
    Texts({{"ad_failed", "Failed (${code}).\n${message}\n${plugin_message}"},
           {"ad_error_android_3", "No video now."},
           {"ad_error_ios_3", "Nothing to show."}});
    LocalizeUtil::SetIsAndroidProvider([] { return false; });
    EXPECT_EQ(LocalizeUtil::CreateAdErrorBody("No fill", 3),
              "Failed (3).\nNothing to show.\n" + engine::RichText::Escape("No fill"))
        << "off Android the ios branch is used";
    EXPECT_EQ(LocalizeUtil::CreateAdErrorBody("x", 4),
              "Failed (4).\n\n" + engine::RichText::Escape("x"))
        << "a code without a detail text gives an empty detail";

    // A provider message holding a placeholder or markup is shown as written.
    const std::string body = LocalizeUtil::CreateAdErrorBody("${message} <b>bold</b>", 3);
    EXPECT_EQ(body.find("Nothing to show.\n"), body.find("Nothing"));
    // Escaping may change the characters of the body, so the comparison is made on what a label
    // would draw. The provider's own ${message} must survive there, which fails if the detail is
    // filled in after the provider's words.
    std::u32string shown;
    for (const auto& c : engine::RichText::Parse(body).characters)
        shown += c.codepoint;
    EXPECT_EQ(shown, U"Failed (3).\nNothing to show.\n${message} <b>bold</b>");
}

TEST_F(LocalizeUtilBuildersTest, AndroidPicksItsOwnDetailKey) {
    // With only the Android text present, a lookup under the ios key would give an empty body.
    Texts({{"ad_failed", "${message}"}, {"ad_error_android_3", "No video now."}});
    LocalizeUtil::SetIsAndroidProvider([] { return true; });
    EXPECT_EQ(LocalizeUtil::CreateAdErrorBody("m", 3), "No video now.");
}

TEST_F(LocalizeUtilBuildersTest, ChallengeEffectLinesShowOneValueOrTheStepInGreen) {
    // The step from level 1 to level 2 needs two values, so an ability with a shorter list won't
    // do.
    const ChallengeAbilitySettingData* ability = nullptr;
    for (const auto* row : m.ChallengeAbility().Array())
        if (row->effect_value_list.size() >= 2)
            ability = row;
    ASSERT_NE(ability, nullptr);
    const std::string key = "ch_cont_effect_" + std::to_string(ability->effect_type);
    Texts({{key, "Attack +${effect_value}%"}});
    // Levels count from 1 and the list from 0, so level 2 reads entry 1.
    const auto v = [&](std::size_t level) {
        return std::to_string(ability->effect_value_list[level - 1]);
    };
    const std::string open = "<color=#5BCB3D>";
    const std::string close = "</color>";
    // The flag asks for the step from the level before. With values 5 and 8, level 2 shows 5→8
    // with the flag and 8 without it. Level 1 has no level before it, so it shows one value even
    // with the flag.
    EXPECT_EQ(LocalizeUtil::GetChallengeAbilityEffectText(ability->id, 1, true),
              "Attack +" + open + v(1) + close + "%");
    EXPECT_EQ(LocalizeUtil::GetChallengeAbilityEffectText(ability->id, 2, true),
              "Attack +" + open + v(1) + "→" + v(2) + close + "%");
    EXPECT_EQ(LocalizeUtil::GetChallengeAbilityEffectText(ability->id, 2, false),
              "Attack +" + open + v(2) + close + "%");

    // A bonus has no list of values: its effect is the value per level times the level. At 4 per
    // level, the step to level 3 reads 8→12.
    const ChallengeBonusSettingData& bonus = *m.ChallengeBonus().Array().front();
    Texts({{"ch_cont_effect_" + std::to_string(bonus.effect_type), "${effect_value}"}});
    EXPECT_EQ(LocalizeUtil::GetChallengeBonusEffectText(bonus.id, 3, true),
              open + std::to_string(bonus.effect_value_per_level * 2) + "→" +
                  std::to_string(bonus.effect_value_per_level * 3) + close);
}

TEST_F(LocalizeUtilBuildersTest, ChallengeMonsterNamesCarryTheDummySuffix) {
    const std::int32_t monster = m.Monster().Ids().front();
    // The suffix text has no leading space; the builder puts one between the name and the suffix.
    Texts({{"monster_" + std::to_string(monster), "Slime"},
           {"cb_dummy_suffix", "(copy)"},
           {"ch_node_type_4", "Rush"}});
    EXPECT_EQ(LocalizeUtil::ReplaceChallengeMonsterName("A ${monster_name}!", monster),
              "A Slime (copy)!");
    EXPECT_EQ(LocalizeUtil::ReplaceChallengeNodeTypeName("${node_type}", 4), "Rush");
}

}  // namespace
}  // namespace quorbit

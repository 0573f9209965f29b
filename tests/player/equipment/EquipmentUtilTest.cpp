// EquipmentUtil: positions, the equipment of a stage, the drawing of a new piece (every
// draw in its order), the duplicate preview copy and the stat texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EquipmentTestSupport.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::test {
namespace {

constexpr std::int32_t kWeaponId = 20001;
constexpr std::int32_t kShieldId = 30001;
constexpr std::int32_t kHelmId = 10001;
constexpr std::int32_t kNormalStage = 1001;
constexpr std::int32_t kBugStage = 2001;

// The generation tests rest on an exact sequence of draws: the candidate, the spread, the agility
// draws of the kind and stage, the shuffle of the elements, then one lot per element. A reordered,
// missing or extra draw shows up as a wrong value, an unscripted draw or a leftover one.
class EquipmentUtilTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        Reload([](OverlayMasterDataSource& s) { PatchDrawTables(s); });
    }
    // Known base values and element rates on three pieces that appear in both stages, and
    // ranges that tell each draw apart.
    static void PatchDrawTables(OverlayMasterDataSource& s) {
        PatchFields(s, "master/General.json", 1,
                    R"({"normal_equipment_ability_range_percent_min": 80,
                        "normal_equipment_ability_range_percent_max": 120,
                        "bug_equipment_ability_range_percent_min": 100,
                        "bug_equipment_ability_range_percent_max": 150,
                        "bug_equipment_ability_raise_value": 5,
                        "shield_agi_modify_min": -2, "shield_agi_modify_max": 2,
                        "normal_weapon_agi_modify_min": -3, "normal_weapon_agi_modify_max": 3,
                        "rare_weapon_agi_modify_min": 4, "rare_weapon_agi_modify_max": 9,
                        "additional_bug_equipment_agi_modify_min": 0,
                        "additional_bug_equipment_agi_modify_max": 2,
                        "agi_rare_percent": 10, "bug_equipment_element_raise_value": 10,
                        "first_acquired_weapon_agi": 95, "shield_agi_max": 30,
                        "level_unit_for_shield_agi_up": 5,
                        "wind_level_unit_for_weapon_agi_up": 10})");
        // The rates leave four elements at 0 and set Water to 100 and Wind to 200. At owned level
        // 0 in a normal stage that means 0, 28 and 49 percent. A lot is won when the draw is below
        // the percentage, so a draw of 0 still loses at 0 percent.
        const char* rates = R"("fire_element_rate": 0, "water_element_rate": 100,
                              "wind_element_rate": 200, "holy_element_rate": 0,
                              "earth_element_rate": 0, "dark_element_rate": 0)";
        PatchFields(s, "master/Equipment.json", kWeaponId,
                    std::string(R"({"appeared_stage_number": [1001, 1002, 2001], "atk_base": 7,
                                    "def_base": 3, "agi_base": 5, )") +
                        rates + "}");
        PatchFields(s, "master/Equipment.json", kShieldId,
                    std::string(R"({"appeared_stage_number": [1001, 1002, 2001], "atk_base": 0,
                                    "def_base": 3, "agi_base": 5, )") +
                        rates + "}");
        // The helm's negative attack is there to test the lower bound of the computed value, which
        // must not fall below 0.
        PatchFields(s, "master/Equipment.json", kHelmId,
                    std::string(R"({"appeared_stage_number": [1001, 1002, 2001], "atk_base": -4,
                                    "def_base": 6, "agi_base": 2, )") +
                        rates + "}");
        PatchFields(s, "master/Stage.json", kNormalStage,
                    R"({"boost_gained_equipment_ability": 0})");
        PatchFields(s, "master/Stage.json", kBugStage, R"({"boost_gained_equipment_ability": 1})");
    }
    // The player owns the piece at that base level, paid for as the screens would.
    void OwnAtBaseLevel(std::int32_t id, std::int64_t level) {
        auto& equipment = UserData::Instance().EquipmentData();
        equipment.AddOrUpdateEquipment(NewEquipmentData(id, 1, 1, 1));
        auto& piece = *equipment.GetEquipmentBase(id);
        // The price is that of the full climb from level 0, the level a newly added piece has. The
        // exact amount is given, so the enhancement spends it all.
        UserData::Instance().ChangeCoinCount(
            EquipmentUtil::CalcRequiredTotalCoinForGrowLevel(level, EnhancementType::BaseLevel));
        GiveItems(piece.EquipmentCubeItemId(),
                  EquipmentUtil::CalcRequiredTotalItemCountForGrowLevel(level));
        piece.Enhance(Plan(piece, BaseTarget(id), level));
    }
    // Scripts the pick of that id among the stage's candidates of its position.
    ScriptedRandom& Pick(std::int32_t id, std::int32_t stageId) {
        // The scripted value is an index into the filtered candidate list, so it is looked up and
        // not written down as a number. If the id is missing, the index equals the list's size and
        // Int throws because it lies above the range. Each call also installs a fresh script, so
        // Pick has to come before the other draws of a piece.
        const auto ids =
            EquipmentUtil::GetEquipmentIdListByStageId(EquipmentUtil::CalcPosition(id), stageId);
        const auto at = std::find(ids.begin(), ids.end(), id);
        EXPECT_NE(at, ids.end());
        return Script().Int(static_cast<std::int32_t>(at - ids.begin()), 0,
                            static_cast<std::int32_t>(ids.size()) - 1);
    }
};

TEST_F(EquipmentUtilTest, PositionIsTheIdOverTenThousand) {
    EXPECT_EQ(EquipmentUtil::CalcPosition(20003), EquipmentPosition::Weapon);
    EXPECT_EQ(EquipmentUtil::CalcPosition(40010), EquipmentPosition::Armor);
    EXPECT_EQ(EquipmentUtil::CalcPosition(10001), EquipmentPosition::Helm);
    // The division makes no check for a known kind: an id below 10000 comes out as 0.
    EXPECT_EQ(static_cast<std::int32_t>(EquipmentUtil::CalcPosition(9999)), 0);
}

TEST_F(EquipmentUtilTest, TheEquipmentOfAStageInTableOrder) {
    const auto all = EquipmentUtil::GetEquipmentIdListByStageId(kNormalStage);
    std::vector<std::int32_t> expected;
    // The expected list is rebuilt by walking the table, so its order is compared too. That order
    // matters because a draw picks by index, and a different order would give another piece for
    // the same draw.
    for (const auto& [id, row] : MasterData::Instance().Equipment()) {
        if (std::count(row.appeared_stage_number.begin(), row.appeared_stage_number.end(),
                       kNormalStage))
            expected.push_back(id);
    }
    EXPECT_EQ(all, expected);
    const auto weapons =
        EquipmentUtil::GetEquipmentIdListByStageId(EquipmentPosition::Weapon, kNormalStage);
    EXPECT_TRUE(std::all_of(weapons.begin(), weapons.end(),
                            [](std::int32_t id) { return id / 10000 == 2; }));
    EXPECT_NE(std::find(weapons.begin(), weapons.end(), kWeaponId), weapons.end());
    // A stage without equipment is an exception and not an empty list, so callers always have at
    // least one candidate to draw from.
    EXPECT_EQ(ExceptionMessage([] { EquipmentUtil::GetEquipmentIdListByStageId(999999); }),
              "No equipment available.");
}

TEST_F(EquipmentUtilTest, AWeaponInANormalStageDrawsInOrder) {
    PlayingUser();
    // Each scripted range must be the one the code really draws over, since the stored number
    // encodes a share of that range. Read over the rare range 4 to 9, the entry for 3 in -3 to 3
    // would come out as 9, which the expected agility of 5 + 3 = 8 would expose.
    Pick(kWeaponId, kNormalStage)
        .Int(100, 80, 120)  // spread
        .Lot(false)         // the rare agility lot
        .Int(3, -3, 3)      // normal agility
        .ShuffleOfSix({3, 2, 1, 4, 5, 6})
        .Lot(false)      // Wind, 49 %
        .Int(27, 0, 99)  // Water, rate 100: 28 %, so a draw of 27 wins
        .Lot(true)       // Fire, 0 %: never won
        .Lot(true)       // Holy
        .Lot(true)       // Earth
        .Lot(true);      // Dark
    const NewEquipmentData data =
        EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Weapon, kNormalStage);
    EXPECT_EQ(data, NewEquipmentData(kWeaponId, 7, 3, 8, {ElementType::Water}))
        << "spread 100 keeps atk_base 7; no raise in a normal stage";
}

TEST_F(EquipmentUtilTest, AWeaponThatWinsNoLotGetsTheFirstElementOfTheOrder) {
    PlayingUser();
    // The fallback follows the shuffled order, not the numbering of the elements: with Dark in
    // front, Dark is attached although its rate is 0. The draw of 28 for Water marks the other
    // side of the boundary, where 27 would have won.
    Pick(kWeaponId, kNormalStage)
        .Int(80, 80, 120)
        .Lot(true)  // the rare agility lot
        .Int(9, 4, 9)
        .ShuffleOfSix({6, 5, 4, 3, 2, 1})
        .Lot(false)      // Dark
        .Lot(false)      // Earth
        .Lot(false)      // Holy
        .Lot(false)      // Wind
        .Int(28, 0, 99)  // Water: 28 loses against 28 %
        .Lot(false);     // Fire
    const NewEquipmentData data =
        EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Weapon, kNormalStage);
    // A weapon ends up with at least one element even when all six lots are lost.
    EXPECT_EQ(data.AttachedElementList(), std::vector<ElementType>{ElementType::Dark});
    EXPECT_EQ(data.BaseAtk(), 5) << "0.8 x 7 = 5.6, truncated";
    EXPECT_EQ(data.BaseAgi(), 5 + 9) << "the rare range";
}

TEST_F(EquipmentUtilTest, AWeaponMayGetAllSixElements) {
    PlayingUser();
    // The base level of the piece already owned is added to each rate before the percentage is
    // taken. At level 200 even a rate of 0 reaches 49 percent, so a draw of 48 wins all six lots.
    OwnAtBaseLevel(kWeaponId, 200);  // every rate + 200: at least 49 %
    Pick(kWeaponId, kNormalStage).Int(120, 80, 120).Lot(false).Int(-3, -3, 3);
    _script->ShuffleOfSix({1, 2, 3, 4, 5, 6});
    for (int i = 0; i < 6; ++i)
        _script->Int(48, 0, 99);
    const NewEquipmentData data =
        EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Weapon, kNormalStage);
    // The shuffle leaves the elements in their natural order, so the attached list can be compared
    // with the enum's list directly.
    EXPECT_EQ(data.AttachedElementList(), DataUtil::GetEnumList<ElementType>());
    EXPECT_EQ(data.BaseAtk(), 8) << "1.2 x 7 = 8.4";
    EXPECT_EQ(data.BaseAgi(), 2);
}

TEST_F(EquipmentUtilTest, TheOwnedLevelRaisesEveryElementRate) {
    PlayingUser();
    OwnAtBaseLevel(kShieldId, 200);  // Fire's rate 0 + 200 gives 49 %
    // A shield has no rare lot: one draw from its own range of -2 to 2 follows the spread.
    Pick(kShieldId, kNormalStage).Int(100, 80, 120).Int(0, -2, 2).ShuffleOfSix({1, 2, 3, 4, 5, 6});
    // One scripted lot is enough to prove the stop: if the drawing went on after Fire, the next
    // draw would find the script empty and fail the test.
    _script->Int(48, 0, 99);  // Fire wins; a protector stops at its first element
    const NewEquipmentData data =
        EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Shield, kNormalStage);
    EXPECT_EQ(data.AttachedElementList(), std::vector<ElementType>{ElementType::Fire});
    EXPECT_EQ(data.BaseAgi(), 5);
}

TEST_F(EquipmentUtilTest, AShieldInABugStageGetsTheRaiseOnDefenceAndTheExtraAgility) {
    PlayingUser();
    // In a bug stage the extra agility is a second draw after the shield's own, giving 5 + 2 + 1 =
    // 8. The raise of 10 applies to each element rate, which lifts Fire from 0 to 3 percent, so
    // the draw of 3 just misses.
    Pick(kShieldId, kBugStage)
        .Int(150, 100, 150)
        .Int(2, -2, 2)  // shield agility
        .Int(1, 0, 2)   // the bug stage's extra agility
        .ShuffleOfSix({1, 2, 3, 4, 5, 6})
        .Int(3, 0, 99)   // Fire: rate 0 + 10 gives 3 %, so 3 loses
        .Int(2, 0, 99);  // Water wins and ends the lots of a protector
    const NewEquipmentData data =
        EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Shield, kBugStage);
    // The raise of 5 goes onto the base value before the spread multiplies it. Added afterwards,
    // the defence would be 1.5 x 3 + 5 = 9.5 and not 12.
    EXPECT_EQ(data, NewEquipmentData(kShieldId, 0, 12, 8, {ElementType::Water}))
        << "1.5 x (3 + 5) = 12 defence; attack 0 gets no raise";
}

TEST_F(EquipmentUtilTest, AWeaponInABugStageGetsTheRaiseOnAttackOnly) {
    PlayingUser();
    // The bug stage changes the range of the spread but keeps the normal weapon agility draw, with
    // the extra draw of 0 to 2 behind it: 5 + 0 + 2 = 7. The defence of 3 stays unraised, since a
    // weapon's raise goes to its attack.
    Pick(kWeaponId, kBugStage).Int(100, 100, 150).Lot(false).Int(0, -3, 3).Int(2, 0, 2);
    _script->ShuffleOfSix({1, 2, 3, 4, 5, 6});
    for (int i = 0; i < 6; ++i)
        _script->Lot(false);
    const NewEquipmentData data =
        EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Weapon, kBugStage);
    EXPECT_EQ(data.BaseAtk(), 12) << "7 + 5";
    EXPECT_EQ(data.BaseDef(), 3);
    EXPECT_EQ(data.BaseAgi(), 7);
    EXPECT_EQ(data.AttachedElementList(), std::vector<ElementType>{ElementType::Fire});
}

TEST_F(EquipmentUtilTest, ANegativeBaseGivesZeroAndAProtectorMayHaveNoElement) {
    PlayingUser();
    // Neither a lot nor an agility draw stands between the spread and the shuffle: a helm in a
    // normal stage takes its agility of 2 straight from the table.
    Pick(kHelmId, kNormalStage).Int(90, 80, 120).ShuffleOfSix({1, 2, 3, 4, 5, 6});
    for (int i = 0; i < 6; ++i)
        _script->Lot(false);
    const NewEquipmentData data =
        EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Helm, kNormalStage);
    EXPECT_EQ(data, NewEquipmentData(kHelmId, 0, 5, 2, {})) << "0.9 x -4 is 0; 0.9 x 6 = 5.4";
}

// The spread scales the row's base values: 100 keeps them, 0 gives 0, and a base of 3 at
// 150 % is 4.5, truncated to 4.
TEST_F(EquipmentUtilTest, TheSpreadScalesAttackAndDefenceAlike) {
    Reload([](OverlayMasterDataSource& s) {
        PatchDrawTables(s);
        PatchFields(s, "master/General.json", 1,
                    R"({"normal_equipment_ability_range_percent_min": 0,
                        "normal_equipment_ability_range_percent_max": 150})");
    });
    PlayingUser();
    struct Case {
        std::int32_t spread, atk, def;
    };
    // Both stats share a single spread draw. At 150 percent they are 10.5 and 4.5, cut to 10 and
    // 4; at 50 percent 3.5 and 1.5 become 3 and 1; at 1 percent both fall to 0.
    for (const Case c :
         {Case{100, 7, 3}, Case{0, 0, 0}, Case{150, 10, 4}, Case{1, 0, 0}, Case{50, 3, 1}}) {
        SCOPED_TRACE(c.spread);
        Pick(kWeaponId, kNormalStage)
            .Int(c.spread, 0, 150)
            .Lot(false)
            .Int(0, -3, 3)
            .ShuffleOfSix({1, 2, 3, 4, 5, 6})
            .Lot(true);
        for (int i = 0; i < 5; ++i)
            _script->Lot(false);
        const NewEquipmentData data =
            EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Weapon, kNormalStage);
        EXPECT_EQ(data.BaseAtk(), c.atk);
        EXPECT_EQ(data.BaseDef(), c.def);
        // The next round installs a new script, so leftovers have to be checked here, before
        // TearDown could see them.
        EXPECT_TRUE(_script->Done());
    }
}

TEST_F(EquipmentUtilTest, BeforeTheTutorialEndsEveryPieceHasTheFirstWeaponAgility) {
    // The other generation tests call PlayingUser() first. It is left out here because the fixed
    // agility applies while the initial tutorial is unfinished.
    ASSERT_FALSE(UserData::Instance().HasFinishedInitialTutorial());
    for (const std::int32_t id : {kWeaponId, kShieldId, kHelmId}) {
        SCOPED_TRACE(id);
        const auto position = EquipmentUtil::CalcPosition(id);
        Pick(id, kNormalStage).Int(100, 80, 120).ShuffleOfSix({2, 1, 3, 4, 5, 6}).Lot(true);
        // Water wins with a draw of 0 in each round. A protector ends there, while a weapon goes
        // on through the remaining five elements, so the script's length depends on the kind.
        if (position == EquipmentPosition::Weapon) {
            for (int i = 0; i < 5; ++i)
                _script->Lot(false);
        }
        // The fixed 95 replaces the table's agility for a shield and a helm as well. It is above
        // the shield's cap of 30, because that cap applies to a piece's total and not to the base
        // value drawn here.
        EXPECT_EQ(EquipmentUtil::CreateNewEquipmentData(position, kNormalStage).BaseAgi(), 95)
            << "no agility draw at all";
        EXPECT_TRUE(_script->Done());
    }
}

TEST_F(EquipmentUtilTest, ManyDrawsStayInTheirRanges) {
    PlayingUser();
    Seed(7);
    for (int i = 0; i < 400; ++i) {
        const auto weapon =
            EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Weapon, kBugStage);
        EXPECT_GE(weapon.AttachedElementList().size(), 1u);
        const auto shield =
            EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Shield, kBugStage);
        EXPECT_LE(shield.AttachedElementList().size(), 1u);
        // Other weapons may be drawn in this stage with base values that are not patched, so the
        // bounds are tested on the known one. Attack runs from (7 + 5) x 1.0 = 12 to 12 x 1.5 =
        // 18. Agility runs from 5 - 3 + 0 = 2 to 5 + 9 + 2 = 16, which takes in the rare range and
        // the extra draw.
        if (weapon.EquipmentId() == kWeaponId) {
            EXPECT_GE(weapon.BaseAtk(), 12);
            EXPECT_LE(weapon.BaseAtk(), 18);
            EXPECT_GE(weapon.BaseAgi(), 2);
            EXPECT_LE(weapon.BaseAgi(), 16);
        }
    }
}

TEST_F(EquipmentUtilTest, ElementPercentUsesFloatingDivision) {
    struct Case {
        std::int64_t rate, level;
        std::int32_t percent;
    };
    // Rate and level enter as a sum: 150 + 50 gives the same 49 as 200 + 0. Small sums must not
    // vanish through whole-number division, as 4 still gives 1. The two large values together
    // exceed 32 bits and still come out as 98, and a negative rate gives a negative percentage.
    for (const Case c :
         {Case{0, 0, 0}, Case{100, 0, 28}, Case{200, 0, 49}, Case{150, 50, 49}, Case{1, 0, 0},
          Case{4, 0, 1}, Case{2'000'000'000, 5'000'000'000, 98}, Case{-50, 0, -15}}) {
        EXPECT_EQ(EquipmentUtil::CalcElementAttachedPercent(c.rate, c.level), c.percent)
            << c.rate << " + " << c.level;
    }
}

TEST_F(EquipmentUtilTest, ElementRatesByColumn) {
    EquipmentSettingData row;
    row.fire_element_rate = 1;
    row.water_element_rate = 2;
    row.wind_element_rate = 3;
    row.holy_element_rate = 4;
    row.earth_element_rate = 5;
    row.dark_element_rate = 6;
    // Each column holds its element's own number, so a mix-up of two columns is caught at once.
    // The value 7 lies just past the last element and must be named in the message.
    for (std::int32_t e = 1; e <= 6; ++e)
        EXPECT_EQ(EquipmentUtil::GetElementAttachedBaseRate(row, static_cast<ElementType>(e)), e);
    EXPECT_EQ(ExceptionMessage([&] {
                  EquipmentUtil::GetElementAttachedBaseRate(row, static_cast<ElementType>(7));
              }),
              "Invalid ElementType:7");
}

TEST_F(EquipmentUtilTest, TheDuplicatePreviewIsACopyWithTheNewValues) {
    auto& equipment = UserData::Instance().EquipmentData();
    equipment.AddOrUpdateEquipment(NewEquipmentData(kWeaponId, 10, 0, 5, {ElementType::Holy}));
    auto& weapon = *equipment.GetEquipmentBase(kWeaponId);
    UserData::Instance().ChangeCoinCount(100000);
    GiveItems(weapon.EquipmentCubeItemId(), 100);
    weapon.Enhance(Plan(weapon, BaseTarget(kWeaponId), 7));
    // A full copy of the player's equipment is taken before the preview is made. Comparing it
    // afterwards shows that the new values went into a separate object.
    const UserEquipmentData before = equipment;

    const auto copy = EquipmentUtil::CreateUserBaseDataForDiff(
        NewEquipmentData(kWeaponId, 14, 0, 9, {ElementType::Dark}));
    const auto* preview = dynamic_cast<const UserWeaponData*>(copy.get());
    ASSERT_NE(preview, nullptr) << "the copy keeps the kind";
    EXPECT_EQ(preview->BaseAtk(), 14);
    EXPECT_EQ(preview->BaseAgi(), 9);
    // The level of 7 comes from the owned piece, while the base values and the element come from
    // the new one. The player thus compares the duplicate at the level already reached.
    EXPECT_EQ(preview->BaseLevel(), 7);
    EXPECT_TRUE(preview->IsAttachedElement(ElementType::Dark));
    EXPECT_FALSE(preview->IsAttachedElement(ElementType::Holy));
    EXPECT_EQ(equipment, before) << "the owned piece is untouched";

    // The preview starts from an owned piece, so a shield the player does not have is refused.
    EXPECT_THROW(EquipmentUtil::CreateUserBaseDataForDiff(NewEquipmentData(kShieldId, 0, 1, 1)),
                 engine::InvalidOperationException);
}

TEST_F(EquipmentUtilTest, StatTexts) {
    struct Case {
        std::int64_t base, extended;
        const char* color;
        const char* text;
    };
    // The second part appears when the extension is above 0, so 0 and -2 both leave the bare base.
    // An empty colour keeps the number but drops the tags.
    for (const Case c :
         {Case{12, 3, "0F0", "12<#0F0>+3</color>"}, Case{5, 0, "0F0", "5"}, Case{5, -2, "0F0", "5"},
          Case{5, 2, "", "5+2"}, Case{5, 1, "F00", "5<#F00>+1</color>"}}) {
        EXPECT_EQ(EquipmentUtil::GetEnhancedParamTextWithColor(c.base, c.extended, c.color),
                  c.text);
    }
    UserWeaponData weapon(NewEquipmentData(kWeaponId, 1, 0, 12, {ElementType::Wind}));
    // A wind element at level 0 gives the flat bonus of 1, shown apart from the base of 12. Once
    // detached there is no bonus, and the text falls back to the plain number.
    EXPECT_EQ(EquipmentUtil::GetSeparatedHitText(weapon), "12<#0F0>+1</color>");
    weapon.UpdateAttachedElement({});
    EXPECT_EQ(EquipmentUtil::GetSeparatedHitText(weapon), "12");

    EXPECT_EQ(EquipmentUtil::GetDodgeText(UserShieldData(NewEquipmentData(kShieldId, 0, 1, 29))),
              "29");
    // The highlight starts at the cap itself: 29 is plain and 30 is coloured. A base of 44 shows
    // 30, since the text uses the capped total and not the base value.
    EXPECT_EQ(EquipmentUtil::GetDodgeText(UserShieldData(NewEquipmentData(kShieldId, 0, 1, 30))),
              "<#F0F>30</color>");
    EXPECT_EQ(EquipmentUtil::GetDodgeText(UserShieldData(NewEquipmentData(kShieldId, 0, 1, 44))),
              "<#F0F>30</color>");
}

}  // namespace
}  // namespace quorbit::test

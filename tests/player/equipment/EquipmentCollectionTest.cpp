// The collection: the first-run equipment, equipping, duplicates, numeric id order, the
// totals and element resistance of what is equipped, colours and the possessed rate.
#include <gtest/gtest.h>

#include "EquipmentTestSupport.h"
#include "data/DataUtil.h"
#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::test {
namespace {

// Exercises the player's equipment collection through the live object inside the UserData
// singleton, so what one call stores is what the next call reads. Expected values come from the
// loaded master data where they can, and the helpers choose ids by position from the same tables.
// Tests that need worn pieces call AddInitialEquipments first, because gaining a piece through
// AddOrUpdateEquipment does not equip it. Enhancing goes through a plan, which needs an owned
// piece and enough coins and items beforehand. Refusals are checked by their exception, and in one
// test also by comparing the collection with a copy taken earlier.
class EquipmentCollectionTest : public EquipmentTest {
protected:
    // The reference leads into the loaded master data, so a test that patches the tables takes its
    // own copy of the list before reloading.
    static const std::vector<std::int32_t>& Defaults() {
        return MasterData::Instance().General().default_equipment_id_list;
    }
    // Returns the first listed id whose computed position matches. ADD_FAILURE marks the test as
    // failed without stopping it, so the caller goes on with id 0.
    static std::int32_t DefaultOf(EquipmentPosition position) {
        for (const std::int32_t id : Defaults()) {
            if (EquipmentUtil::CalcPosition(id) == position)
                return id;
        }
        ADD_FAILURE() << "no default piece";
        return 0;
    }
    // Takes the first match in the table's own order, so the result depends on the loaded rows. A
    // test using it must not assume a particular id.
    static std::int32_t NonDefaultOf(EquipmentPosition position) {
        for (const auto& [id, row] : MasterData::Instance().Equipment()) {
            if (EquipmentUtil::CalcPosition(id) == position && id != DefaultOf(position))
                return id;
        }
        ADD_FAILURE() << "no other piece";
        return 0;
    }
    UserEquipmentData& Equipment() { return UserData::Instance().EquipmentData(); }
    // Raises a piece's base level through a paid plan.
    void RaiseBase(std::int32_t id, std::int64_t step) {
        // The result is dereferenced unchecked, so the piece must already be in the collection.
        UserEquipmentBaseData& piece = *Equipment().GetEquipmentBase(id);
        // Both payments are priced from the level before Enhance runs. For a new piece and a step
        // of 7, they cover levels 0 to 7.
        UserData::Instance().ChangeCoinCount(EquipmentUtil::CalcRequiredCoinForGrowLevel(
            DiffData(piece.BaseLevel(), piece.BaseLevel() + step), EnhancementType::BaseLevel));
        GiveItems(piece.EquipmentCubeItemId(),
                  EquipmentUtil::CalcRequiredItemCountForGrowLevel(
                      DiffData(piece.BaseLevel(), piece.BaseLevel() + step)));
        piece.Enhance(Plan(piece, BaseTarget(id), step));
    }
};

TEST_F(EquipmentCollectionTest, TheFirstRunOwnsAndEquipsTheDefaultsOnce) {
    UserData& user = UserData::Instance();
    user.InitIfNeeded();
    // The second call must change nothing: the checks below still expect one piece per entry of
    // the default list.
    user.InitIfNeeded();
    const UserEquipmentData& equipment = user.EquipmentData();
    EXPECT_EQ(equipment.CurrentEquipmentIds().size(), Defaults().size());
    std::size_t index = 0;
    for (const auto& [position, id] : equipment.CurrentEquipmentIds()) {
        // Walks the default list in step with the equipped pieces, which relies on both having the
        // same length, as compared just above.
        EXPECT_EQ(id, Defaults()[index++]) << "equipped in list order";
        EXPECT_EQ(EquipmentUtil::CalcPosition(id), position);
        const EquipmentSettingData& row = MasterData::Instance().Equipment().Get(id);
        const UserEquipmentBaseData& piece = *equipment.GetEquipmentBase(id);
        // The rolled values of a starting piece must equal its table row exactly, for whichever
        // default piece the loop has reached.
        EXPECT_EQ(piece.BaseAtk(), row.atk_base) << "no spread";
        EXPECT_EQ(piece.BaseDef(), row.def_base);
        EXPECT_EQ(piece.BaseAgi(), row.agi_base) << "not the first weapon's agility";
        EXPECT_EQ(piece.BaseLevel(), 0);
        for (const ElementType e : DataUtil::GetEnumList<ElementType>())
            EXPECT_FALSE(piece.IsAttachedElement(e));
    }
    // Starting pieces are left out of the obtained count, so a new player has a rate of exactly 0
    // despite owning a full set.
    EXPECT_EQ(equipment.ObtainedCount(), 0);
    EXPECT_EQ(equipment.PossessedRate(), Decimal(0));
    EXPECT_NE(equipment.CurrentWeapon(), nullptr);
    EXPECT_NE(equipment.CurrentShield(), nullptr);
}

// An id of another position, or a piece not owned, would be saved and read by every
// battle after: both are refused before anything is stored.
TEST_F(EquipmentCollectionTest, EquippingTakesOnlyAnOwnedPieceOfThePosition) {
    Equipment().AddInitialEquipments();
    const std::int32_t weapon = DefaultOf(EquipmentPosition::Weapon);
    const std::int32_t helm = DefaultOf(EquipmentPosition::Helm);
    Equipment().AddOrUpdateEquipment(NewEquipmentData(weapon + 1, 3, 0, 3));
    // A full copy of the collection, so that each refused call can be shown to have left every
    // compared part as it was.
    const UserEquipmentData before = Equipment();
    struct Case {
        const char* name;
        EquipmentPosition position;
        std::int32_t id;
    };
    // The last two ids agree with their positions by number, 70001 / 10000 = 7 and 9999 / 10000 =
    // 0, so only the position itself being out of range can be the reason for refusal. The second
    // case passes the position check and fails on ownership alone.
    for (const Case c :
         {Case{"another position's id", EquipmentPosition::Weapon, helm},
          Case{"an id in the range but not owned", EquipmentPosition::Weapon, weapon + 2},
          Case{"a position outside 1 to 4", static_cast<EquipmentPosition>(7), 70001},
          Case{"id 9999", static_cast<EquipmentPosition>(0), 9999}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Equipment().ChangeEquipment(c.position, c.id), engine::Exception);
        EXPECT_EQ(Equipment(), before);
    }
    Equipment().ChangeEquipment(EquipmentPosition::Weapon, weapon + 1);
    EXPECT_EQ(Equipment().CurrentWeapon()->EquipmentId(), weapon + 1);
    // The new weapon takes the place of the old one under the same position, so the count stays at
    // four instead of growing to five.
    EXPECT_EQ(Equipment().CurrentEquipmentIds().size(), 4u);
}

TEST_F(EquipmentCollectionTest, ADuplicateChangesBaseValuesAndElementsButKeepsLevels) {
    Equipment().AddInitialEquipments();
    const std::int32_t id = NonDefaultOf(EquipmentPosition::Weapon);
    Equipment().AddOrUpdateEquipment(NewEquipmentData(id, 4, 0, 4, {ElementType::Fire}));
    RaiseBase(id, 7);
    // This reference is kept across the second AddOrUpdateEquipment and read afterwards, so a
    // duplicate has to update the existing object in place. Replacing the object would leave the
    // reference dangling. The cast is valid because the id was chosen from the weapon position.
    const auto& weapon = static_cast<const UserWeaponData&>(*Equipment().GetEquipmentBase(id));
    const std::int64_t cubes = weapon.InvestedCubeCount();
    EXPECT_EQ(Equipment().CurrentWeapon()->EquipmentId(), DefaultOf(EquipmentPosition::Weapon))
        << "gaining does not equip";
    // The arguments after the id are attack, defence and agility. The new roll overwrites 4, 0, 4
    // with 9, 1, 6, and its element list replaces the old one, so Fire disappears instead of being
    // joined by Earth.
    Equipment().AddOrUpdateEquipment(NewEquipmentData(id, 9, 1, 6, {ElementType::Earth}));
    EXPECT_EQ(weapon.BaseAtk(), 9);
    EXPECT_EQ(weapon.BaseAgi(), 6);
    EXPECT_EQ(weapon.BaseLevel(), 7);
    EXPECT_EQ(weapon.InvestedCubeCount(), cubes);
    EXPECT_TRUE(weapon.IsAttachedElement(ElementType::Earth));
    EXPECT_FALSE(weapon.IsAttachedElement(ElementType::Fire));
    // 50001 / 10000 is 5, one past the last position.
    EXPECT_EQ(ExceptionMessage(
                  [&] { Equipment().AddOrUpdateEquipment(NewEquipmentData(50001, 1, 1, 1)); }),
              "Invalid position");
    EXPECT_EQ(ExceptionMessage([&] { Equipment().GetEquipmentBase(9999); }), "Invalid position");
}

TEST_F(EquipmentCollectionTest, IdsAreSortedAsNumbersWhateverTheSavedOrder) {
    // Added deliberately out of order, then sent through JSON, so the ascending result cannot come
    // from the order of insertion.
    for (const std::int32_t id : {20100, 20009, 20010, 29999, 20002})
        Equipment().AddOrUpdateEquipment(NewEquipmentData(id, 1, 0, 1));
    const auto read =
        JsonConvert::Deserialize<UserEquipmentData>(JsonConvert::Serialize(Equipment()));
    const std::vector<std::int32_t> ascending{20002, 20009, 20010, 20100, 29999};
    EXPECT_EQ(read.EquipmentIdsWithSorting(EquipmentPosition::Weapon), ascending);
    EXPECT_TRUE(read.EquipmentIdsWithSorting(EquipmentPosition::Helm).empty());
    EXPECT_EQ(
        ExceptionMessage([&] { read.EquipmentIdsWithSorting(static_cast<EquipmentPosition>(5)); }),
        "Invalid position");
}

TEST_F(EquipmentCollectionTest, TotalsOfTheEquippedPieces) {
    UserData& user = UserData::Instance();
    EXPECT_EQ(user.CalcCurrentTotalAtk(), user.BattleBaseData().Atk()) << "nothing equipped";
    Equipment().AddInitialEquipments();
    // Raising one attacking and one defending piece by different steps makes both totals depend on
    // levels as well as base values.
    RaiseBase(DefaultOf(EquipmentPosition::Weapon), 3);
    RaiseBase(DefaultOf(EquipmentPosition::Armor), 2);
    std::int64_t atk = 0;
    std::int64_t def = 0;
    for (const auto& [position, id] : Equipment().CurrentEquipmentIds()) {
        atk += Equipment().GetEquipmentBase(id)->TotalAtk();
        def += Equipment().GetEquipmentBase(id)->TotalDef();
    }
    const GeneralSettingData& g = MasterData::Instance().General();
    // Only the weapon may contribute attack: its base value plus three levels of growth must equal
    // the total over all worn pieces computed above.
    EXPECT_EQ(Equipment().CalcCurrentTotalAtk(),
              Equipment().CurrentWeapon()->BaseAtk() + 3 * g.weapon_grow_atk_per_level);
    EXPECT_EQ(Equipment().CalcCurrentTotalAtk(), atk);
    EXPECT_EQ(Equipment().CalcCurrentTotalDef(), def);
    EXPECT_EQ(user.CalcCurrentTotalAtk(), user.BattleBaseData().Atk() + atk);
    EXPECT_EQ(user.CalcCurrentTotalDef(), user.BattleBaseData().Def() + def);
    // A piece that is not owned, from a file written before equipping was checked,
    // counts for nothing.
    auto broken = JsonConvert::Deserialize<UserEquipmentData>(
        R"({"current_equipment_id_list": {"2": 20999}})");
    EXPECT_EQ(broken.CalcCurrentTotalAtk(), 0);
    EXPECT_EQ(broken.CurrentWeapon(), nullptr);
}

TEST_F(EquipmentCollectionTest, ProtectorResistanceAddsPerProtectorOfTheElement) {
    Equipment().AddInitialEquipments();
    EXPECT_EQ(Equipment().CalcProtectorResistanceRate(ElementType::Fire), 0.0f);
    for (const auto position :
         {EquipmentPosition::Helm, EquipmentPosition::Shield, EquipmentPosition::Armor}) {
        const std::int32_t id = DefaultOf(position);
        const auto& row = MasterData::Instance().Equipment().Get(id);
        // Gaining the default piece again with its own table values changes nothing but its
        // elements, which is how Fire gets onto a piece that is already worn.
        Equipment().AddOrUpdateEquipment(
            NewEquipmentData(id, row.atk_base, row.def_base, row.agi_base, {ElementType::Fire}));
        // Coins and items are granted for each protector before its ten Fire levels are bought.
        UserData::Instance().ChangeCoinCount(100000);
        GiveItems(30001, 100);
        auto& piece = *Equipment().GetEquipmentBase(id);
        piece.Enhance(Plan(piece, ElementTarget(id, ElementType::Fire), 10));
    }
    // Each protector adds its fixed rate and then its level's share, one addition at a
    // time in single precision (which rounds differently from adding 0.07 three times).
    float expected = 0.0f;
    for (int protector = 0; protector < 3; ++protector) {
        expected += 0.05f;
        expected += 0.002f * 10.0f;
    }
    EXPECT_FLOAT_EQ(expected, 0.21f);
    // Compared exactly, not within a tolerance, so the calculation must add in the same order as
    // the loop above. Summing the levels first and multiplying once could differ in the last bit.
    EXPECT_EQ(Equipment().CalcProtectorResistanceRate(ElementType::Fire), expected);
    // Three protectors at Fire level 10 give 30.
    EXPECT_EQ(Equipment().CalcProtectorElementLevel(ElementType::Fire), 30);
    EXPECT_EQ(Equipment().CalcProtectorResistanceRate(ElementType::Water), 0.0f)
        << "no protector carries Water, whatever the levels";
    EXPECT_EQ(Equipment().CalcProtectorElementLevel(ElementType::Water), 0);
}

TEST_F(EquipmentCollectionTest, AllTheSameColour) {
    EXPECT_FALSE(Equipment().IsAllTheSameColorEquipments()) << "nothing equipped";
    // A copy, because the patches below use the list while the master data is being reloaded.
    const auto defaults = Defaults();
    Reload([&](OverlayMasterDataSource& s) {
        for (const std::int32_t id : defaults)
            PatchFields(s, "master/Equipment.json", id, R"({"cube_color": 3})");
    });
    Equipment().AddInitialEquipments();
    EXPECT_TRUE(Equipment().IsAllTheSameColorEquipments());
    Reload([&](OverlayMasterDataSource& s) {
        for (const std::int32_t id : defaults)
            PatchFields(s, "master/Equipment.json", id, R"({"cube_color": 3})");
        // Must follow the loop, which has also set this piece to 3; the other way round the 1
        // would be overwritten and all colours would match.
        PatchFields(s, "master/Equipment.json", defaults.back(), R"({"cube_color": 1})");
    });
    EXPECT_FALSE(Equipment().IsAllTheSameColorEquipments());
}

TEST_F(EquipmentCollectionTest, ThePossessedRateIsAnExactDecimal) {
    Reload([](OverlayMasterDataSource& s) { PadEquipmentTable(s, 40, 5); });
    Equipment().AddInitialEquipments();
    // The 4 stands for the default pieces, one per position, which the possessed rate leaves out
    // of its divisor.
    const std::int32_t rows = MasterData::Instance().Equipment().Count() - 4;
    // The division is exact only when the number of rows is a multiple of 8: 40 / 8 = 5 and 5 / 40
    // = 0.125, while 41 rows would also give 5 but a different rate.
    const std::int32_t owned = rows / 8;  // an eighth of the non-default pieces
    std::int32_t gained = 0;
    for (const auto& [id, row] : MasterData::Instance().Equipment()) {
        if (gained == owned)
            break;
        // Skips the default pieces, which are owned already and would not raise the obtained
        // count.
        if (!Equipment().HasEquipment(id)) {
            Equipment().AddOrUpdateEquipment(NewEquipmentData(id, 0, 1, 0));
            ++gained;
        }
    }
    ASSERT_EQ(gained, owned);
    EXPECT_EQ(Equipment().ObtainedCount(), owned);
    EXPECT_EQ(Equipment().PossessedRate().ToString(), "0.125") << "5 of 40, or the same share";
    // The bonus is 50 times the rate: 0.125 * 50 = 6.25.
    EXPECT_EQ(Equipment().EquipmentCountAttackSpeedBonusPercent().ToString(), "6.25");
}

}  // namespace
}  // namespace quorbit::test

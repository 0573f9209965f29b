// One owned piece: stats by kind, element attachment and levels, the saved shape, paying
// for and applying an enhancement, and withdrawal with its possession-limit test.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "EquipmentTestSupport.h"
#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/reward/ItemUtil.h"

namespace quorbit::test {
namespace {

constexpr std::int32_t kWeaponId = 20001;
constexpr std::int32_t kHelmId = 10001;
constexpr std::int32_t kShieldId = 30001;
constexpr std::int32_t kArmorId = 40001;
// Equipment ids and item ids are separate number spaces that overlap: 30001 is the shield's row in
// the equipment table and also the fire crystal among the items. Equipment ids go to
// NewEquipmentData, BaseTarget and ElementTarget, crystal ids to Items, GiveItems and the
// Item.json patches. Passing one for the other compiles without complaint.
constexpr std::int32_t kFireCrystal = 30001;
constexpr std::int32_t kWaterCrystal = 30002;
constexpr std::int32_t kWindCrystal = 30003;

// A reload starts again from the content, so a test that reloads with a patch of its own has to
// call PatchGrowth in it as well. Otherwise the factors behind its expected numbers are gone.
class EquipmentPiecesTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        Reload([](OverlayMasterDataSource& s) { PatchGrowth(s); });
    }
    // Growth factors chosen apart from each other, so a wrong factor shows.
    static void PatchGrowth(OverlayMasterDataSource& s) {
        // With these multipliers a climb from level 0 to n costs 100 x n(n+1)/2 coins for the base
        // level and 40 x n(n+1)/2 for an element: 1000 and 400 for n = 4. The item counts the
        // tests expect do not come from these fields: 1 item for one level, 2 for two, 4 for three
        // and 6 for four.
        PatchFields(s, "master/General.json", 1,
                    R"({"weapon_grow_atk_per_level": 3, "helm_grow_def_per_level": 1,
                        "shield_grow_def_per_level": 2, "armor_grow_def_per_level": 4,
                        "level_unit_for_shield_agi_up": 5, "wind_level_unit_for_weapon_agi_up": 10,
                        "shield_agi_max": 30, "required_coin_multiplier_for_grow_base_level": 100,
                        "required_coin_multiplier_for_grow_element_level": 40})");
        // Ties the weapon to the blue cube, so that a test can work out the item id through
        // CalcCubeItemId(CubeColorType::Blue) before it has any plan.
        PatchFields(s, "master/Equipment.json", kWeaponId, R"({"cube_color": 2})");
    }
    // The three numbers after the id are attack, defence and agility. Defence is 0 here, so a
    // weapon that wrongly gained defence by levelling would show it.
    static UserWeaponData Weapon(std::vector<ElementType> elements = {}) {
        return UserWeaponData(NewEquipmentData(kWeaponId, 10, 0, 7, std::move(elements)));
    }
    static UserShieldData Shield(std::vector<ElementType> elements = {}) {
        return UserShieldData(NewEquipmentData(kShieldId, 0, 6, 8, std::move(elements)));
    }
    // Enhances the piece by a plan of that step from its current level, paying for it.
    void Raise(UserEquipmentBaseData& piece, std::shared_ptr<const EnhancementTargetData> target,
               std::int64_t step) {
        // The first plan serves to learn the price, and it was made from the holdings before the
        // gift. The second is made after the coins and items arrive, because a plan also records
        // what the player owns. As exactly the price is given and then spent, Raise leaves the
        // player's coins and items where they were, which the withdrawal tests rely on when they
        // count what comes back.
        const EnhancementInfo plan = Plan(piece, target, step);
        UserData::Instance().ChangeCoinCount(plan.RequiredResourceInfo().RequiredCoin());
        GiveItems(plan.RequiredResourceInfo().RequiredItemId(),
                  plan.RequiredResourceInfo().RequiredItemCount());
        piece.Enhance(Plan(piece, target, step));
    }
};

TEST_F(EquipmentPiecesTest, ANewWeaponHasSixDetachedElementsAndItsBaseAgility) {
    const UserWeaponData weapon = Weapon();
    ASSERT_EQ(weapon.ElementInfo().size(), 6u);
    std::int32_t expected = 1;
    // The loop checks the order of iteration as well as the contents: the keys must come as 1, 2,
    // 3, 4, 5, 6, the same order in which the saved form lists them.
    for (const auto& [element, info] : weapon.ElementInfo()) {
        EXPECT_EQ(static_cast<std::int32_t>(element), expected++) << "Fire to Dark";
        EXPECT_FALSE(info.IsAttached());
        EXPECT_EQ(info.LevelRegardlessOfActivation(), 0);
    }
    EXPECT_EQ(weapon.TotalAgi(), 7);
    EXPECT_EQ(weapon.TotalDef(), 0);
}

TEST_F(EquipmentPiecesTest, StatsOfEachKindGrowWithTheBaseLevel) {
    UserWeaponData weapon = Weapon();
    UserHelmData helm(NewEquipmentData(kHelmId, 0, 5, 9));
    UserShieldData shield = Shield();
    UserArmorData armor(NewEquipmentData(kArmorId, 0, 7, 9));
    // All four pieces go through the base class, so the growth is reached by the same call
    // whatever the kind. The plan climbs 12 levels from 0, enough for the shield to pass two
    // agility steps of 5.
    for (UserEquipmentBaseData* piece :
         std::initializer_list<UserEquipmentBaseData*>{&weapon, &helm, &shield, &armor}) {
        Raise(*piece, BaseTarget(piece->EquipmentId()), 12);
    }
    struct Row {
        const char* kind;
        const UserEquipmentBaseData& piece;
        std::int64_t atk, def, agi;
    };
    // Helm and armour are built with a base agility of 9 and must still report 0, as their agility
    // does not count towards the total. The shield's agility grows by whole units: 12 / 5 is 2, so
    // 8 becomes 10, while its defence grows at each level from 6 to 30.
    const Row rows[] = {
        {"weapon", weapon, 10 + 12 * 3, 0, 7},
        {"helm", helm, 0, 5 + 12 * 1, 0},
        {"shield", shield, 0, 6 + 12 * 2, 8 + 12 / 5},
        {"armour", armor, 0, 7 + 12 * 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(row.piece.TotalAtk(), row.atk);
        EXPECT_EQ(row.piece.TotalDef(), row.def);
        EXPECT_EQ(row.piece.TotalAgi(), row.agi);
    }
}

TEST_F(EquipmentPiecesTest, TheShieldCapHoldsForTheWholeSum) {
    UserShieldData shield(NewEquipmentData(kShieldId, 0, 1, 35));
    // The steps add up on the same shield, so the levels tested are 0, 1 and 51. Level 0 shows
    // that the cap also cuts a base value of 35 that has had no growth at all.
    for (const std::int64_t step : {0, 1, 50}) {
        if (step > 0)
            Raise(shield, BaseTarget(kShieldId), step);
        EXPECT_EQ(shield.TotalAgi(), 30)
            << "base agility above the cap, level " << shield.BaseLevel();
    }
    UserShieldData low(NewEquipmentData(kShieldId, 0, 1, 20));
    // Level 49 is the last one below the cap: 49 / 5 is 9, giving 29. One more level gives 50 / 5
    // = 10 and reaches 30 exactly. At level 150 the plain sum would be 20 + 30 = 50, which the cap
    // holds at 30.
    Raise(low, BaseTarget(kShieldId), 49);
    EXPECT_EQ(low.TotalAgi(), 29) << "20 + 49 / 5";
    Raise(low, BaseTarget(kShieldId), 1);
    EXPECT_EQ(low.TotalAgi(), 30);
    Raise(low, BaseTarget(kShieldId), 100);
    EXPECT_EQ(low.TotalAgi(), 30);
}

TEST_F(EquipmentPiecesTest, WindAddsOneAndALevelShareToTheHitValue) {
    struct Case {
        bool wind;
        std::int64_t windLevel;
        std::int64_t bonus;
    };
    // An attached wind element is worth 1 + level / 10 in whole numbers. Level 9 still gives 1,
    // level 10 gives 2 and level 25 gives 1 + 2 = 3. Without the attachment the bonus is 0, not
    // the flat 1.
    for (const Case c : {Case{false, 0, 0}, Case{true, 0, 1}, Case{true, 9, 1}, Case{true, 10, 2},
                         Case{true, 25, 3}}) {
        SCOPED_TRACE(c.windLevel);
        // Wind is attached from the start even for the case without it, because Enhance refuses an
        // element that is not attached. Levels have to be raised first and the element detached
        // afterwards.
        UserWeaponData weapon = Weapon({ElementType::Wind});
        if (c.windLevel > 0)
            Raise(weapon, ElementTarget(kWeaponId, ElementType::Wind), c.windLevel);
        if (!c.wind)
            weapon.UpdateAttachedElement({});
        EXPECT_EQ(weapon.CalcAdditiveAgiWithWind(), c.bonus);
        EXPECT_EQ(weapon.TotalAgi(), 7 + c.bonus);
    }
}

TEST_F(EquipmentPiecesTest, ADetachedWeaponElementKeepsItsLevelUntilItIsAttachedAgain) {
    UserWeaponData weapon = Weapon({ElementType::Fire, ElementType::Holy});
    Raise(weapon, ElementTarget(kWeaponId, ElementType::Holy), 4);
    // Updating the base data replaces the whole set of attached elements with the new list, so
    // Holy drops out because it is not named. Its level is stored per element and survives. Three
    // readings then differ: the stored level is 4, the activated level that counts in play is 0,
    // and GetCurrentLevel follows the stored one.
    weapon.UpdateBaseData(NewEquipmentData(kWeaponId, 11, 0, 8, {ElementType::Fire}));
    EXPECT_FALSE(weapon.IsAttachedElement(ElementType::Holy));
    EXPECT_EQ(weapon.GetElementLevelRegardlessOfActivation(ElementType::Holy), 4);
    EXPECT_EQ(weapon.GetActivatedElementLevel(ElementType::Holy), 0);
    EXPECT_EQ(weapon.GetCurrentLevel(ElementTarget(kWeaponId, ElementType::Holy).get()), 4)
        << "the enhancement screen shows the kept level";
    // This call also replaces the set instead of adding to it, so attaching Holy detaches Fire.
    // The attack of 11 from the earlier update must remain, since only the elements are touched
    // here.
    weapon.UpdateAttachedElement({ElementType::Holy});
    EXPECT_EQ(weapon.GetActivatedElementLevel(ElementType::Holy), 4);
    EXPECT_FALSE(weapon.IsAttachedElement(ElementType::Fire));
    EXPECT_EQ(weapon.BaseAtk(), 11);
}

TEST_F(EquipmentPiecesTest, AProtectorKeepsOnlyTheFirstElement) {
    // Unlike a weapon, a protector holds one element and one level that is not tied to it. The
    // list's order decides: Water is kept and Fire is dropped.
    UserShieldData shield = Shield({ElementType::Water, ElementType::Fire});
    EXPECT_EQ(shield.AttachedElementType(), ElementType::Water);
    Raise(shield, ElementTarget(kShieldId, ElementType::Water), 6);
    EXPECT_EQ(shield.GetActivatedElementLevel(ElementType::Water), 6);
    EXPECT_EQ(shield.GetActivatedElementLevel(ElementType::Fire), 0);
    // While Water is attached, a plan for Fire starts from 0 and not from the shared level of 6.
    EXPECT_EQ(shield.GetCurrentLevel(ElementTarget(kShieldId, ElementType::Fire).get()), 0);

    shield.UpdateAttachedElement({});
    EXPECT_FALSE(shield.IsAttachedAnyElement());
    for (const ElementType e : {ElementType::Fire, ElementType::Water, ElementType::Dark}) {
        // With nothing attached, no element is active, but the stored level answers 6 for
        // whichever element is asked. Code that wants the level in effect must therefore use the
        // activated reading.
        EXPECT_EQ(shield.GetActivatedElementLevel(e), 0);
        EXPECT_EQ(shield.GetElementLevelRegardlessOfActivation(e), 6);
    }
    EXPECT_EQ(shield.GetElementLevelRegardlessOfActivation(), 6);
    shield.UpdateAttachedElement({ElementType::Dark});
    EXPECT_EQ(shield.GetActivatedElementLevel(ElementType::Dark), 6)
        << "the level belongs to whatever element is attached";
}

TEST_F(EquipmentPiecesTest, ACurrentLevelNeedsATargetOfAKnownKind) {
    const UserWeaponData weapon = Weapon();
    const UserShieldData shield = Shield();
    // The null target must end in an exception with this text and not in a dereference. Both kinds
    // are tested because weapon and protector keep their levels in different shapes.
    EXPECT_EQ(ExceptionMessage([&] { weapon.GetCurrentLevel(nullptr); }), "Invalid Target");
    EXPECT_EQ(ExceptionMessage([&] { shield.GetCurrentLevel(nullptr); }), "Invalid Target");
}

TEST_F(EquipmentPiecesTest, SavedShapeOfEachKind) {
    UserWeaponData weapon = Weapon({ElementType::Earth});
    const rapidjson::Document w = JsonConvert::Parse(JsonConvert::Serialize(weapon));
    for (const char* key : {"equipment_id", "base_level", "invested_cube_count", "base_atk",
                            "base_def", "base_agi", "element_info"}) {
        EXPECT_TRUE(w.HasMember(key)) << key;
    }
    std::vector<std::string> keys;
    // The keys are the numeric values of the elements written as strings, collected in document
    // order. The vector comparison fails on a changed order as well as on a missing element. Earth
    // is 5, which is why the checks below look under that key.
    for (const auto& entry : w["element_info"].GetObject())
        keys.emplace_back(entry.name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(w["element_info"]["5"]["is_attached"].GetBool());
    EXPECT_TRUE(w["element_info"]["5"].HasMember("level_regardless_of_activation"));
    EXPECT_TRUE(w["element_info"]["5"].HasMember("invested_crystal_count"));
    // The round trip compares whole objects, so a field that is written but not read back, or the
    // reverse, breaks the equality even if its key is not listed above.
    EXPECT_EQ(JsonConvert::Deserialize<UserWeaponData>(JsonConvert::Serialize(weapon)), weapon);

    const UserShieldData bare = Shield();
    const rapidjson::Document s = JsonConvert::Parse(JsonConvert::Serialize(bare));
    // This one is an ASSERT because the next line indexes the member, and RapidJSON's operator[]
    // requires the member to exist.
    ASSERT_TRUE(s.HasMember("attached_element_type"));
    EXPECT_TRUE(s["attached_element_type"].IsNull()) << "no element is written as null";
    EXPECT_TRUE(s.HasMember("element_level"));
    EXPECT_TRUE(s.HasMember("invested_crystal_count"));
    EXPECT_FALSE(s.HasMember("element_info"));
    const UserShieldData water = Shield({ElementType::Water});
    EXPECT_EQ(JsonConvert::Parse(JsonConvert::Serialize(water))["attached_element_type"].GetInt(),
              2);
    EXPECT_EQ(JsonConvert::Deserialize<UserShieldData>(JsonConvert::Serialize(water)), water);
}

TEST_F(EquipmentPiecesTest, EnhancingPaysFirstThenRaisesTheTarget) {
    UserData& user = UserData::Instance();
    UserWeaponData weapon = Weapon({ElementType::Wind});
    const std::int32_t cube = ItemUtil::CalcCubeItemId(CubeColorType::Blue);
    user.ChangeCoinCount(5000);
    GiveItems(cube, 10);
    const EnhancementInfo base = Plan(weapon, BaseTarget(kWeaponId), 4);
    EXPECT_EQ(base.RequiredResourceInfo().RequiredItemId(), cube);
    // The plan climbs from 0 to 4, so the coins are 100 + 200 + 300 + 400 = 1000. The 6 cubes
    // leave the player and are booked on the weapon as invested, which is the figure a later
    // withdrawal pays back.
    weapon.Enhance(base);
    EXPECT_EQ(user.Coin(), 5000 - 1000) << "100 x 4 x 5 / 2";
    EXPECT_EQ(Items(cube), 10 - 6);
    EXPECT_EQ(weapon.BaseLevel(), 4);
    EXPECT_EQ(weapon.InvestedCubeCount(), 6);

    GiveItems(kWindCrystal, 5);
    const EnhancementInfo wind = Plan(weapon, ElementTarget(kWeaponId, ElementType::Wind), 3);
    EXPECT_EQ(wind.RequiredResourceInfo().RequiredItemId(), kWindCrystal);
    weapon.Enhance(wind);
    // Element levels use the multiplier of 40: 40 x (1 + 2 + 3) = 240 coins, leaving 3760. The 4
    // crystals are booked under Wind and not in a sum for the whole weapon.
    EXPECT_EQ(user.Coin(), 4000 - 40 * 3 * 4 / 2);
    EXPECT_EQ(Items(kWindCrystal), 5 - 4);
    EXPECT_EQ(weapon.GetActivatedElementLevel(ElementType::Wind), 3);
    EXPECT_EQ(weapon.ElementInfo().At(ElementType::Wind).InvestedCrystalCount(), 4);
    EXPECT_EQ(weapon.BaseLevel(), 4) << "an element plan leaves the base level";

    UserShieldData shield = Shield({ElementType::Water});
    GiveItems(kWaterCrystal, 2);
    // The shield pays 40 x 3 = 120 from the coins still left, so no further coins are given here.
    // Its crystals go into one counter, with no entry per element.
    shield.Enhance(Plan(shield, ElementTarget(kShieldId, ElementType::Water), 2));
    EXPECT_EQ(shield.ElementLevel(), 2);
    EXPECT_EQ(shield.InvestedCrystalCount(), 2);
    EXPECT_EQ(shield.BaseLevel(), 0);
}

TEST_F(EquipmentPiecesTest, AnElementThatIsNotAttachedCannotBeEnhanced) {
    UserWeaponData weapon = Weapon({ElementType::Fire});
    // Coins and crystals are more than one level needs (40 coins and 1 crystal), so the refusal
    // can come from nothing but the missing attachment. The plan itself is still created: the
    // check belongs to Enhance.
    UserData::Instance().ChangeCoinCount(1000);
    GiveItems(kWaterCrystal, 3);
    const EnhancementInfo plan = Plan(weapon, ElementTarget(kWeaponId, ElementType::Water), 1);
    EXPECT_EQ(ExceptionMessage([&] { weapon.Enhance(plan); }), "不正な属性を強化しています");
    EXPECT_EQ(weapon.GetElementLevelRegardlessOfActivation(ElementType::Water), 0);
}

// A step below 1 would pay the player and lower the level: it is refused before paying.
TEST_F(EquipmentPiecesTest, AStepBelowOneIsRefusedBeforeAnythingIsPaid) {
    UserData& user = UserData::Instance();
    UserWeaponData weapon = Weapon();
    user.ChangeCoinCount(10000);
    GiveItems(ItemUtil::CalcCubeItemId(CubeColorType::Blue), 20);
    Raise(weapon, BaseTarget(kWeaponId), 5);
    const UserData before = user;
    const UserWeaponData weaponBefore = weapon;
    // Starting from level 5, a step of -5 would land exactly on 0, a level that is valid in
    // itself. It must be refused because of the step, not because of the level it leads to.
    for (const std::int64_t step : {0, -1, -5}) {
        SCOPED_TRACE(step);
        const EnhancementInfo plan = Plan(weapon, BaseTarget(kWeaponId), step);
        EXPECT_THROW(weapon.Enhance(plan), engine::ArgumentOutOfRangeException);
        EXPECT_EQ(user, before);
        EXPECT_EQ(weapon, weaponBefore);
    }
}

// Every refusal comes before the first count changes: a plan the player cannot pay for,
// or one for an element that is not attached, leaves coins, items and levels as they were.
TEST_F(EquipmentPiecesTest, ARefusedEnhancementPaysNothing) {
    UserData& user = UserData::Instance();
    const std::int32_t cube = ItemUtil::CalcCubeItemId(CubeColorType::Blue);
    struct Case {
        const char* name;
        std::int64_t coins;
        std::int64_t cubes;
        std::int64_t crystals;
        bool element;
    };
    // A base step of 3 from 0 costs 100 x 6 coins and 4 cubes; a fire step of 1 costs 40
    // coins and 1 crystal, and fire is not attached.
    for (const Case& c :
         {Case{"one coin short", 599, 4, 0, false}, Case{"one cube short", 600, 3, 0, false},
          Case{"an element that is not attached", 1000, 0, 5, true}}) {
        SCOPED_TRACE(c.name);
        UserWeaponData weapon = Weapon({ElementType::Wind});
        // The counts are set by adding the difference to the current value, which makes each case
        // independent of what the previous one left behind. The plan is then made while the player
        // can afford it.
        user.ChangeCoinCount(600 - user.Coin());
        GiveItems(cube, 4 - Items(cube));
        GiveItems(kFireCrystal, 1 - Items(kFireCrystal));
        const EnhancementInfo plan =
            c.element ? Plan(weapon, ElementTarget(kWeaponId, ElementType::Fire), 1)
                      : Plan(weapon, BaseTarget(kWeaponId), 3);
        // The holdings change after the plan was made, so the plan still carries figures that look
        // sufficient. Enhance has to test the player's counts at the moment of paying. In the
        // first case it finds 599 coins for a price of 600.
        user.ChangeCoinCount(c.coins - user.Coin());
        GiveItems(cube, c.cubes - Items(cube));
        GiveItems(kFireCrystal, c.crystals - Items(kFireCrystal));
        const UserData before = user;
        const UserWeaponData weaponBefore = weapon;
        EXPECT_THROW(weapon.Enhance(plan), engine::InvalidOperationException);
        EXPECT_EQ(user, before);
        EXPECT_EQ(weapon, weaponBefore);
    }
}

TEST_F(EquipmentPiecesTest, WithdrawingGivesBackCubesAndCrystalsButNoCoins) {
    UserData& user = UserData::Instance();
    UserWeaponData weapon = Weapon({ElementType::Fire, ElementType::Wind});
    Raise(weapon, BaseTarget(kWeaponId), 4);
    Raise(weapon, ElementTarget(kWeaponId, ElementType::Wind), 3);
    // Wind is detached with 4 crystals invested in it. The withdrawal must go by the invested
    // counts and not by the attachments, or those crystals would be lost.
    weapon.UpdateAttachedElement({ElementType::Fire});  // crystals of a detached element too
    const std::int64_t coins = user.Coin();
    const std::int32_t cube = weapon.EquipmentCubeItemId();
    weapon.Withdraw();
    EXPECT_EQ(ui.withdrawSounds, 1);
    // Raise spent all that it gave, so the player held no cubes or wind crystals before the
    // withdrawal. The 6 and 4 found here are precisely the amounts returned.
    EXPECT_EQ(Items(cube), 6);
    EXPECT_EQ(Items(kWindCrystal), 4);
    EXPECT_EQ(user.Coin(), coins);
    EXPECT_EQ(weapon.BaseLevel(), 0);
    EXPECT_EQ(weapon.InvestedCubeCount(), 0);
    for (const auto& [element, info] : weapon.ElementInfo()) {
        EXPECT_EQ(info.LevelRegardlessOfActivation(), 0);
        EXPECT_EQ(info.InvestedCrystalCount(), 0);
    }
    EXPECT_TRUE(weapon.IsAttachedElement(ElementType::Fire)) << "elements stay attached";
    EXPECT_EQ(weapon.TotalAtk(), weapon.BaseAtk());
    EXPECT_FALSE(user.ItemData().ItemCountList().Contains(kFireCrystal))
        << "an element with nothing invested changes no count";
}

TEST_F(EquipmentPiecesTest, AProtectorWithoutElementGivesItsCrystalsBackAsFire) {
    UserShieldData shield = Shield({ElementType::Dark});
    Raise(shield, ElementTarget(kShieldId, ElementType::Dark), 2);
    // The 2 crystals were paid as Dark ones, but the shield records a bare count without their
    // element. Once nothing is attached, the refund falls back to the fire crystal.
    shield.UpdateAttachedElement({});
    shield.Withdraw();
    EXPECT_EQ(Items(kFireCrystal), 2);
    EXPECT_EQ(shield.ElementLevel(), 0);

    UserShieldData untouched = Shield();
    const UserItemData items = UserData::Instance().ItemData();
    untouched.Withdraw();
    EXPECT_EQ(UserData::Instance().ItemData(), items) << "nothing invested: no count changes";
}

// Cubes and crystals are unlimited in the shipped tables, but a limit may be set later:
// a withdrawal above it is refused before anything changes, and a count of 0 is never
// tested against a limit that the player's holding already exceeds.
TEST_F(EquipmentPiecesTest, WithdrawalAtThePossessionLimit) {
    UserShieldData shield = Shield({ElementType::Water});
    Raise(shield, ElementTarget(kShieldId, ElementType::Water), 2);  // 2 crystals invested
    GiveItems(kWaterCrystal, 9);
    // This shield has the same crystal type but nothing invested, so it separates "the holding is
    // above the limit" from "this withdrawal would exceed the limit".
    UserShieldData idle(NewEquipmentData(kShieldId, 0, 1, 0, {ElementType::Water}));
    Reload([](OverlayMasterDataSource& s) {
        PatchGrowth(s);
        PatchFields(s, "master/Item.json", kWaterCrystal, R"({"limit_of_possession": 5})");
    });
    ASSERT_EQ(Items(kWaterCrystal), 9) << "held from before the limit";

    const auto check = shield.CanWithdraw();
    // The refund would bring 9 + 2 = 11 against a limit of 5. The result of CanWithdraw serves as
    // a condition and also names the item in the way. Withdraw applies the same refusal by itself,
    // before the sound and before any count changes.
    EXPECT_FALSE(check);
    EXPECT_EQ(check.BlockingItemId(), kWaterCrystal);
    const UserData before = UserData::Instance();
    const UserShieldData shieldBefore = shield;
    EXPECT_THROW(shield.Withdraw(), engine::InvalidOperationException);
    EXPECT_EQ(UserData::Instance(), before);
    EXPECT_EQ(shield, shieldBefore);
    EXPECT_EQ(ui.withdrawSounds, 0);

    EXPECT_TRUE(idle.CanWithdraw());
    EXPECT_NO_THROW(idle.Withdraw()) << "nothing invested: the limit is not asked";
    EXPECT_EQ(Items(kWaterCrystal), 9);

    // The new limit is the exact sum, so the comparison has to allow equality: 11 is accepted
    // where a strict test would refuse it.
    Reload([](OverlayMasterDataSource& s) {
        PatchGrowth(s);
        PatchFields(s, "master/Item.json", kWaterCrystal, R"({"limit_of_possession": 11})");
    });
    EXPECT_TRUE(shield.CanWithdraw()) << "9 + 2 is exactly the limit";
    shield.Withdraw();
    EXPECT_EQ(Items(kWaterCrystal), 11);
}

TEST_F(EquipmentPiecesTest, TheCubeNamesTheBlockingItemToo) {
    UserWeaponData weapon = Weapon();
    Raise(weapon, BaseTarget(kWeaponId), 3);  // 4 cubes invested
    const std::int32_t cube = weapon.EquipmentCubeItemId();
    GiveItems(cube, 7);
    Reload([cube](OverlayMasterDataSource& s) {
        PatchGrowth(s);
        PatchFields(s, "master/Item.json", cube, R"({"limit_of_possession": 10})");
    });
    // The refund of 4 on top of 7 held makes 11, one above the limit of 10. No crystals are
    // invested, so the cube is the item to be reported.
    EXPECT_EQ(weapon.CanWithdraw().BlockingItemId(), cube);
}

}  // namespace
}  // namespace quorbit::test

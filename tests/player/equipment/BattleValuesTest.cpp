// The player's battle values: total attack and defence, attack speed, the weapon's water,
// holy and dark effects, the infinite-trial bounds and the best score, each in the
// precision and rounding the game was tuned with.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "EquipmentTestSupport.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "player/BattleValues.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::test {
namespace {

constexpr std::int32_t kWeaponId = 20001;

// Each test starts from the patched tables. A test that reloads them for its own needs calls
// PatchBattleTables again, so the water percents hold there too.
class BattleValuesTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        Reload([](OverlayMasterDataSource& s) { PatchBattleTables(s); });
    }
    static void PatchBattleTables(OverlayMasterDataSource& s) {
        // Fixes the numbers the water tests are worked out from: a trigger percent between 10 and
        // 40, and a reduction that starts at 10 percent.
        PatchFields(s, "master/General.json", 1,
                    R"({"water_invocation_percent_min": 10, "water_invocation_percent_max": 40,
                        "water_def_percent_min": 10})");
    }
    // The player holds and equips a weapon with exactly these elements at that level.
    UserData& EquipWeapon(std::vector<ElementType> elements, std::int64_t level) {
        // May be called several times in one test, each call turning the same weapon id into the
        // next case. The initial pieces are added only while nothing is equipped.
        UserData& user = PlayingUser();
        auto& equipment = user.EquipmentData();
        if (equipment.CurrentEquipmentIds().empty())
            equipment.AddInitialEquipments();
        equipment.AddOrUpdateEquipment(NewEquipmentData(kWeaponId, 5, 0, 5, elements));
        equipment.ChangeEquipment(EquipmentPosition::Weapon, kWeaponId);
        auto& weapon = *equipment.GetEquipmentBase(kWeaponId);
        // Without this, Enhance would start from the level an earlier call reached, and the weapon
        // would end above the level asked for.
        weapon.Withdraw();  // back to level 0 from an earlier call
        for (const ElementType e : elements) {
            if (level == 0)
                continue;
            // Coins and items come before the plan, so the step can be paid. The item id is 30000
            // plus the element's number, so Wind, number 3, uses 30003. At level 0 the element is
            // attached but nothing is bought.
            user.ChangeCoinCount(1'000'000);
            GiveItems(30000 + static_cast<std::int32_t>(e), 100'000);
            weapon.Enhance(Plan(weapon, ElementTarget(kWeaponId, e), level));
        }
        return user;
    }
    // Compares floats by their exact bits, since EXPECT_FLOAT_EQ accepts neighbouring values and
    // would hide a change in rounding.
    static std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
};

TEST_F(BattleValuesTest, TotalAttackAndDefenceAddTheEquippedPieces) {
    UserData& user = EquipWeapon({}, 0);
    EXPECT_EQ(user.CalcCurrentTotalAtk(),
              user.BattleBaseData().Atk() + user.EquipmentData().CalcCurrentTotalAtk());
    EXPECT_EQ(user.CalcCurrentTotalDef(),
              user.BattleBaseData().Def() + user.EquipmentData().CalcCurrentTotalDef());
    // The whole equipment total equals the weapon's 5, so the other equipped pieces add no attack.
    EXPECT_EQ(user.EquipmentData().CalcCurrentTotalAtk(), 5) << "the weapon's base attack";
}

TEST_F(BattleValuesTest, AttackSpeedWithoutBonuses) {
    UserData& user = PlayingUser();
    // A missing weapon and a weapon without bonuses both give the neutral 1.0.
    EXPECT_EQ(user.BattleAttackSpeedAdjustedRate(), 1.0f) << "no weapon at all";
    user.EquipmentData().AddInitialEquipments();
    EXPECT_EQ(user.BattleAttackSpeedAdjustedRate(), 1.0f);
    // The final rate is 0.8 times the adjusted one: 0.8 here, and 1.2 where the adjusted rate is
    // 1.5.
    EXPECT_EQ(user.BattleAttackSpeedRate(), 0.8f);
}

TEST_F(BattleValuesTest, EarthAddsItsRate) {
    UserData& user = EquipWeapon({ElementType::Earth}, 10);
    const float earth = user.EquipmentData().CurrentWeapon()->CalcEarthSpeedBonusRate();
    // 0.1 + 10 x 0.01 in single precision: a tie that rounds to the float just below 0.2.
    EXPECT_EQ(Bits(earth), 0x3E4CCCCCu);
    EXPECT_FLOAT_EQ(earth, 0.2f);
    // The expected sum is made from the same float, so the rate one step below 0.2 must be carried
    // through unrounded.
    EXPECT_EQ(user.BattleAttackSpeedAdjustedRate(), 1.0f + earth);
    // An attached Earth already gives 0.1 at level 0, while a weapon without Earth gives 0. The
    // level alone therefore does not tell whether the bonus applies.
    EXPECT_EQ(EquipWeapon({ElementType::Earth}, 0)
                  .EquipmentData()
                  .CurrentWeapon()
                  ->CalcEarthSpeedBonusRate(),
              0.1f);
    EXPECT_EQ(EquipWeapon({ElementType::Fire}, 0)
                  .EquipmentData()
                  .CurrentWeapon()
                  ->CalcEarthSpeedBonusRate(),
              0.0f);
}

TEST_F(BattleValuesTest, AllEquipmentOwnedGivesHalfAgainAsFast) {
    std::vector<std::int32_t> added;
    Reload([&](OverlayMasterDataSource& s) {
        PatchBattleTables(s);
        added = PadEquipmentTable(s, 1, 1);
    });
    UserData& user = PlayingUser();
    user.EquipmentData().AddInitialEquipments();
    // Walks the reloaded table, so the possessed rate reaches exactly 1 however many rows there
    // are. That gives the full 50 percent and a rate of 1.5.
    for (const auto& [id, row] : MasterData::Instance().Equipment())
        user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(id, 0, 1, 0));
    EXPECT_EQ(user.EquipmentData().PossessedRate(), Decimal(1));
    EXPECT_EQ(user.EquipmentData().EquipmentCountAttackSpeedBonusPercent(), Decimal(50));
    EXPECT_EQ(user.BattleAttackSpeedAdjustedRate(), 1.5f);
    EXPECT_EQ(user.BattleAttackSpeedRate(), 1.2f);
}

// The bonus percent is taken as a float, times 0.01, plus 1: at two thirds of the pieces
// that is 0x3FAAAAAA, where adding 1 to the decimal percent / 100 first would give the
// next float up, 0x3FAAAAAB.
TEST_F(BattleValuesTest, AttackSpeedAtTwoThirdsOfThePieces) {
    std::vector<std::int32_t> added;
    Reload([&](OverlayMasterDataSource& s) {
        PatchBattleTables(s);
        added = PadEquipmentTable(s, 3, 2);
    });
    UserData& user = PlayingUser();
    user.EquipmentData().AddInitialEquipments();
    const std::int32_t rows = MasterData::Instance().Equipment().Count() - 4;
    std::int32_t owned = 0;
    for (const auto& [id, row] : MasterData::Instance().Equipment()) {
        // Dividing before multiplying gives two thirds exactly only when rows is a multiple of 3.
        // Pieces already held are skipped, so owned counts only the ones added here.
        if (owned == rows / 3 * 2)
            break;
        if (!user.EquipmentData().HasEquipment(id)) {
            user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(id, 0, 1, 0));
            ++owned;
        }
    }
    EXPECT_EQ(user.EquipmentData().PossessedRate().ToString(), "0.6666666666666666666666666667");
    EXPECT_EQ(Bits(user.BattleAttackSpeedAdjustedRate()), 0x3FAAAAAAu);
    // The other order of steps, worked out on purpose. Its result differs in the last bit, which
    // shows that this input can tell the two orders apart.
    const Decimal decimalForm =
        Decimal(1) + user.EquipmentData().EquipmentCountAttackSpeedBonusPercent() / Decimal(100);
    EXPECT_EQ(Bits(BattleValues::ToFloat(decimalForm)), 0x3FAAAAABu);
}

TEST_F(BattleValuesTest, TheFirstFiveWaterTriggersAreCertain) {
    UserData& user = EquipWeapon({ElementType::Water}, 0);
    ASSERT_EQ(user.WaterInvokeGuaranteedRemainCount(), 5);
    Script();
    // The first argument says whether the hit landed, the second whether the monster is immune.
    // Both cases return before the guaranteed counter is touched.
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(false, false), std::nullopt) << "a miss";
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(true, true), std::nullopt) << "immune";
    EXPECT_EQ(user.WaterInvokeGuaranteedRemainCount(), 5) << "neither uses the counter";
    for (int hit = 1; hit <= 5; ++hit) {
        // A trigger takes two draws in this order: the lot from 0 to 99, then the factor for the
        // reduction. The lot is drawn even while the trigger is certain, so the script must list
        // it.
        _script->Int(99, 0, 99).FloatEnd(false);  // even the highest lot wins at 100 %
        EXPECT_TRUE(user.CalcReducedMonsterAttackDamageByWater(true, false).has_value()) << hit;
        EXPECT_EQ(user.WaterInvokeGuaranteedRemainCount(), 5 - hit);
    }
    // A lot wins when it is below the percent, so at 10 the ten values 0 to 9 win. A lost lot
    // draws no factor, and the counter stays at 0 instead of going negative.
    _script->Int(10, 0, 99);  // now the percent is water_invocation_percent_min: 10 loses
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(true, false), std::nullopt);
    EXPECT_EQ(user.WaterInvokeGuaranteedRemainCount(), 0);
    _script->Int(9, 0, 99).FloatEnd(true);
    EXPECT_TRUE(user.CalcReducedMonsterAttackDamageByWater(true, false).has_value());
}

// Level 0 with water_def_percent_min 10: the percent product 10 x 0.01f rounds to
// 0.099999994f, so the reduction runs from 7 (at 0.8) to 11 (at 1.2), not from 8 to 12 as
// the same formula in exact arithmetic would give. The game keeps the float product.
TEST_F(BattleValuesTest, WaterAtLevelZeroReducesBySevenToEleven) {
    UserData& user = EquipWeapon({ElementType::Water}, 0);
    // With no guaranteed triggers left, the usual percent applies, so the lots scripted below
    // decide.
    user.SetWaterInvokeGuaranteedRemainCount(0);
    Script().Lot(true).FloatEnd(false);
    // 0.099999994 x 0.8 x 100 is just under 8 and the fraction is cut off, which gives 7. At 1.2
    // it is just under 12 and gives 11.
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(true, false), 7);
    _script->Lot(true).FloatEnd(true);
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(true, false), 11);
    EXPECT_EQ(BattleValues::CalcWaterReducedDamage(0, 10, 0.8f), 7);
    EXPECT_EQ(BattleValues::CalcWaterReducedDamage(0, 10, 1.2f), 11);
    EXPECT_EQ(BattleValues::CalcWaterReducedDamage(0, 10, 1.0f), 9);
    // 50 x 0.01f rounds to exactly 0.5, so nothing is lost here, unlike with 10.
    EXPECT_EQ(BattleValues::CalcWaterReducedDamage(0, 50, 1.0f), 50);
}

TEST_F(BattleValuesTest, WaterPercentAndReductionGrowWithTheLevel) {
    struct Case {
        std::int64_t level;
        std::int32_t percent;
        std::int64_t reductionAtOne;
    };
    // atan2(20, 100) = 0.1974: 0.1974 x 100 / 1.6 + 10 = 22.3; (0.1974 / 0.8 + 0.1) x 100 = 34.6.
    for (const Case c :
         {Case{0, 10, 9}, Case{20, 22, 34}, Case{100, 40, 108}, Case{10000, 40, 205}}) {
        SCOPED_TRACE(c.level);
        // At level 100 the angle is 0.785, which would give 59 percent, so the maximum of 40
        // applies. The reduction has no such cap: it is 108 there and 205 at level 10000, where
        // the angle nears its own limit of pi / 2.
        EXPECT_EQ(BattleValues::CalcWaterInvocationPercent(c.level, 10, 40), c.percent);
        EXPECT_EQ(BattleValues::CalcWaterReducedDamage(c.level, 10, 1.0f), c.reductionAtOne);
    }
    UserData& user = EquipWeapon({ElementType::Water}, 20);
    user.SetWaterInvokeGuaranteedRemainCount(0);
    // Level 20 gives 22 percent, so a lot of 21 is the highest that wins and 22 the lowest that
    // loses.
    Script().Int(21, 0, 99).FloatEnd(false);
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(true, false),
              BattleValues::CalcWaterReducedDamage(20, 10, 0.8f))
        << "21 wins against 22 %";
    _script->Int(22, 0, 99);
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(true, false), std::nullopt);
}

TEST_F(BattleValuesTest, HolyHealsUpToTenAndAHalfPerLevel) {
    struct Case {
        std::int64_t level;
        std::int32_t limit;
    };
    // The limit is 10 + 1.5 x level with the fraction cut off: 11.5 gives 11 and 14.5 gives 14.
    for (const Case c : {Case{0, 10}, Case{1, 11}, Case{3, 14}, Case{10, 25}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(BattleValues::CalcHolyRecoverLimit(c.level), c.limit);
        UserData& user = EquipWeapon({ElementType::Holy}, c.level);
        // The healed amount is the draw itself, from 1 up to and including the limit. Both ends
        // are scripted, in the order the two calls use them.
        Script().Int(c.limit, 1, c.limit).Int(1, 1, c.limit);
        EXPECT_EQ(user.CalcHolyRecoverValue(true, false), c.limit);
        EXPECT_EQ(user.CalcHolyRecoverValue(true, false), 1);
    }
    UserData& user = EquipWeapon({ElementType::Holy}, 3);
    Script();
    EXPECT_EQ(user.CalcHolyRecoverValue(false, false), std::nullopt) << "a miss";
    EXPECT_EQ(user.CalcHolyRecoverValue(true, true), std::nullopt) << "immune";
    EXPECT_EQ(EquipWeapon({ElementType::Fire}, 0).CalcHolyRecoverValue(true, false), std::nullopt);
}

TEST_F(BattleValuesTest, DarkRaisesTheDropPercent) {
    struct Case {
        std::int64_t level;
        std::int32_t percent, raised;
    };
    // Halves go to even: 1.5 x 3 = 4.5 gives 4, then + 1.
    for (const Case c : {Case{50, 3, 5}, Case{50, 10, 16}, Case{50, 0, 1}, Case{100, 99, 100},
                         Case{0, 7, 8}, Case{150, 1, 3}, Case{50, 100, 100}}) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.percent));
        EXPECT_EQ(BattleValues::CalcDarkItemDropPercent(c.level, c.percent), c.raised);
    }
    UserData& dark = EquipWeapon({ElementType::Dark}, 50);
    EXPECT_EQ(dark.CalcMonsterItemDropPercent(10), 16);
    // Without Dark the percent passes through unchanged, without the + 1 that Dark adds at level
    // 0.
    EXPECT_EQ(EquipWeapon({ElementType::Fire}, 0).CalcMonsterItemDropPercent(10), 10);
}

// A player with no weapon equipped (a state from before the first-run set-up): the
// weapon's elements are all absent instead of a missing piece being read.
TEST_F(BattleValuesTest, NoWeaponMeansNoElement) {
    UserData& user = PlayingUser();
    ASSERT_EQ(user.EquipmentData().CurrentWeapon(), nullptr);
    Script();
    EXPECT_EQ(user.CalcReducedMonsterAttackDamageByWater(true, false), std::nullopt);
    EXPECT_EQ(user.CalcHolyRecoverValue(true, false), std::nullopt);
    EXPECT_EQ(user.CalcMonsterItemDropPercent(10), 10);
    EXPECT_EQ(user.BattleAttackSpeedAdjustedRate(), 1.0f);
    EXPECT_EQ(user.WaterInvokeGuaranteedRemainCount(), 5);
}

TEST_F(BattleValuesTest, InfiniteTrialBounds) {
    // Read before the reload, because the stage to patch is found by its present wave count and
    // not by a fixed id. The assertion after the reload confirms that the patched row is the one
    // that counts.
    const std::int32_t waves = SettingDataUtil::GetInfiniteTrialWaveCount();
    Reload([&](OverlayMasterDataSource& s) {
        PatchBattleTables(s);
        for (const auto& [id, row] : MasterData::Instance().Stage()) {
            if (id >= 3000 && id < 4000 && row.wave_count == waves) {
                PatchFields(s, "master/Stage.json", id, R"({"wave_count": 10})");
                break;
            }
        }
    });
    ASSERT_EQ(SettingDataUtil::GetInfiniteTrialWaveCount(), 10);
    struct Case {
        std::int32_t score, round, point;
    };
    UserData& user = PlayingUser();
    // With 10 waves a round, the round is (score - 1) / 10 + 1 and the point is that round's first
    // wave: 25 gives round 3 and point 21. Score 30 still belongs to round 3, 31 opens round 4,
    // and score 0 counts as round 1.
    for (const Case c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{10, 1, 1}, Case{11, 2, 11},
                         Case{25, 3, 21}, Case{30, 3, 21}, Case{31, 4, 31}}) {
        SCOPED_TRACE(c.score);
        user.SetInfiniteTrialScore(c.score);
        EXPECT_EQ(user.ResumableInfiniteTrialRoundMax(), c.round);
        EXPECT_EQ(user.ResumableInfiniteTrialPointMax(), c.point);
    }
}

TEST_F(BattleValuesTest, TheBestScoreIsWrittenOnlyWhenItImproves) {
    UserData& user = PlayingUser();
    user.SaveInfiniteTrialHighScore(12);
    const std::string saved = SavedText();
    EXPECT_NE(saved, "");
    Advance(5);  // a later save would record more playing time
    user.SaveInfiniteTrialHighScore(12);
    // Neither an equal nor a lower score may write, so the saved text is compared only after both
    // calls.
    user.SaveInfiniteTrialHighScore(3);
    EXPECT_EQ(SavedText(), saved);
    EXPECT_EQ(user.InfiniteTrialScore(), 12);
    user.SaveInfiniteTrialHighScore(13);
    EXPECT_NE(SavedText(), saved);
}

TEST_F(BattleValuesTest, SwitchesFlip) {
    UserData& user = PlayingUser();
    EXPECT_TRUE(user.IsRareBossAppearable());
    user.ToggleIsRareBossAppearable();
    EXPECT_FALSE(user.IsRareBossAppearable());
    user.ToggleIsAutoModeOn();
    // One toggle leaves auto mode off, so it was on at the start.
    EXPECT_FALSE(user.IsAutoModeOn());
}

TEST_F(BattleValuesTest, ClearingNoNewEquipmentWritesNothing) {
    UserData& user = PlayingUser();
    user.ClearUnconfirmedEquipmentIdList();
    // An empty text means that nothing has been saved so far, neither by setting up the player nor
    // by clearing an empty list.
    EXPECT_EQ(SavedText(), "");
    user.AddUnconfirmedEquipmentId(kWeaponId);
    user.ClearUnconfirmedEquipmentIdList();
    EXPECT_NE(SavedText(), "");
    EXPECT_TRUE(user.UnconfirmedEquipmentIdList().empty());
}

}  // namespace
}  // namespace quorbit::test

// The battle's formulas: the damage curve and its spread, the floor against tiny damage,
// fire, the protectors' resistance, the monsters' growth by round, the extra-prize and
// rare-boss percents and the coins a lost battle takes, with the worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleScene::BattleLogicUtil;

// Pins the battle's arithmetic by calling the static functions of BattleLogicUtil with hand-worked
// numbers, mostly as tables of cases in which a scoped trace names the failing row. Chance is
// tested in two ways: long unscripted loops check the range and spread of a draw, while values
// queued on the inherited random object fix a single draw and the range it is expected to ask for.
// Growth, hit and fire tests also read the player and the loaded General settings, so their
// expected values are built from those settings instead of being fixed. Queued draws are used up
// in order, so a script has to be set just before the call that consumes it.
class BattleLogicUtilTest : public BattleTest {};

// The four factors fit 1 - atan(defence / 200) / 1.6. At defence 200, atan(1) is 0.7854, and
// 0.7854 / 1.6 = 0.4909 leaves 0.5091.
TEST_F(BattleLogicUtilTest, DamageFactorFallsWithDefence) {
    const struct {
        std::int64_t defence;
        double factor;
    } cases[] = {{0, 1.0}, {100, 0.7102}, {200, 0.5091}, {1000, 0.1416}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defence);
        // The tolerance is half a unit of the fourth decimal, the precision to which the table is
        // written.
        EXPECT_NEAR(BattleLogicUtil::CalcDamageFactor(c.defence), c.factor, 5e-5);
    }
    // It approaches 1 - (pi / 2) / 1.6 and never reaches 0.
    const double limit = 1.0 - std::acos(0.0) / 1.6;
    EXPECT_NEAR(limit, 0.0183, 5e-5);
    // At this defence the arctangent has rounded to pi / 2 or next to it, so the factor can equal
    // the limit or sit a rounding step beside it. The strict comparison needs the small slack.
    EXPECT_GT(BattleLogicUtil::CalcDamageFactor(INT64_MAX), limit - 1e-12);
    EXPECT_GT(BattleLogicUtil::CalcDamageFactor(INT64_MAX), 0.0);
}

TEST_F(BattleLogicUtilTest, AttackOfAHundredAgainstNoDefenceDeals85To114) {
    // The spread's ends are single-precision numbers: 0.85f is a little above 0.85 and
    // 1.15f a little below 1.15.
    EXPECT_EQ(BattleLogicUtil::CalcDamage(100, 0, 0.85f), 85);
    // 100 x 1.15f is about 114.999998, which is cut to 114. A product rounded to single precision
    // would become 115 and break the upper end of the range.
    EXPECT_EQ(BattleLogicUtil::CalcDamage(100, 0, 1.15f), 114);
    EXPECT_EQ(BattleLogicUtil::CalcDamage(100, 0, 1.0f), 100);
    // The factor 0.7102 gives 71.02, and the fraction is dropped.
    EXPECT_EQ(BattleLogicUtil::CalcDamage(100, 100, 1.0f), 71);
    // Zero stays zero here: the lift to at least 1 belongs to ReCalcToPreventTooLowDamage, not to
    // this formula.
    EXPECT_EQ(BattleLogicUtil::CalcDamage(0, 0, 1.0f), 0);
    EXPECT_EQ(BattleLogicUtil::CalcDamage(-100, 0, 1.0f), 0) << "never below 0";

    std::set<std::int64_t> seen;
    for (int i = 0; i < 100000; ++i) {
        // Without the third argument the function draws the spread itself, so this loop tests the
        // draw as well as the formula.
        const std::int64_t damage = BattleLogicUtil::CalcDamage(100, 0);
        ASSERT_GE(damage, 85);
        ASSERT_LE(damage, 114);
        seen.insert(damage);
    }
    // 85 to 114 is 30 whole numbers. With 100000 draws, each would come up about 3333 times if
    // evenly spread, so a missing value points to a wrong range and not to bad luck.
    EXPECT_EQ(seen.size(), 30u) << "every value from 85 to 114 comes up";
}

TEST_F(BattleLogicUtilTest, DamageOfFourOrLessIsRedrawnFromOneToFour) {
    // The redraw replaces the computed damage instead of raising it: a computed 4 can come out as
    // 1, and a computed 0 as 4.
    for (const std::int64_t computed : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(computed);
        std::set<std::int64_t> seen;
        // With four equally likely results, the chance that 400 draws miss one of them is
        // negligible.
        for (int i = 0; i < 400; ++i) {
            const std::int64_t damage = BattleLogicUtil::ReCalcToPreventTooLowDamage(computed);
            ASSERT_GE(damage, 1);
            ASSERT_LE(damage, 4);
            seen.insert(damage);
        }
        EXPECT_EQ(seen.size(), 4u);
    }
    // 5 is the first value past the threshold and comes back unchanged.
    EXPECT_EQ(BattleLogicUtil::ReCalcToPreventTooLowDamage(5), 5);
    random->Int(3, 1, 4);
    EXPECT_EQ(BattleLogicUtil::ReCalcToPreventTooLowDamage(0), 3) << "one draw of 1..4";
}

// The level is added to the minimum percent as whole points before multiplying, and the result is
// cut: 33 x (150 + 7) = 5181, times 0.01 is 51.81, so 51. The last row uses 2^24 + 1, the first
// whole number a float cannot hold, so exact integer arithmetic would give 16777217 and fail.
TEST_F(BattleLogicUtilTest, FireAttackIsASinglePrecisionShareOfTheTotalAttack) {
    const struct {
        std::int64_t attack;
        std::int32_t percentMin;
        std::int64_t level;
        std::int64_t expected;
    } cases[] = {
        {100, 150, 0, 150},            // 15000 x 0.01
        {100, 150, 10, 160},           // 16000 x 0.01
        {33, 150, 7, 51},              // 5181 x 0.01 = 51.81
        {16777217, 100, 0, 16777216},  // the product rounds to a float first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attack);
        EXPECT_EQ(BattleLogicUtil::CalcFireAttack(c.attack, c.percentMin, c.level), c.expected);
    }
}

// The part that remains is what gets cut, not the part taken away: 33 x 0.93 = 30.69 gives 30,
// whereas subtracting a cut share of 2 would leave 31. A rate above 1 stops at 0 instead of
// turning the damage negative.
TEST_F(BattleLogicUtilTest, ProtectorResistanceTakesItsShareInSinglePrecision) {
    const struct {
        float rate;
        std::int64_t damage;
        std::int64_t expected;
    } cases[] = {
        {0.0f, 100, 100}, {0.05f, 100, 95}, {0.07f, 33, 30}, {1.0f, 100, 0}, {1.5f, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(BattleLogicUtil::ReduceDamageByResistanceRate(c.rate, c.damage), c.expected);
    }
}

TEST_F(BattleLogicUtilTest, MonstersGrowByRoundInTheInfiniteTrial) {
    UserData& user = Player();
    const GeneralSettingData& g = MasterData::Instance().General();
    MonsterSettingData monster;
    monster.hp_max = 100;
    monster.atk = 10;
    monster.def = 5;
    monster.exp = 20;
    monster.exp_max = 25;
    monster.coin = 7;
    monster.coin_max = 1000;

    // An absent round means the battle is outside the infinite trial. Round 0 is inside it but
    // adds no growth yet, so both give the plain column.
    EXPECT_EQ(BattleLogicUtil::CalcMonsterHpMax(monster, g, std::nullopt), 100);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterAtk(monster, g, 0), 10);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterHpMax(monster, g, 3),
              100 + 3 * g.infinite_trial_monster_hp_growth_per_round);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterAtk(monster, g, 2),
              10 + 2 * g.infinite_trial_monster_atk_growth_per_round);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterDef(monster, g, 2),
              5 + 2 * g.infinite_trial_monster_def_growth_per_round);
    // Growth beyond 32 bits is exact.
    EXPECT_EQ(BattleLogicUtil::CalcMonsterHpMax(monster, g, INT32_MAX),
              100 + std::int64_t{INT32_MAX} * g.infinite_trial_monster_hp_growth_per_round);

    // Outside the infinite trial the columns, even above their caps.
    monster.exp = 80;
    EXPECT_EQ(BattleLogicUtil::CalcMonsterExp(user, monster, g, std::nullopt), 80);
    // Round 0: min(exp_max + owned item 50002, exp).
    EXPECT_EQ(BattleLogicUtil::CalcMonsterExp(user, monster, g, 0), 25);
    // The owned count is added to the cap, not to the gain: min(25 + 30, 80) = 55.
    user.ItemData().ChangeCount(50002, 30);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterExp(user, monster, g, 0), 55);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterCoin(user, monster, g, 0), 7);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterCoin(user, monster, g, 4),
              7 + 4 * g.infinite_trial_monster_coin_growth_per_round);
    // From here the cap decides, first at 10 and then at 10 + 2 = 12. Both expectations need the
    // General coin growth to be at least 2 a round, because 7 + 4 x 1 = 11 would not reach 12.
    monster.coin_max = 10;
    EXPECT_EQ(BattleLogicUtil::CalcMonsterCoin(user, monster, g, 4), 10);
    user.ItemData().ChangeCount(50001, 2);
    EXPECT_EQ(BattleLogicUtil::CalcMonsterCoin(user, monster, g, 4), 12);
}

// A percent exists when both points are known and current is at least 10 above resumed. Its size
// then comes from current alone: the rows fit current / 40 up to 5 for a loss and current / 20 up
// to 10 for an escape, both cut to whole numbers. So 199 gives 4 and 9, and 200 gives 5 and 10.
TEST_F(BattleLogicUtilTest, ExtraPrizePercents) {
    const struct {
        std::optional<std::int32_t> current;
        std::optional<std::int32_t> resumed;
        std::optional<std::int32_t> lose;
        std::optional<std::int32_t> escape;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},  // not the infinite trial
        {40, std::nullopt, std::nullopt, std::nullopt},
        {40, 31, std::nullopt, std::nullopt},  // 9 points of progress
        {40, 30, 1, 2},
        {199, 1, 4, 9},
        {200, 1, 5, 10},
        {100000, 1, 5, 10},
        {12, 1, 0, 0},  // a draw of 0 % is made and never wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current.value_or(-1));
        EXPECT_EQ(BattleLogicUtil::ExtraEquipmentPercentWhenLose(c.current, c.resumed), c.lose);
        EXPECT_EQ(BattleLogicUtil::ExtraEquipmentPercentWhenEscape(c.current, c.resumed), c.escape);
    }
    // No draw is made without a percent; with one, exactly one.
    EXPECT_FALSE(BattleLogicUtil::DrawLotForExtraEquipmentWhenEscape(40, 31));
    random->Lot(true);
    EXPECT_TRUE(BattleLogicUtil::DrawLotForExtraEquipmentWhenEscape(40, 30));
    // An emptied script proves that the draw was really made and that the win did not come from a
    // shortcut.
    EXPECT_TRUE(random->IsScriptDone());
    // A draw from 0 to 99 wins when it is below the percent, so at 2 % the winning draws are 0 and
    // 1.
    random->Int(2, 0, 99);
    EXPECT_FALSE(BattleLogicUtil::DrawLotForExtraEquipmentWhenEscape(40, 30)) << "2 is not below 2";
}

// The rows fit best / 10 for a Normal stage and best / 50 for a Bug stage, held between 1 and 50.
// A best of 100 therefore gives 10 or 2, and a negative best still gives 1.
TEST_F(BattleLogicUtilTest, RareBossPercentGrowsWithTheBestInfiniteTrialPoint) {
    const struct {
        std::int32_t best;
        StageType type;
        std::int32_t expected;
    } cases[] = {
        {0, StageType::Normal, 1},    {100, StageType::Normal, 10},  {250, StageType::Normal, 25},
        {500, StageType::Normal, 50}, {9999, StageType::Normal, 50}, {100, StageType::Bug, 2},
        {500, StageType::Bug, 10},    {2500, StageType::Bug, 50},    {-20, StageType::Normal, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        EXPECT_EQ(BattleLogicUtil::CalcRareBossPercent(c.best, c.type), c.expected);
    }
}

// The percent may exceed 100: level 100 at 500 % costs 500 coins, or all 300 when no more are
// owned. In the last row level x percent is far beyond 32 bits, so the product has to be taken in
// 64.
TEST_F(BattleLogicUtilTest, LostCoinsAreTheLevelTimesThePercentOnce) {
    // The percent is applied once: min(coins, trunc(level x percent / 100)).
    const struct {
        std::int64_t coins;
        std::int64_t level;
        std::int32_t percent;
        std::int64_t expected;
    } cases[] = {
        {1000, 25, 10, 2},
        {1000, 9, 10, 0},
        {1000, 100, 500, 500},
        {300, 100, 500, 300},
        {0, 100, 10, 0},
        {1000, 1, 0, 0},
        {INT64_MAX, INT32_MAX, 100, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " x " + std::to_string(c.percent));
        EXPECT_EQ(BattleLogicUtil::CalcLostCoinWhenLose(c.coins, c.level, c.percent), c.expected);
    }
}

TEST_F(BattleLogicUtilTest, HitPercentsFollowTheAgilities) {
    UserData& user = Player();
    MonsterSettingData monster;
    monster.agi = 12;
    SetWeapon(12, {});
    SetShieldAgi(0);
    // The player's percent is the weapon's agility minus the monster's: 12 - 12 = 0 never hits,
    // and 112 - 12 = 100 never misses.
    EXPECT_EQ(BattleLogicUtil::CalcPlayerHitPercent(user, monster), 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(BattleLogicUtil::DecideIsPlayerAttackHit(user, monster));
    SetWeapon(112, {});
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(BattleLogicUtil::DecideIsPlayerAttackHit(user, monster));

    // The shield's agility is capped at shield_agi_max; at the cap a monster of agility
    // cap - 100 never hits.
    const std::int32_t shieldMax = MasterData::Instance().General().shield_agi_max;
    SetShieldAgi(shieldMax + 50);
    monster.agi = shieldMax - 100;
    // The monster's percent is its agility minus the capped shield agility plus 100. Here that is
    // (shieldMax - 100) - shieldMax + 100 = 0.
    EXPECT_EQ(BattleLogicUtil::CalcMonsterHitPercent(user, monster), 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(BattleLogicUtil::DecideIsMonsterAttackHit(user, monster));

    // Before the initial tutorial is finished the player always hits, without a draw.
    SetWeapon(0, {});
    user.SetHasFinishedInitialTutorial(false);
    // One queued outcome serves both strikes: the player's must leave it in the queue, and the
    // monster's then finds it there.
    random->Lot(false);
    EXPECT_TRUE(BattleLogicUtil::DecideIsPlayerAttackHit(user, monster));
    EXPECT_EQ(random->Remaining(), 1u) << "nothing was drawn";
    EXPECT_FALSE(BattleLogicUtil::DecideIsMonsterAttackHit(user, monster))
        << "the monster's strike still draws";
}

TEST_F(BattleLogicUtilTest, FireIsCertainForTheFirstFiveTriggersThenDrawn) {
    UserData& user = Player();
    // A fire attack well above the low-damage threshold, so no redraw hides it.
    user.BattleBaseData().SetAtk(200);
    const GeneralSettingData& g = MasterData::Instance().General();
    MonsterSettingData monster;
    monster.def = 0;
    SetWeapon(50, {{ElementType::Fire, 10}});
    ASSERT_EQ(user.FireInvokeGuaranteedRemainCount(), 5);

    // A miss or an immune monster does not count the guarantee down.
    EXPECT_FALSE(BattleLogicUtil::CalcFireDamage(user, false, monster, g, std::nullopt));
    // An immune monster stops the fire even though the strike hit and the guarantee is still
    // running.
    monster.antibody = 1;
    EXPECT_FALSE(BattleLogicUtil::CalcFireDamage(user, true, monster, g, std::nullopt));
    EXPECT_EQ(user.FireInvokeGuaranteedRemainCount(), 5);
    monster.antibody = 0;

    for (int i = 0; i < 5; ++i) {
        // Each trigger is given a won lot and then a spread of 1.0, in that order. With defence 0
        // and that spread, the damage equals the bare fire attack.
        random->Lot(true).Float(1.0f, 0.85f, 1.15f);
        const auto fire = BattleLogicUtil::CalcFireDamage(user, true, monster, g, std::nullopt);
        ASSERT_TRUE(fire);
        EXPECT_EQ(*fire, BattleLogicUtil::CalcFireAttack(user.CalcCurrentTotalAtk(),
                                                         g.fire_atk_percent_min, 10));
    }
    EXPECT_EQ(user.FireInvokeGuaranteedRemainCount(), 0);
    // The sixth draws the fire percent: at level 10, trunc(6.23 + min) capped by max.
    const std::int32_t percent =
        std::min(static_cast<std::int32_t>(6.23 + g.fire_invocation_percent_min),
                 g.fire_invocation_percent_max);
    // A draw equal to the percent loses, and one below it wins. The spread is queued for the
    // winning case alone, as a lost lot deals no fire damage.
    random->Int(percent, 0, 99);
    EXPECT_FALSE(BattleLogicUtil::CalcFireDamage(user, true, monster, g, std::nullopt));
    random->Int(percent - 1, 0, 99).Float(1.0f, 0.85f, 1.15f);
    EXPECT_TRUE(BattleLogicUtil::CalcFireDamage(user, true, monster, g, std::nullopt));
    // A trigger after the guarantee has run out leaves the count at 0 instead of taking it below.
    EXPECT_EQ(user.FireInvokeGuaranteedRemainCount(), 0);
}

TEST_F(BattleLogicUtilTest, AMonsterWithoutElementIgnoresTheProtectors) {
    const UserData& user = Player();
    MonsterSettingData monster;
    // Type 0 stands for no element, which comes back as an empty optional, and the damage of 57
    // then passes through unreduced.
    monster.attack_element_type = 0;
    EXPECT_FALSE(BattleLogicUtil::GetMonsterElementType(monster));
    EXPECT_EQ(BattleLogicUtil::RecalcMonsterAttackDamageByProtectorElement(user, monster, 57), 57);
    monster.attack_element_type = 4;
    EXPECT_EQ(BattleLogicUtil::GetMonsterElementType(monster), ElementType::Holy);
}

// The screen divides its move lengths by the attack speed rate; a rate that is not above
// 0 would make a move without end, so it is refused naming the rate.
TEST(BattleMoveLengths, ARateNotAbove0IsRefusedAndAnEmptyBarShows0) {
    // A rate below 1 lengthens the move: 0.167 / 0.8 = 0.20875 seconds.
    EXPECT_FLOAT_EQ(BattleScene::BattleLogicUtil::DivideDurationByAttackSpeedRate(0.167f, 0.8f),
                    0.20875f);
    // NaN and infinity need care of their own: NaN is false in every ordering comparison, so a
    // test for "rate <= 0" would let it through, and infinity is above 0 but would shrink the move
    // to nothing.
    for (const float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
        try {
            BattleScene::BattleLogicUtil::DivideDurationByAttackSpeedRate(0.167f, rate);
            // Reached when the call returns normally; without it a rate that was accepted would
            // pass unnoticed.
            ADD_FAILURE() << rate;
        } catch (const engine::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("r="), std::string::npos) << e.what();
        }
    }
    // A maximum of 0 or less gives an empty bar instead of a division, and HP outside 0 to the
    // maximum is held to the ends: 150 of 100 fills 1, and -1 of 10 fills 0.
    const struct {
        std::int64_t hp, max;
        float fill;
    } bars[] = {{50, 100, 0.5f}, {0, 0, 0}, {5, 0, 0}, {5, -3, 0}, {150, 100, 1}, {-1, 10, 0}};
    for (const auto& b : bars)
        EXPECT_FLOAT_EQ(BattleScene::BattleLogicUtil::CalcHpFillAmount(b.hp, b.max), b.fill)
            << b.hp << "/" << b.max;
}

}  // namespace
}  // namespace quorbit::test

// One exchange of strikes with chosen draws: both hit draws together and again while
// both miss, the player's strike with fire, the holy heal, the monster's strike less the
// water reduction, the record the screen receives and the HP bounds.
#include <gtest/gtest.h>

#include "player/UserData.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleScene::BattleLogicUtil;
using BattleScene::BattleSound;
using BattleScene::PlayerState;

constexpr std::int32_t kStage = 1902;
constexpr std::int32_t kMob = 1902001;

class UnitModelTest : public BattleTest {
protected:
    // A mob that both sides hit half of the time: the weapon's agility is 50 above the
    // mob's, and the mob's is 50 below a shield of agility 0.
    void Start(MonsterRow mob = {}) {
        mob.id = kMob;
        mob.waves = {0, 1, 2};
        MonsterRow boss;
        boss.id = kStage * 1000 + 2;
        boss.type = MonsterType::Boss;
        boss.waves = {2};
        // The element columns these exchanges were worked out with.
        LoadWith({StageRow{.id = kStage}}, {mob, boss}, [](OverlayMasterDataSource& source) {
            const std::int32_t general = FirstRowId(source, "master/General.json");
            SetColumn(source, "master/General.json", general, "fire_atk_percent_min", "150");
            SetColumn(source, "master/General.json", general, "water_def_percent_min", "50");
        });
        Player();
        SetWeapon(mob.agi + 50, elements);
        SetShieldAgi(0);
        PrepareBattle(kStage);
        BeginBattle();
        FinishAppearing();
    }
    static MonsterRow Mob() {
        MonsterRow row;
        row.hpMax = 100000;
        row.atk = 30;
        row.def = 0;
        row.agi = -50;
        return row;
    }
    const BattleScene::AttackResultData& Exchange() {
        PressAndExchange();
        EXPECT_TRUE(random->IsScriptDone()) << random->Remaining() << " scripted draws left";
        return log->attacks.back();
    }
    std::int64_t PlayerAttack() { return Player().CalcCurrentTotalAtk(); }
    // The monster's damage with a spread of 1, before the low-damage rule.
    std::int64_t MonsterDamage(std::int64_t atk) {
        return BattleLogicUtil::CalcDamage(atk, Player().CalcCurrentTotalDef(), 1.0f);
    }

    std::vector<std::pair<ElementType, std::int64_t>> elements;
};

TEST_F(UnitModelTest, ThePlayerHitsAndTheMonsterMisses) {
    Start(Mob());
    random->Lot(true).Lot(false).Float(1.0f, 0.85f, 1.15f);
    const std::size_t mark = log->trace.size();
    const auto& r = Exchange();
    EXPECT_EQ(r.PlayerAttackResultData.BaseDamage, PlayerAttack());
    EXPECT_FALSE(r.PlayerAttackResultData.FireDamage);
    EXPECT_FALSE(r.PlayerAttackResultData.IsCriticalAttack);
    EXPECT_FALSE(r.PlayerHolyRecoveredValue);
    EXPECT_EQ(r.MonsterAttackResultData.MonsterId, kMob);
    EXPECT_FALSE(r.MonsterAttackResultData.BaseDamage);
    EXPECT_EQ(r.MonsterAttackResultData.FinalDamage, 0);
    EXPECT_FALSE(r.MonsterAttackResultData.ReducedDamageByWater);
    EXPECT_EQ(r.AfterMonsterHp, 100000 - PlayerAttack());
    EXPECT_EQ(r.MonsterHpMax, 100000);
    EXPECT_EQ(r.BeforePlayerHp, r.AfterPlayerHp);
    EXPECT_TRUE(r.IsPlayerAlive);
    EXPECT_TRUE(r.IsMonsterAlive);
    EXPECT_EQ(std::vector<std::string>(log->trace.begin() + static_cast<std::ptrdiff_t>(mark),
                                       log->trace.end()),
              (std::vector<std::string>{"state MovingToAttack", "state Attacking", "attack",
                                        "state MovingToWait"}))
        << "the record comes before the state model's decision";
    EXPECT_EQ(environment.SoundCount(BattleSound::PlayerAttackHit), 1);
}

TEST_F(UnitModelTest, ThePlayerMissesAndTheMonsterHits) {
    Start(Mob());
    random->Lot(false).Lot(true).Float(1.0f, 0.85f, 1.15f);
    const auto& r = Exchange();
    EXPECT_FALSE(r.PlayerAttackResultData.BaseDamage);
    EXPECT_FALSE(r.PlayerAttackResultData.FireDamage);
    EXPECT_FALSE(r.PlayerHolyRecoveredValue);
    const std::int64_t damage = MonsterDamage(30);
    ASSERT_GT(damage, 4);
    EXPECT_EQ(r.MonsterAttackResultData.BaseDamage, damage);
    EXPECT_EQ(r.MonsterAttackResultData.FinalDamage, damage);
    EXPECT_EQ(r.AfterPlayerHp, r.BeforePlayerHp - damage);
    EXPECT_EQ(r.AfterMonsterHp, 100000);
    EXPECT_EQ(environment.SoundCount(BattleSound::PlayerAttackMiss), 1);
}

TEST_F(UnitModelTest, BothDrawsAreMadeAgainWhileBothMiss) {
    Start(Mob());
    random->Lot(false).Lot(false).Lot(false).Lot(false).Lot(true).Lot(false).Float(1.0f, 0.85f,
                                                                                   1.15f);
    const auto& r = Exchange();
    EXPECT_EQ(r.PlayerAttackResultData.BaseDamage, PlayerAttack());
    EXPECT_FALSE(r.MonsterAttackResultData.BaseDamage);
}

TEST_F(UnitModelTest, ARunOfMissesLongerThanTheRedrawLimitEndsTheExchangeWithAnError) {
    // The validator keeps every monster able to hit; the limit still keeps a run of
    // misses from hanging the battle (here scripted: both sides miss 51 times).
    Start(Mob());
    battle->GetUnitModel().SetHitRedrawLimit(50);
    for (int i = 0; i < 51; ++i)
        random->Lot(false).Lot(false);
    const std::string message = ExceptionMessage([&] { PressAndExchange(); });
    EXPECT_NE(message.find("Neither side hit in 50 draws against monster 1902001"),
              std::string::npos)
        << message;
}

TEST_F(UnitModelTest, AKillIsStillAnsweredByTheMonstersStrike) {
    MonsterRow mob = Mob();
    mob.hpMax = 1;
    Start(mob);
    random->Lot(true).Lot(true).Float(1.0f, 0.85f, 1.15f).Float(1.0f, 0.85f, 1.15f);
    const auto& r = Exchange();
    EXPECT_FALSE(r.IsMonsterAlive);
    EXPECT_EQ(r.AfterMonsterHp, 0);
    EXPECT_EQ(r.MonsterAttackResultData.FinalDamage, MonsterDamage(30));
    EXPECT_EQ(r.AfterPlayerHp, r.BeforePlayerHp - MonsterDamage(30));
    EXPECT_EQ(environment.SoundCount(BattleSound::PlayerAttackHit), 0)
        << "the kill's sound replaces the strike's";
    EXPECT_EQ(battle->GetStateModel().CurrentPlayerState(),
              PlayerState::WaitingMonsterDefeatedAnimation);
}

TEST_F(UnitModelTest, FireAddsItsOwnStrike) {
    elements = {{ElementType::Fire, 10}};
    Start(Mob());
    // Player hit, monster miss, the base spread, the fire lot (certain for the first five
    // triggers, still drawn), the fire spread.
    random->Lot(true).Lot(false).Float(1.0f, 0.85f, 1.15f).Lot(true).Float(1.0f, 0.85f, 1.15f);
    const auto& r = Exchange();
    const std::int64_t fire = BattleLogicUtil::CalcFireAttack(
        PlayerAttack(), MasterData::Instance().General().fire_atk_percent_min, 10);
    EXPECT_EQ(r.PlayerAttackResultData.FireDamage, fire);
    EXPECT_EQ(r.AfterMonsterHp, 100000 - PlayerAttack() - fire);
    EXPECT_EQ(Player().FireInvokeGuaranteedRemainCount(), 4);
}

TEST_F(UnitModelTest, AHolyHealAtFullHpIsDrawnButChangesNothing) {
    elements = {{ElementType::Holy, 0}};
    Start(Mob());
    // Player hit, monster miss, the base spread, the heal of 1..10.
    random->Lot(true).Lot(false).Float(1.0f, 0.85f, 1.15f).Int(7, 1, 10);
    const auto& r = Exchange();
    EXPECT_EQ(r.PlayerHolyRecoveredValue, 7);
    EXPECT_EQ(r.AfterPlayerHp, Player().BattleBaseData().HpMax());
    EXPECT_EQ(r.BeforePlayerHp, r.AfterPlayerHp);
}

TEST_F(UnitModelTest, AHolyHealComesBeforeTheMonstersStrike) {
    elements = {{ElementType::Holy, 0}};
    Start(Mob());
    battle->GetUnitModel().ChangePlayerHp(-50);
    random->Lot(true).Lot(true).Float(1.0f, 0.85f, 1.15f).Int(7, 1, 10).Float(1.0f, 0.85f, 1.15f);
    const auto& r = Exchange();
    const std::int64_t max = Player().BattleBaseData().HpMax();
    EXPECT_EQ(r.BeforePlayerHp, max - 50);
    EXPECT_EQ(r.AfterPlayerHp, max - 50 + 7 - MonsterDamage(30));
}

TEST_F(UnitModelTest, AWaterReductionAboveTheDamageLeavesTheHpAsItWas) {
    elements = {{ElementType::Water, 0}};
    Start(Mob());
    // Player miss, monster hit and its spread, the water lot (certain for the first five)
    // and the water spread of 0.8..1.2: a reduction of (0 + min x 0.01) x 100.
    random->Lot(false).Lot(true).Float(1.0f, 0.85f, 1.15f).Lot(true).Float(1.0f, 0.8f, 1.2f);
    const auto& r = Exchange();
    const std::int64_t reduction = MasterData::Instance().General().water_def_percent_min;
    ASSERT_GT(reduction, MonsterDamage(30));
    EXPECT_EQ(r.MonsterAttackResultData.BaseDamage, MonsterDamage(30));
    EXPECT_EQ(r.MonsterAttackResultData.ReducedDamageByWater, reduction);
    EXPECT_EQ(r.MonsterAttackResultData.FinalDamage, 0);
    EXPECT_EQ(r.AfterPlayerHp, r.BeforePlayerHp);
}

TEST_F(UnitModelTest, AnImmuneMonsterTakesNoFireNorHolyNorWater) {
    MonsterRow mob = Mob();
    mob.antibody = true;
    elements = {{ElementType::Fire, 10}, {ElementType::Holy, 0}, {ElementType::Water, 0}};
    Start(mob);
    random->Lot(true).Lot(true).Float(1.0f, 0.85f, 1.15f).Float(1.0f, 0.85f, 1.15f);
    const auto& r = Exchange();
    EXPECT_FALSE(r.PlayerAttackResultData.FireDamage);
    EXPECT_FALSE(r.PlayerHolyRecoveredValue);
    EXPECT_FALSE(r.MonsterAttackResultData.ReducedDamageByWater);
    EXPECT_EQ(Player().FireInvokeGuaranteedRemainCount(), 5);
    EXPECT_EQ(Player().WaterInvokeGuaranteedRemainCount(), 5);
}

TEST_F(UnitModelTest, HpStaysWithinItsBounds) {
    Start(Mob());
    BattleScene::UnitModel& unit = battle->GetUnitModel();
    const std::int64_t max = Player().BattleBaseData().HpMax();
    unit.ChangePlayerHp(+1000);
    EXPECT_EQ(unit.PlayerHp(), max);
    unit.ChangePlayerHp(-max * 3);
    EXPECT_EQ(unit.PlayerHp(), 0);
    unit.ChangeMonsterHp(-1);
    unit.ChangeMonsterHp(+5);
    EXPECT_EQ(unit.MonsterHp(), 100000);
    unit.ChangeMonsterHp(-200000);
    EXPECT_EQ(unit.MonsterHp(), 0);
    // A level-up raises the bound but does not heal.
    unit.ChangePlayerHp(10);
    Player().BattleBaseData().SetHpMax(max + 50);
    EXPECT_EQ(unit.PlayerHp(), 10);
    unit.ChangePlayerHp(+1000);
    EXPECT_EQ(unit.PlayerHp(), max + 50);
}

}  // namespace
}  // namespace quorbit::test

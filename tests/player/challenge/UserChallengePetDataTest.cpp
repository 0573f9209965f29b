// The run's pet: every figure derived from its parameters, the permanent abilities and
// the run's bonuses; its HP changes; and the ability and bonus records that feed it.
#include <gtest/gtest.h>

#include "ChallengeTestSupport.h"
#include "data/json/JsonConvert.h"
#include "engine/core/Log.h"

namespace quorbit::test {
namespace {

using Effect = ChallengeContinuousEffectType;

// The tests feed known values into the ability and bonus tables and read the derived figures back
// from the run's pet. The order matters: Rows loads the settings and adds the abilities, StartRun
// creates the run, and BuyBonuses then adds the bonuses to that run. The ability and bonus
// fixtures further down test the two records on their own.
class UserChallengePetDataTest : public ChallengeTest {
protected:
    // Ability rows 900.. and bonus rows 900.. of every effect, valued by the test.
    void Rows(const std::vector<std::pair<Effect, std::int32_t>>& abilities,
              const std::vector<std::pair<Effect, std::int32_t>>& bonuses) {
        LoadMasterData([&](OverlayMasterDataSource& source) {
            std::int32_t id = kTestRowId;
            for (const auto& [effect, value] : abilities)
                AbilityRow(source, id++, effect, {value});
            // The ids start again at the same number because abilities and bonuses are separate
            // tables, so the two rows do not clash.
            id = kTestRowId;
            for (const auto& [effect, value] : bonuses)
                BonusRow(source, id++, effect, value);
        });
        // The abilities are added after the load because Add refuses an id that has no setting.
        // Level 1 matches the single value given to every row.
        for (std::size_t i = 0; i < abilities.size(); ++i)
            Abilities().Add(kTestRowId + static_cast<std::int32_t>(i), 1);
        // Only the number is kept here; the bonuses themselves belong to a run, and none has been
        // started yet.
        _bonusCount = static_cast<std::int32_t>(bonuses.size());
    }
    // Call this after Rows and StartRun. It buys each bonus row once, so every one stands at level
    // 1 and counts its value a single time.
    void BuyBonuses() {
        for (std::int32_t i = 0; i < _bonusCount; ++i)
            Run().BonusData().AddOrEnhance(kTestRowId + i);
    }

private:
    std::int32_t _bonusCount = 0;
};

TEST_F(UserChallengePetDataTest, WithNothingOwnedTheFiguresAreTheBaseOnes) {
    StartRun(PetWith(120, 15, 7));
    const auto& pet = RunPet();
    EXPECT_EQ(pet.HpMax(), 120);
    EXPECT_EQ(pet.BaseAtk(), 15);
    EXPECT_EQ(pet.TotalAtk(), 15);
    EXPECT_EQ(pet.NormalAttackHitPercent(), 90);
    EXPECT_EQ(pet.NormalAttackDamage(), 15);
    EXPECT_EQ(pet.HardAttackHitPercent(), 50);
    // A hard attack deals twice the attack, 15 x 2 = 30, and pays for it with a hit chance of 50
    // instead of 90.
    EXPECT_EQ(pet.HardAttackDamage(), 30);
    EXPECT_EQ(pet.EvasionPercent(), 7);
    EXPECT_EQ(pet.RareMobAppearancePercent(), 5);
    // 100 percent means that coins are received unchanged; abilities and bonuses scale it up from
    // there.
    EXPECT_EQ(pet.ChallengeCoinAcquisitionPercent(), Decimal(100));
    EXPECT_EQ(pet.HpMaxGrowthPerRecoveryNode(), 0);
    EXPECT_EQ(pet.RecoverHpValueWhenDefeatMonster(), 0);
    EXPECT_EQ(pet.RecoverHpValueWhenPetAttackHit(), 0);
}

TEST_F(UserChallengePetDataTest, AttackFiguresAreExactDecimalsRoundedAwayFromZero) {
    struct Case {
        std::int32_t atk;
        std::vector<std::pair<Effect, std::int32_t>> abilities, bonuses;
        std::int32_t baseAtk, totalAtk, normalDamage, hardDamage;
    };
    // In the first case the hard attack is 56 because the attack is rounded to 28 before it is
    // doubled; doubling 27.5 would give 55. The 16.5 case is the one that tells the rounding rules
    // apart, since rounding halves to even would give 16, whereas 27.5 and 31.5 go up under both
    // rules.
    const std::vector<Case> cases{
        // 25 x 1.10 = 27.5 -> 28; normal 28; hard 56.
        {20, {{Effect::AddAtkByValue, 5}}, {{Effect::AddAtkByPercent, 10}}, 25, 28, 28, 56},
        // 15 x 1.10 = 16.5 -> 17 for the normal attack.
        {15, {}, {{Effect::AddNormalAttackDamageByPercent, 10}}, 15, 15, 17, 30},
        // 15 x 2 x 1.05 = 31.5 -> 32.
        {15, {{Effect::AddHardAttackDamageByPercent, 5}}, {}, 15, 15, 15, 32},
        // 15 x 2 x 1.05 x 1.10 = 34.65 -> 35.
        {15,
         {{Effect::AddHardAttackDamageByPercent, 5}},
         {{Effect::AddHardAttackDamageByPercent, 10}},
         15,
         15,
         15,
         35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atk);
        // Without the reset the abilities of the last case would remain, and adding row 900 again
        // would be refused as already in the list.
        UserData::ResetForTesting();
        Login();
        Rows(c.abilities, c.bonuses);
        StartRun(PetWith(100, c.atk, 0));
        BuyBonuses();
        EXPECT_EQ(RunPet().BaseAtk(), c.baseAtk);
        EXPECT_EQ(RunPet().TotalAtk(), c.totalAtk);
        EXPECT_EQ(RunPet().NormalAttackDamage(), c.normalDamage);
        EXPECT_EQ(RunPet().HardAttackDamage(), c.hardDamage);
    }
}

TEST_F(UserChallengePetDataTest, EachFigureReadsItsOwnSources) {
    // Every effect has its own value, so a figure that reads the wrong source shows a wrong sum.
    // The two rows of 50 are traps: each sits in the table that its figure must ignore.
    Rows({{Effect::AddMaxHp, 20},
          {Effect::AddHardAttackHitPercent, 3},
          {Effect::AddEvasionPercent, 2},
          {Effect::RecoverHpByValueWhenDefeatMonster, 4},
          {Effect::RecoverHpByValueWhenPetAttackHit, 1},
          {Effect::AddChallengeCoinAcquisitionAmountByPercent, 10},
          {Effect::AddRareMobAppearancePercent, 6},
          {Effect::EnhanceHpMaxGrowthOnRecoveryNode, 8},
          // Read from run bonuses only: no figure moves.
          {Effect::AddNormalAttackHitPercent, 50}},
         {{Effect::AddMaxHp, 5},
          {Effect::AddHardAttackHitPercent, 4},
          {Effect::AddEvasionPercent, 1},
          {Effect::AddChallengeCoinAcquisitionAmountByPercent, 20},
          {Effect::AddNormalAttackHitPercent, 7},
          // Read from abilities only: no figure moves.
          {Effect::AddRareMobAppearancePercent, 50}});
    StartRun(PetWith(130, 20, 3));
    EXPECT_EQ(RunPet().Hp(), 150) << "a new run's pet is at full HP";
    BuyBonuses();
    const auto& pet = RunPet();
    EXPECT_EQ(pet.HpMax(), 155);
    EXPECT_EQ(pet.Hp(), 155) << "the max-HP bonus heals by its value";
    // Base 50, plus 3 from the ability and 4 from the bonus.
    EXPECT_EQ(pet.HardAttackHitPercent(), 57);
    EXPECT_EQ(pet.EvasionPercent(), 6);
    // Base 90 plus the bonus of 7. Counting the ability row of 50 would give 147.
    EXPECT_EQ(pet.NormalAttackHitPercent(), 97);
    EXPECT_EQ(pet.RecoverHpValueWhenDefeatMonster(), 4);
    EXPECT_EQ(pet.RecoverHpValueWhenPetAttackHit(), 1);
    // The two percentages multiply: 100 x 1.10 x 1.20 = 132. Adding them would give 130.
    EXPECT_EQ(pet.ChallengeCoinAcquisitionPercent(), Decimal(132));
    // Base 5 plus the ability's 6; the bonus row of 50 must not count.
    EXPECT_EQ(pet.RareMobAppearancePercent(), 11);
    EXPECT_EQ(pet.HpMaxGrowthPerRecoveryNode(), 8);
}

TEST_F(UserChallengePetDataTest, HpStaysWithinItsRangeAndHealsInSinglePrecision) {
    struct Case {
        std::int32_t hpMax, hp, percent, healedTo;
    };
    // Healing rounds differently from the attack figures. 10.5 becomes 10 here, where the attack
    // rule would make it 11, so the two roundings cannot share one helper.
    const Case cases[] = {
        {111, 0, 40, 44},     // 44.4
        {113, 0, 40, 45},     // 45.2
        {113, 100, 40, 113},  // stops at the maximum
        {105, 0, 10, 10},     // 10.5: halves to even
        {115, 0, 10, 12},     // 11.5
    };
    const std::int32_t petId = PetWith(100, 20, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpMax);
        // The parameters are set before StartRun so that the new run's pet begins with this
        // maximum.
        Pet(petId).ChallengeDefaultParameter().Set(c.hpMax, 20, 0);
        StartRun(petId);
        // A new run starts at full HP, so this difference brings the pet to the wanted HP: for 113
        // and 100 it is a loss of 13.
        RunPet().ChangeHp(c.hp - c.hpMax);
        RunPet().RecoverHpByPercent(c.percent);
        EXPECT_EQ(RunPet().Hp(), c.healedTo);
    }
    // The last case left the maximum at 115. A loss far larger than the HP stops at 0.
    RunPet().ChangeHp(-1000);
    EXPECT_EQ(RunPet().Hp(), 0);
    // The first gain is cut to 115, so the second adds up to 2,000,000,115, which still fits in 32
    // bits. If the HP were not cut in between, the sum of 4,000,000,000 would overflow.
    RunPet().ChangeHp(2'000'000'000);
    RunPet().ChangeHp(2'000'000'000);
    EXPECT_EQ(RunPet().Hp(), 115) << "a gain at full HP stays at the maximum";
}

TEST_F(UserChallengePetDataTest, ARecoveryNodeRaisesMaxHpAndHpTogether) {
    Rows({{Effect::EnhanceHpMaxGrowthOnRecoveryNode, 10}}, {});
    StartRun(PetWith(120, 20, 0));
    // The growth of 10 goes to the maximum and to the HP alike, so a pet at 120 of 120 ends at 130
    // of 130 and remains at full HP.
    RunPet().EnhanceHpMaxOnRecoveryNode();
    EXPECT_EQ(RunPet().HpMax(), 130);
    EXPECT_EQ(RunPet().Hp(), 130);
    // The gain is also kept as a figure of its own in the run's pet.
    EXPECT_EQ(RunPet().EnhancedHpMaxOnRecoveryNode(), 10);

    // Withdrawing empties the ability list, so the next recovery node has a growth of 0.
    Abilities().Withdraw();
    const UserChallengePetData before = RunPet();
    RunPet().EnhanceHpMaxOnRecoveryNode();
    EXPECT_EQ(RunPet(), before) << "a growth of 0 changes nothing";
}

TEST_F(UserChallengePetDataTest, APetWithoutParametersIsAnError) {
    const std::int32_t petId = AddHatchedPet();
    // A default-built parameter set counts as having none, so it stands in for a pet whose
    // parameters were not decided.
    Pet(petId).ChallengeDefaultParameter() = UserPetChallengeDefaultParameter();
    // The braces matter. With parentheses this statement would declare a variable named petId and
    // would not build a pet from the id.
    EXPECT_THROW(UserChallengePetData{petId}, engine::InvalidOperationException);
}

// ---- abilities

class UserChallengeAbilityDataTest : public ChallengeTest {};

TEST_F(UserChallengeAbilityDataTest, AnAbilityGivesTheValueOfItsLevelAndSharedTypesAdd) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        AbilityRow(source, kTestRowId, Effect::AddAtkByValue, {5, 10, 20});
        AbilityRow(source, kTestRowId + 1, Effect::AddMaxHp, {10});
        AbilityRow(source, kTestRowId + 2, Effect::AddMaxHp, {7, 15});
    });
    EXPECT_EQ(Abilities().TotalEnhancedAtk(), 0);
    // An ability that is not owned reads as level 0 and is not an error.
    EXPECT_EQ(Abilities().CurrentLevel(kTestRowId), 0);
    EXPECT_FALSE(Abilities().HasAnyAbility());
    Abilities().Add(kTestRowId, 1);
    // The second argument is the number of levels to add, not the level to reach: 1 + 2 = 3.
    Abilities().Enhance(kTestRowId, 2);
    Abilities().Add(kTestRowId + 1, 1);
    // An ability can be added directly at a higher level. Level 2 gives 15, and with the 10 of the
    // other max-HP row the total is 25.
    Abilities().Add(kTestRowId + 2, 2);
    EXPECT_EQ(Abilities().TotalEnhancedAtk(), 20) << "level 3 gives 20, not 35";
    EXPECT_EQ(Abilities().TotalEnhancedHpMax(), 25);
    EXPECT_EQ(Abilities().CurrentLevel(kTestRowId), 3);
    EXPECT_TRUE(Abilities().HasAbility(kTestRowId + 2));

    // Add and Enhance do not stand in for each other: adding an owned ability, adding an id
    // without a setting and enhancing an ability that is not owned are all refused, and the list
    // keeps its 3 entries.
    EXPECT_EQ(ExceptionMessage([&] { Abilities().Add(kTestRowId, 1); }),
              "The ability is already in the list. settingId:900");
    EXPECT_EQ(ExceptionMessage([&] { Abilities().Add(12345, 1); }),
              "The ability doesn't exist in the setting. settingId:12345");
    EXPECT_EQ(ExceptionMessage([&] { Abilities().Enhance(1, 1); }),
              "The ability is not in the list. settingId:1");
    EXPECT_EQ(Abilities().AbilityList().size(), 3u);
}

TEST_F(UserChallengeAbilityDataTest, PointsSpentOnLevelsComeBackInFullOnWithdrawal) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        AbilityRow(source, kTestRowId, Effect::AddAtkByValue, {5, 10});
    });
    auto& abilities = Abilities();
    abilities.ChangePoint(50);
    for (const std::int32_t price : {10, 20}) {
        // Spending and recording are two separate calls. Points spent without AddInvestedPoint
        // would not come back on withdrawal.
        abilities.ChangePoint(-price);
        abilities.AddInvestedPoint(price);
        // The first pass adds the ability and the second enhances it, because Add refuses an owned
        // ability and Enhance one that is missing.
        if (abilities.HasAbility(kTestRowId))
            abilities.Enhance(kTestRowId, 1);
        else
            abilities.Add(kTestRowId, 1);
    }
    // 50 - 10 - 20 leaves 20, and the 30 spent is held as invested.
    EXPECT_EQ(abilities.AbilityPoint(), 20);
    EXPECT_EQ(abilities.InvestedAbilityPoint(), 30);
    // A negative investment is refused and the total stays 30, while the 0 below is accepted.
    EXPECT_EQ(ExceptionMessage([&] { abilities.AddInvestedPoint(-1); }),
              "AddInvestedPoint is Invalid. -1");
    EXPECT_EQ(abilities.InvestedAbilityPoint(), 30);
    abilities.AddInvestedPoint(0);
    // Returns the invested 30 to the remaining 20, then clears both the investment and the list.
    abilities.Withdraw();
    EXPECT_EQ(abilities.AbilityPoint(), 50);
    EXPECT_EQ(abilities.InvestedAbilityPoint(), 0);
    EXPECT_TRUE(abilities.AbilityList().empty());
    EXPECT_EQ(ExceptionMessage([&] { abilities.ChangePoint(-51); }),
              "AfterCount is less than 0. afterCount:-1 changedCount:-51");
}

TEST_F(UserChallengeAbilityDataTest, ALevelSavedBeyondItsListIsKeptAtTheLastLevelAndLogged) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        AbilityRow(source, kTestRowId, Effect::AddAtkByValue, {5, 10, 20});
        AbilityRow(source, kTestRowId + 1, Effect::AddMaxHp, {10, 20});
    });
    // Reading a save goes around Add and its checks, which is how a level of 9 can stand against a
    // list of three values. Ability 901 is at the last of its two levels, the highest that is
    // still valid.
    Abilities() = JsonConvert::Deserialize<UserChallengeAbilityData>(
        R"({"ability_list":[{"setting_id":900,"level":9},{"setting_id":901,"level":2}]})");
    EXPECT_EQ(Abilities().CurrentLevel(kTestRowId), 9) << "the save reads as it is written";
    std::vector<std::string> warnings;
    const auto id = engine::Log::Subscribe([&](const engine::LogEntry& entry) {
        if (entry.level == engine::LogLevel::Warning)
            warnings.push_back(entry.message);
    });
    // Levels are corrected by this explicit call, not while the save is being read.
    Abilities().ClampLevelsToSettings();
    // The handler writes to a local list, so it is removed before the assertion below, which could
    // leave the test early and keep the handler pointing at a list that is gone.
    engine::Log::Unsubscribe(id);
    EXPECT_EQ(Abilities().CurrentLevel(kTestRowId), 3);
    // A level equal to the length of its list is valid; it stays at 2 and adds no second warning.
    EXPECT_EQ(Abilities().CurrentLevel(kTestRowId + 1), 2);
    // This has to stop the test on a wrong count, because the next check reads the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("level 9"), std::string::npos) << warnings[0];
    EXPECT_EQ(Abilities().TotalEnhancedAtk(), 20);
}

// ---- bonuses

class UserChallengeBonusDataTest : public ChallengeTest {
protected:
    // Two rows share the normal hit effect so that adding across rows can be tested. The max-HP
    // row changes HP when bought, and the attack row serves as the one that must not.
    void SetUp() override {
        ChallengeTest::SetUp();
        LoadMasterData([](OverlayMasterDataSource& source) {
            BonusRow(source, kTestRowId, Effect::AddEvasionPercent, 5);
            BonusRow(source, kTestRowId + 1, Effect::AddNormalAttackHitPercent, 4);
            BonusRow(source, kTestRowId + 2, Effect::AddNormalAttackHitPercent, 3);
            BonusRow(source, kTestRowId + 3, Effect::AddMaxHp, 20);
            BonusRow(source, kTestRowId + 4, Effect::AddAtkByPercent, 10);
        });
    }
    UserChallengeBonusData& Bonuses() { return Run().BonusData(); }
};

TEST_F(UserChallengeBonusDataTest, ABonusBoughtAgainRisesALevelAndTypesAdd) {
    EXPECT_EQ(Bonuses().TotalEnhancedEvasionPercent(), 0);
    // Three purchases of one bonus make a single entry at level 3, and its value counts once per
    // level: 3 x 5 = 15.
    for (int i = 0; i < 3; ++i)
        Bonuses().AddOrEnhance(kTestRowId);
    ASSERT_EQ(Bonuses().BonusList().size(), 1u);
    EXPECT_EQ(Bonuses().Get(kTestRowId)->Level(), 3);
    EXPECT_EQ(Bonuses().TotalEnhancedEvasionPercent(), 15);
    Bonuses().AddOrEnhance(kTestRowId + 1);
    Bonuses().AddOrEnhance(kTestRowId + 2);
    Bonuses().AddOrEnhance(kTestRowId + 2);
    // One level of 4 and two levels of 3 give 4 + 6 = 10.
    EXPECT_EQ(Bonuses().TotalEnhancedNormalAttackHitPercent(), 10);
    // A bonus without a setting is refused before it is listed, so the size below is still 3.
    EXPECT_EQ(ExceptionMessage([&] { Bonuses().AddOrEnhance(12345); }),
              "The bonus doesn't exist in the setting. settingId:12345");
    EXPECT_EQ(Bonuses().BonusList().size(), 3u);
}

TEST_F(UserChallengeBonusDataTest, AMaxHpBonusLiftsHpWithTheMaximumAndOthersLeaveIt) {
    struct Case {
        std::int32_t hp;
        std::int32_t bonus;
        std::int32_t hpMax, hpAfter;
    };
    // The max-HP bonus lifts both figures by 20, so 80 of 100 becomes 100 of 120 and the missing
    // 20 HP stay missing. The attack bonus leaves 80 of 100 as it was.
    const Case cases[] = {{80, kTestRowId + 3, 120, 100},
                          {100, kTestRowId + 3, 120, 120},
                          {80, kTestRowId + 4, 100, 80}};
    const std::int32_t petId = PetWith(100, 20, 0);
    for (const Case& c : cases) {
        // A new run per case drops the bonuses bought before; otherwise the second case would
        // reach a maximum of 140.
        StartRun(petId);
        RunPet().ChangeHp(c.hp - 100);
        Bonuses().AddOrEnhance(c.bonus);
        EXPECT_EQ(RunPet().HpMax(), c.hpMax);
        EXPECT_EQ(RunPet().Hp(), c.hpAfter);
    }
}

}  // namespace
}  // namespace quorbit::test

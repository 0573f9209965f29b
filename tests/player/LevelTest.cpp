// Level and EXP: the phased curve, one level-up at most per gain, and the stat gains
// drawn from the personality's ranges in the order attack, defence, maximum HP.
#include <gtest/gtest.h>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/random/SeededRandomGenerator.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

TEST(ExpCurveTest, RequiredExpOfEachPhase) {
    // The rows sit on both sides of each phase change. The requirement rises by 1 per level up to
    // 20, by 5 up to 200 (20 + 180 * 5 = 920), by 20 up to 1000, by 35 up to 2000, and stays at
    // 52500 from 2001 on.
    const std::pair<std::int64_t, std::int64_t> table[] = {
        {1, 1},        {20, 20},      {21, 25},      {200, 920},    {201, 940},
        {1000, 16920}, {1001, 16955}, {2000, 51920}, {2001, 52500}, {999999, 52500},
    };
    for (const auto& [level, exp] : table)
        EXPECT_EQ(UserBattleBaseData::GetRequiredExp(level), exp) << "level " << level;
    // The base of a phase is the requirement of the last level before it: 20 at level 20, 920 at
    // level 200 and 16920 at level 1000.
    EXPECT_EQ(UserBattleBaseData::GetPhaseBaseExp(0), 0);
    EXPECT_EQ(UserBattleBaseData::GetPhaseBaseExp(1), 20);
    EXPECT_EQ(UserBattleBaseData::GetPhaseBaseExp(2), 920);
    EXPECT_EQ(UserBattleBaseData::GetPhaseBaseExp(3), 16920);
}

class LevelTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The tables are in place before the user data is reset and logged in. Personality 2 gets
        // a different range for each stat, so a swapped draw can show; personality 7 cannot grow
        // at all. The one mission is achieved by a single level-up.
        LoadMasterData([](OverlayMasterDataSource& s) {
            s.PatchRows("master/Personality.json", R"([
              {"id": 2, "display_order": 2, "spine_head_id": 2, "equipment_desired_suffix": 1,
               "atk_grow_min": 2, "atk_grow_max": 9, "def_grow_min": 1, "def_grow_max": 5,
               "hp_grow_min": 10, "hp_grow_max": 30},
              {"id": 7, "display_order": 7, "spine_head_id": 7, "equipment_desired_suffix": 0,
               "atk_grow_min": 0, "atk_grow_max": 0, "def_grow_min": 0, "def_grow_max": 0,
               "hp_grow_min": 0, "hp_grow_max": 0}])");
            s.Replace("master/Mission.json", R"([
              {"id": 1001, "group": 2, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
               "mission_type": 1001, "target_id": 0, "target_progress": 1,
               "reward_type": 1, "reward_id": 0, "reward_count": 1}])");
        });
        UserData::ResetForTesting();
        Login();
    }
    void TearDown() override {
        // The generator is set through a static call and would otherwise stay in use after this
        // test.
        DataUtil::SetRandomGenerator(nullptr);
        PlayerTest::TearDown();
    }
};

TEST_F(LevelTest, AGainBeyondTheRequirementRaisesOneLevelAndDropsTheRest) {
    // The expected gains are drawn first from the same seed and the same ranges. A new generator
    // with that seed then makes GainExp() see the same sequence, so a further draw or another
    // order inside it would break the match.
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(42));
    const std::int32_t atk = DataUtil::GetRandomNumber(2, 9);
    const std::int32_t def = DataUtil::GetRandomNumber(1, 5);
    const std::int32_t hp = DataUtil::GetRandomNumber(10, 30);
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(42));

    UserData& user = UserData::Instance();
    // Level 1 needs 1 EXP. The 99 left over would pay for several more levels, yet the level stops
    // at 2.
    const auto diff = user.GainExp(100);
    ASSERT_TRUE(diff.has_value());
    EXPECT_EQ(user.BattleBaseData().Level(), 2);
    EXPECT_EQ(user.BattleBaseData().ExpOnCurrentLevel(), 0) << "99 EXP are not carried over";
    EXPECT_EQ(*diff, LevelUpDiffData(atk, def, hp)) << "drawn in the order attack, defence, HP";
    EXPECT_EQ(user.BattleBaseData().Atk(), 1 + atk);
    EXPECT_EQ(user.BattleBaseData().Def(), 1 + def);
    EXPECT_EQ(user.BattleBaseData().HpMax(), 100 + hp);
    EXPECT_EQ(user.MissionData().GetTotalMissionProgress(MissionType::ReachLevel, 0), 1);
    EXPECT_EQ(ui.notices, (std::vector<std::int32_t>{1001})) << "with the achievement notice";
}

TEST_F(LevelTest, OneShortChangesOnlyTheExp) {
    UserData& user = UserData::Instance();
    user.GainExp(1);  // level 2
    const UserBattleBaseData before = user.BattleBaseData();
    // Level 2 needs 2 EXP, so 1 leaves the player one short, and the empty result says that no
    // level was gained.
    EXPECT_EQ(user.GainExp(1), std::nullopt);
    EXPECT_EQ(user.BattleBaseData().Level(), 2);
    EXPECT_EQ(user.BattleBaseData().ExpOnCurrentLevel(), 1);
    EXPECT_EQ(user.BattleBaseData().GetRequiredExpOnCurrentLevel(), 2);
    EXPECT_EQ(user.BattleBaseData().Atk(), before.Atk());
}

TEST_F(LevelTest, AZeroGrowthLevelUpStillReportsTheLevelUp) {
    UserData& user = UserData::Instance();
    user.SetPersonality(7);
    const auto diff = user.GainExp(1);
    ASSERT_TRUE(diff.has_value());
    // A result holding three zeros is a level-up without gains; an empty result would mean no
    // level-up.
    EXPECT_EQ(*diff, LevelUpDiffData(0, 0, 0));
}

TEST_F(LevelTest, ExpNeverWrapsAround) {
    UserData& user = UserData::Instance();
    user.GainExp(1);  // level 2, which needs 2
    // Leaves 1 EXP on level 2. Without it the largest 64-bit gain would still fit; with it the sum
    // overflows, and the throw must come before anything is stored.
    user.GainExp(1);
    const UserBattleBaseData before = user.BattleBaseData();
    EXPECT_THROW(user.GainExp(std::numeric_limits<std::int64_t>::max()), ArithmeticOverflow);
    EXPECT_EQ(user.BattleBaseData(), before);
}

}  // namespace
}  // namespace quorbit::test

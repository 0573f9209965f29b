// The monster inside an egg: the rare monster's lot once it was defeated, then the boss
// lot (the rare boss's when it appeared), then a uniform mob, with unavailable monsters
// left out; and the monsters of a stage.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "player/UserData.h"
#include "player/pet/MonsterUtil.h"
#include "player/pet/PetEggDrawLogicUtil.h"
#include "support/PetTestSupport.h"

namespace quorbit::test {
namespace {

// Stage 1098 has mobs 1 and 2, rare monsters 3 and 4, a boss 5, a rare boss 6 and a mob 7
// that never hatches; stage 1097 has a mob and a boss only.
class PetEggDrawLogicUtilTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        LoadMasterData([](OverlayMasterDataSource& source) {
            CopyRow(source, "master/Stage.json", 1001, 1098);
            CopyRow(source, "master/Stage.json", 1001, 1097);
            // A piece of every position for the equipment the two stages award.
            for (const std::int32_t position : {1, 2, 3, 4}) {
                CopyRow(source, "master/Equipment.json", position * 10000 + 1,
                        position * 10000 + 9998, R"({"appeared_stage_number":[1097,1098]})");
            }
            const std::pair<std::int32_t, const char*> monsters[] = {
                {1098001, R"({"type":1})"},
                {1098002, R"({"type":1})"},
                {1098003, R"({"type":2})"},
                {1098004, R"({"type":2})"},
                {1098005, R"({"type":3})"},
                {1098006, R"({"type":4})"},
                {1098007, R"({"type":1,"is_pet_unavailable":1})"},
                {1097001, R"({"type":1})"},
                {1097002, R"({"type":3})"},
            };
            for (const auto& [id, fields] : monsters)
                CopyRow(source, "master/Monster.json", 1001001, id, fields);
        });
        Login();
        PlayingUser();
    }
    void Defeat(std::int32_t monsterId) {
        UserData::Instance().IncrementDefeatedMonsterCount(monsterId);
    }
};

TEST_F(PetEggDrawLogicUtilTest, AStageListsItsMonstersInTableOrder) {
    EXPECT_EQ(MonsterUtil::GetStageMonsterIds(1097), (std::vector<std::int32_t>{1097001, 1097002}));
    EXPECT_EQ(MonsterUtil::GetStageMonsterIds(1098).size(), 7u);
    EXPECT_TRUE(MonsterUtil::GetStageMonsterIds(1096).empty());
}

TEST_F(PetEggDrawLogicUtilTest, AnUndefeatedRareMonsterDrawsNoLotButTheBossLotIsAlwaysDrawn) {
    auto& s = Script();
    s.PushLot(false, 5);  // boss lot
    s.PushInt(1, 0, 1);   // the second of the two eligible mobs
    EXPECT_EQ(PetEggDrawLogicUtil::DrawEggMonsterId(1098, false), 1098002);
    EXPECT_EQ(s.Calls(), 2u);

    s.PushLot(true, 5);
    EXPECT_EQ(PetEggDrawLogicUtil::DrawEggMonsterId(1098, false), 1098005);
    EXPECT_EQ(s.Calls(), 3u);
}

TEST_F(PetEggDrawLogicUtilTest, OnlyTheFirstRareMonsterComesOutOnceDefeated) {
    Defeat(1098003);
    Defeat(1098004);
    auto& s = Script();
    s.PushLot(true, 5);
    EXPECT_EQ(PetEggDrawLogicUtil::DrawEggMonsterId(1098, false), 1098003);
    s.PushLot(false, 5);  // rare lot
    s.PushLot(false, 5);  // boss lot
    s.PushInt(0, 0, 1);
    EXPECT_EQ(PetEggDrawLogicUtil::DrawEggMonsterId(1098, false), 1098001);
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST_F(PetEggDrawLogicUtilTest, AfterARareBossTheBossLotIsAmongRareBossesOnly) {
    auto& s = Script();
    s.PushLot(true, 5);
    EXPECT_EQ(PetEggDrawLogicUtil::DrawEggMonsterId(1098, true), 1098006);
    // Stage 1097 has no rare boss: no boss lot at all, only the mob pick.
    s.PushInt(0, 0, 0);
    EXPECT_EQ(PetEggDrawLogicUtil::DrawEggMonsterId(1097, true), 1097001);
    EXPECT_EQ(s.Calls(), 2u);
}

TEST_F(PetEggDrawLogicUtilTest, MonstersUnavailableAsPetsNeverHatchAndTheOddsHoldRoughly) {
    Defeat(1098003);
    std::map<std::int32_t, int> counts;
    constexpr int Draws = 20000;
    for (int i = 0; i < Draws; ++i)
        ++counts[PetEggDrawLogicUtil::DrawEggMonsterId(1098, false)];
    EXPECT_EQ(counts.count(1098007), 0u);
    EXPECT_EQ(counts.count(1098004), 0u);
    EXPECT_EQ(counts.count(1098006), 0u);
    // Rare 5 %, boss 4.75 %, each mob 45.125 %.
    EXPECT_NEAR(counts[1098003] / double(Draws), 0.05, 0.01);
    EXPECT_NEAR(counts[1098005] / double(Draws), 0.0475, 0.01);
    EXPECT_NEAR(counts[1098001] / double(Draws), 0.45125, 0.02);
}

TEST_F(PetEggDrawLogicUtilTest, AStageWithoutAnEligibleMobFailsWhenTheLotsGiveNothing) {
    EXPECT_THROW(PetEggDrawLogicUtil::DrawEggMonsterId(1096, false),
                 engine::InvalidOperationException);
}

}  // namespace
}  // namespace quorbit::test

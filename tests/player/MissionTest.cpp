// Missions: the two progress tables, achievement and display, the notices, the
// complete-daily mission, receiving rewards and the rebuild at login.
#include <gtest/gtest.h>

#include "data/master/MasterData.h"
#include "player/ServerTime.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

// Daily 1 (two defeats), daily 2 (one draw), daily 3 (every other daily: type 7),
// total 1001 (three defeats, shown only after 1002), total 1002 (clearing stage 1001),
// total 1003 (level 2, rewarding interior 1).
constexpr const char* kMissions = R"([
  {"id": 1, "group": 1, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 3, "target_id": 0, "target_progress": 2, "reward_type": 1, "reward_id": 0, "reward_count": 100},
  {"id": 2, "group": 1, "display_order": 2, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 9, "target_id": 0, "target_progress": 1, "reward_type": 4, "reward_id": 0, "reward_count": 5},
  {"id": 3, "group": 1, "display_order": 3, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 7, "target_id": 0, "target_progress": 1, "reward_type": 2, "reward_id": 40001, "reward_count": 2},
  {"id": 1001, "group": 2, "display_order": 1, "required_achieved_mission_id_list_for_display": [1002],
   "mission_type": 3, "target_id": 0, "target_progress": 3, "reward_type": 1, "reward_id": 0, "reward_count": 1000},
  {"id": 1002, "group": 2, "display_order": 2, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 1002, "target_id": 1001, "target_progress": 1, "reward_type": 4, "reward_id": 0, "reward_count": 50},
  {"id": 1003, "group": 2, "display_order": 3, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 1001, "target_id": 0, "target_progress": 2, "reward_type": 7, "reward_id": 1, "reward_count": 1}
])";

// Each test starts one hour into a game day with the missions above loaded, a reset player and the
// clock set.
class MissionTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadMasterData(
            [](OverlayMasterDataSource& s) { s.Replace("master/Mission.json", kMissions); });
        UserData::ResetForTesting();
        Login(kGameMidnight + 3600);
    }
    // Asks for the instance on each call, so a test that resets the user data halfway holds no
    // reference across the reset.
    UserMissionData& Missions() { return UserData::Instance().MissionData(); }
    // Keeps the order of the list, so comparing ids also checks the order in which missions are
    // reported.
    std::vector<std::int32_t> Ids(const std::vector<MissionNotificationData>& list) {
        std::vector<std::int32_t> ids;
        for (const auto& n : list)
            ids.push_back(n.MissionId());
        return ids;
    }
};

TEST_F(MissionTest, EveryReadNeedsTheGameClock) {
    // Takes away the time that the login in SetUp() supplied. Reads and writes alike must then
    // fail, because the daily table means nothing without knowing the day.
    ServerTime::Instance().Clear();
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { Missions().GetProgressByMissionId(1); },
             [&] { Missions().AddProgress(MissionType::DrawGacha, 1, 0, false); },
             [&] { Missions().ReceiveMissionReward(1); },
             [&] { Missions().InitTotalProgressOnLogin(); },
             [&] { Missions().IsReceivableAnyMission(); }}) {
        // rfind() with position 0 can match at the very start alone, so this asks whether the
        // message begins with the sentence and lets more text follow.
        EXPECT_EQ(ExceptionMessage(action).rfind("Server time has not been fetched yet.", 0), 0u);
    }
}

TEST_F(MissionTest, ProgressCountsInBothTablesAndReturnsTheNewlyAchievedInTableOrder) {
    // One defeat feeds the daily and the total count together. Daily 1 needs two and is reported
    // by the second call, total 1001 needs three and is reported by the third. 1001 is achieved
    // although its prerequisite 1002 is still open: the prerequisite governs display, not
    // progress.
    const auto first = Missions().AddProgress(MissionType::TotalDefeatedMonsterCount, 1, 0, false);
    EXPECT_TRUE(first.empty());
    const auto second = Missions().AddProgress(MissionType::TotalDefeatedMonsterCount, 1, 0, false);
    EXPECT_EQ(Ids(second), (std::vector<std::int32_t>{1}));
    const auto third = Missions().AddProgress(MissionType::TotalDefeatedMonsterCount, 1, 0, false);
    EXPECT_EQ(Ids(third), (std::vector<std::int32_t>{1001}))
        << "1 was achieved before: never again";
    // The count runs past the daily target of 2; it is not capped there.
    EXPECT_EQ(Missions().GetDailyMissionProgress(MissionType::TotalDefeatedMonsterCount, 0), 3);
    EXPECT_EQ(Missions().GetTotalMissionProgress(MissionType::TotalDefeatedMonsterCount, 0), 3);
    EXPECT_TRUE(ui.notices.empty()) << "without notices nothing is queued";
}

TEST_F(MissionTest, TheLastOrdinaryDailyAchievesTheCompleteDailyMissionInTheSameCall) {
    // Two defeats complete daily 1 but stay below the three that total 1001 needs, so a single
    // notice appears.
    Missions().AddProgress(MissionType::TotalDefeatedMonsterCount, 2, 0, true);
    EXPECT_EQ(ui.notices, (std::vector<std::int32_t>{1}));
    // The draw completes daily 2, the last ordinary one. That raises the type 7 count to 1 within
    // the same call, so daily 3 follows directly behind it in the queue.
    const auto list = Missions().AddProgress(MissionType::DrawGacha, 1, 0, true);
    EXPECT_TRUE(list.empty()) << "with notices the list is queued, not returned";
    EXPECT_EQ(ui.notices, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Missions().GetDailyMissionProgress(MissionType::CompleteDailyMission, 0), 1);
    EXPECT_EQ(Missions().GetTotalMissionProgress(MissionType::CompleteDailyMission, 0), 0)
        << "type 7 lives in the daily table only";
}

TEST_F(MissionTest, WithOnlyTheCompleteDailyMissionTheFirstProgressOfTheDayAchievesIt) {
    LoadMasterData([](OverlayMasterDataSource& s) {
        s.Replace("master/Mission.json", R"([
  {"id": 3, "group": 1, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 7, "target_id": 0, "target_progress": 1, "reward_type": 1, "reward_id": 0, "reward_count": 1}])");
    });
    UserData::ResetForTesting();
    // No mission counts this type. There are also no other dailies left to wait for, so the
    // condition "all others achieved" already holds, and any progress call is enough to trigger
    // it.
    Missions().AddProgress(MissionType::LoginHome, 1, 0, true);
    EXPECT_EQ(ui.notices, (std::vector<std::int32_t>{3}));
}

// Only the action's own missions and the complete-daily ones can change; the newly
// achieved still come in table order across both, a complete-daily count can be added
// directly (and then also reaches the total table), and a count taken back makes its
// missions achievable again.
TEST_F(MissionTest, NewlyAchievedAcrossTheCompleteDailyMissionsKeepTableOrder) {
    LoadMasterData([](OverlayMasterDataSource& s) {
        s.Replace("master/Mission.json", R"([
  {"id": 5, "group": 1, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 7, "target_id": 0, "target_progress": 1, "reward_type": 1, "reward_id": 0, "reward_count": 1},
  {"id": 6, "group": 1, "display_order": 2, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 3, "target_id": 0, "target_progress": 1, "reward_type": 1, "reward_id": 0, "reward_count": 1},
  {"id": 7, "group": 2, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 3, "target_id": 0, "target_progress": 1, "reward_type": 1, "reward_id": 0, "reward_count": 1},
  {"id": 8, "group": 2, "display_order": 2, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 7, "target_id": 0, "target_progress": 1, "reward_type": 1, "reward_id": 0, "reward_count": 1},
  {"id": 9, "group": 2, "display_order": 3, "required_achieved_mission_id_list_for_display": [],
   "mission_type": 3, "target_id": 5, "target_progress": 1, "reward_type": 1, "reward_id": 0, "reward_count": 1}])");
    });
    UserData::ResetForTesting();
    // Puts the target last with a default of 0, the other way round from what a reader of the id
    // lists may expect: add(type, 1, 5) is progress 1 on target 5.
    const auto add = [&](MissionType type, std::int64_t progress, std::int32_t target = 0) {
        return Ids(Missions().AddProgress(type, progress, target, false));
    };
    using List = std::vector<std::int32_t>;
    // Daily 6 is achieved by the defeat and brings about 5, yet 5 is listed first because it
    // stands first in the table. Total mission 8 is absent, since the count that follows from the
    // dailies goes to the daily table alone.
    EXPECT_EQ(add(MissionType::TotalDefeatedMonsterCount, 1), (List{5, 6, 7}));
    // Added directly, the count goes to both tables: the daily one rises from 1 to 2, where 5 was
    // achieved before, and the total one from 0 to 1, which achieves 8.
    EXPECT_EQ(add(MissionType::CompleteDailyMission, 1), (List{8}));
    EXPECT_EQ(Missions().GetDailyMissionProgress(MissionType::CompleteDailyMission, 0), 2);
    // Negative progress brings the defeats from 1 back to 0. Nothing is reported for that, but 6
    // and 7 lose their achieved state and are reported anew when the count returns to 1. Mission 5
    // is not, because its own count was not taken back.
    EXPECT_EQ(add(MissionType::TotalDefeatedMonsterCount, -1), List{});
    EXPECT_FALSE(Missions().IsAchieved(6));
    EXPECT_EQ(add(MissionType::TotalDefeatedMonsterCount, 1), (List{6, 7}));
    // Counts are kept per target, so this defeat starts a count of its own at 1 and leaves those
    // of 6 and 7 alone.
    EXPECT_EQ(add(MissionType::TotalDefeatedMonsterCount, 1, 5), (List{9})) << "another target";
}

TEST_F(MissionTest, DisplayFollowsThePrerequisites) {
    EXPECT_FALSE(Missions().IsDisplayed(1001)) << "its prerequisite 1002 is not achieved";
    EXPECT_TRUE(Missions().IsDisplayed(1002));
    // Here 1001 is the stage and not the mission: clearing it achieves mission 1002, on which the
    // display of mission 1001 depends.
    Missions().AddProgress(MissionType::ClearStageFlag, 1, 1001, false);
    EXPECT_TRUE(Missions().IsDisplayed(1001));
}

// Receiving: refused unless achieved, refused a second time, paid and recorded once.
TEST_F(MissionTest, ReceiveMissionRewardTable) {
    UserData& user = UserData::Instance();
    // The refusal has to come before the payment and before the record, which is why the coins and
    // the list of received ids are checked after it.
    EXPECT_EQ(ExceptionMessage([&] { Missions().ReceiveMissionReward(1); }),
              "Target mission:1 has not been achieved yet.");
    EXPECT_EQ(user.Coin(), 0) << "nothing is paid";
    EXPECT_TRUE(Missions().ReceivedDailyMissionIdList().empty());

    // Three defeats satisfy daily 1 (two needed) and total 1001 (three needed) at once. Their
    // rewards of 100 and 1000 coins make the 1100 below, and each id is recorded in the list of
    // its own group.
    Missions().AddProgress(MissionType::TotalDefeatedMonsterCount, 3, 0, false);
    EXPECT_TRUE(Missions().IsReceivable(1));
    EXPECT_TRUE(Missions().IsReceivableAnyMission());
    Missions().ReceiveMissionReward(1);
    Missions().ReceiveMissionReward(1001);
    EXPECT_EQ(user.Coin(), 1100);
    EXPECT_EQ(Missions().ReceivedDailyMissionIdList(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(Missions().ReceivedTotalMissionIdList(), (std::vector<std::int32_t>{1001}));
    EXPECT_FALSE(Missions().IsReceivable(1));

    EXPECT_EQ(ExceptionMessage([&] { Missions().ReceiveMissionReward(1); }),
              "Target mission:1 reward has been already received.");
    // The second attempt must not pay again.
    EXPECT_EQ(user.Coin(), 1100);
    // An id that is not in the mission table is a different error from one that is not achieved
    // yet.
    EXPECT_THROW(Missions().ReceiveMissionReward(4242), engine::NotFoundException);
}

TEST_F(MissionTest, ARewardThatCannotBeGrantedIsNotRecordedAsReceived) {
    UserData& user = UserData::Instance();
    // The player owns interior 1 from here on, so the reward of mission 1003, the same interior,
    // cannot be granted a second time.
    user.ObtainReward({GlobalRewardType::InteriorDeco, 1, 1});
    user.BattleBaseData();
    Missions().AddProgress(MissionType::ReachLevel, 2, 0, false);
    // The mission is achieved, so the exception comes from the grant. Recording the id ahead of a
    // grant that fails would use up the mission without paying for it.
    EXPECT_THROW(Missions().ReceiveMissionReward(1003), engine::InvalidOperationException);
    EXPECT_FALSE(Missions().HasReceived(1003));
}

TEST_F(MissionTest, ADailyMissionCanBeReceivedAgainAfterTheReset) {
    Missions().AddProgress(MissionType::DrawGacha, 1, 0, false);
    Missions().ReceiveMissionReward(2);
    EXPECT_FALSE(Missions().IsReceivable(2));
    // Exactly one day later, at the start of the next game day.
    Login(kGameMidnight + 86400);
    EXPECT_TRUE(Missions().IsAchieved(2)) << "a read does not reset: it still shows yesterday";
    // Yesterday's received id is still there as well, so count and record stay consistent until
    // the reset.
    EXPECT_FALSE(Missions().IsReceivable(2));
    // The first progress of the new day resets the daily table before it counts. Yesterday's count
    // and received id go, and then this draw brings the count to 1; in the other order the draw
    // would be lost.
    Missions().AddProgress(MissionType::DrawGacha, 1, 0, false);
    EXPECT_TRUE(Missions().IsReceivable(2));
}

TEST_F(MissionTest, EnumKeysAreWrittenAsTheirNumbers) {
    Missions().AddProgress(MissionType::ClearStageFlag, 1, 1012, false);
    const std::string text = UserData::Instance().SerializedString();
    // The table is nested by type, then target, then count: 1002 is the number of ClearStageFlag
    // and 1012 the stage.
    EXPECT_NE(text.find(R"("total_progress":{"1002":{"1012":1}})"), std::string::npos) << text;
}

TEST_F(MissionTest, InitTotalProgressOnLoginRebuildsWhatTheStateTells) {
    // The day stamp, one minute after midnight, lies in the same game day as the login, so no
    // daily reset is due and the saved daily count can be checked at the end. The saved total
    // progress holds two entries that the rest of the state does not explain: stage 4001 and type
    // 9.
    WriteSave(R"({
      "defeated_monster_count": {"1001001": 3, "1001002": 1, "1002001": 2},
      "battle_base_data": {"level": 7},
      "stage_data": {"cleared_stage_id_list": [1001, 1002, 2001]},
      "pet_data": {"hatched_monster_id_record": [1001001, 1002001]},
      "challenge_data": {"challenge_completed_monster_id_list": [1001001]},
      "mission_data": {"total_progress": {"1002": {"4001": 1}, "9": {"0": 8}},
                       "daily_progress": {"9": {"0": 2}}},
      "day_proceeded_at": )" +
              std::to_string(kGameMidnight + 60) + "}");
    UserData& user = UserData::Instance();
    // The default pieces are added first and then one other piece, so the count of unique
    // equipment expected below is 1.
    user.EquipmentData().AddInitialEquipments();
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(20002, 1, 1, 1));
    Missions().InitTotalProgressOnLogin();
    const auto total = [&](MissionType type, std::int32_t target = 0) {
        return Missions().GetTotalMissionProgress(type, target);
    };
    const auto& general = MasterData::Instance().General();
    std::int64_t displayed = 0;
    std::int64_t described = 0;
    // The expected numbers come from the same thresholds in the master data, so the test holds
    // when those are tuned. Each comparison adds 0 or 1 for a monster kind.
    for (const auto& [id, count] : user.DefeatedMonsterCountList()) {
        displayed += count >= general.required_defeated_count_for_monster_base_info;
        described += count >= general.required_defeated_count_for_monster_desc;
    }
    // The sum over the three kinds: 3 + 1 + 2.
    EXPECT_EQ(total(MissionType::TotalDefeatedMonsterCount), 6);
    // The level itself becomes the progress, not the number of level-ups.
    EXPECT_EQ(total(MissionType::ReachLevel), 7);
    EXPECT_EQ(total(MissionType::UniqueEquipmentCount), 1) << "owned minus the default pieces";
    for (const std::int32_t stage : {1001, 1002, 2001})
        EXPECT_EQ(total(MissionType::ClearStageFlag, stage), 1);
    // Stage 4001 is not among the cleared stages, so the rebuild sets the flags it finds there and
    // does not clear the table first.
    EXPECT_EQ(total(MissionType::ClearStageFlag, 4001), 1) << "other targets are left alone";
    EXPECT_EQ(total(MissionType::DisplayedMonsterKindsInCollection), displayed);
    EXPECT_EQ(total(MissionType::DefeatedMonsterKindsForDescInCollection), described);
    // Two ids in the hatched record, and below one in the list of completed challenges.
    EXPECT_EQ(total(MissionType::HatchedPetKindCount), 2);
    EXPECT_EQ(total(MissionType::ChallengeCompletedPetKindCount), 1);
    EXPECT_EQ(total(MissionType::DrawGacha), 8) << "counters it cannot derive stay";
    EXPECT_EQ(Missions().GetDailyMissionProgress(MissionType::DrawGacha, 0), 2)
        << "the daily table is not touched";
}

}  // namespace
}  // namespace quorbit::test

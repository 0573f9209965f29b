#include "ui/message/MissionNoticeUi.h"

#include <gtest/gtest.h>

#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/records/UserStageData.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/util/RectUtil.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

class MissionNoticeUiTest : public ::testing::Test {
protected:
    MissionNoticeUiTest() {
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            std::string(QUORBIT_SOURCE_DIR) + "/content", MasterDataFileSource::Form::Plain));
        // Missions are achieved after login only.
        ServerTime::Instance().SetServerTime(1700000000);
    }
    ~MissionNoticeUiTest() override { MasterData::Reset(); }

    MissionNoticeUi& Notice() { return FrontCanvas::Instance()->MissionNotice(); }
    float X() { return Notice().AnimationRoot().LocalPosition().x; }
    static void Enqueue(std::vector<std::int32_t> ids) {
        std::vector<MissionNotificationData> list;
        for (auto id : ids)
            list.emplace_back(id);
        FrontCanvas::EnqueueMissionProgressNotifications(list);
    }

    UiTestWorld world;
};

TEST_F(MissionNoticeUiTest, NoticesPlayOneAfterAnotherAndALaterOneWaitsForBoth) {
    EXPECT_FLOAT_EQ(Notice().RootCanvasGroup().Alpha(), 0.0f) << "idle banners are invisible";
    Enqueue({1, 2});
    EXPECT_EQ(Notice().QueueLength(), 2u);
    EXPECT_EQ(Notice().DescText().GetText(), LocalizeUtil::GetMissionDesc(1));
    EXPECT_FLOAT_EQ(Notice().RootCanvasGroup().Alpha(), 1.0f);

    world.Seconds(0.6f);  // slid in, cleared mark still shown
    EXPECT_NEAR(X(), -400.0f, 0.01f);
    EXPECT_NEAR(Notice().ClearedMark().GetColor().a, 1.0f, 0.01f);
    world.Seconds(0.8f);  // 1.4 s: the reward has replaced the mark
    EXPECT_NEAR(Notice().ClearedMark().GetColor().a, 0.0f, 0.01f);
    EXPECT_NEAR(Notice().RewardRoot().Alpha(), 1.0f, 0.01f);

    Enqueue({3});  // while the first plays
    EXPECT_EQ(Notice().QueueLength(), 3u);
    world.Seconds(1.1f);  // 2.5 s: the second one plays
    EXPECT_EQ(Notice().QueueLength(), 2u);
    EXPECT_EQ(Notice().DescText().GetText(), LocalizeUtil::GetMissionDesc(2));
    world.Seconds(2.4f);  // 4.9 s: the third one
    EXPECT_EQ(Notice().QueueLength(), 1u);
    EXPECT_EQ(Notice().DescText().GetText(), LocalizeUtil::GetMissionDesc(3));
    world.Seconds(2.4f);
    EXPECT_FALSE(Notice().IsPlaying());
    EXPECT_NEAR(Notice().RootCanvasGroup().Alpha(), 0.0f, 0.01f);
    EXPECT_NEAR(X(), 0.0f, 0.01f);
}

TEST_F(MissionNoticeUiTest, AListWithNoDisplayedMissionQueuesNothing) {
    // 1003 shows only once the missions it requires are achieved.
    ASSERT_FALSE(UserData::Instance().MissionData().IsDisplayed(1003));
    Enqueue({1003});
    Enqueue({});
    EXPECT_FALSE(Notice().IsPlaying());
}

// The banner says what the mission popup says: a stage mission names its stage (with the
// Rift mark for a Bug stage) and a monster-kinds mission its count, never a placeholder.
TEST_F(MissionNoticeUiTest, TheBannerFillsStageNamesAndCountsAsTheMissionPopupDoes) {
    MasterData::Reset();
    MasterData::Init([] {
        auto source = std::make_unique<test::OverlayMasterDataSource>();
        // The shipped table has no monster-kinds mission; one shown from the start.
        source->PatchRows("master/Mission.json",
                          R"([{"id": 1901, "group": 2, "display_order": 900,
                               "required_achieved_mission_id_list_for_display": [],
                               "mission_type": 1003, "target_id": 0, "target_progress": 4,
                               "reward_type": 4, "reward_id": 0, "reward_count": 10}])");
        return source;
    }());
    // 1111 (clear the Bug stage 2010) is shown once achieved.
    UserData::Instance().StageData().SaveClearedStage(2010);
    struct Case {
        std::int32_t missionId;
        const char* mustContain;
    };
    const std::string bugStage =
        LocalizeUtil::GetStageName(2010) + LocalizedString::Instance().Get("mi_stage_hard");
    for (const Case c : {Case{1, ""}, Case{1111, bugStage.c_str()}, Case{1901, "4"}}) {
        Enqueue({c.missionId});
        ASSERT_TRUE(Notice().IsPlaying()) << c.missionId;
        const std::string shown = Notice().DescText().GetText();
        EXPECT_EQ(shown, LocalizeUtil::GetMissionDesc(c.missionId));
        EXPECT_EQ(shown.find("${"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.mustContain), std::string::npos) << shown;
        world.Seconds(2.5f);
        ASSERT_FALSE(Notice().IsPlaying());
    }
    UserData::ResetForTesting();  // the cleared stage stays with this test
}

}  // namespace
}  // namespace quorbit

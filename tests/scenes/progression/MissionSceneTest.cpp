// The mission popup on a headless scene stack: the list's order and what it hides, the
// cells' states and daily time left, tabs, and receiving one or all of a tab, including
// rewards the player can no longer hold (never paid, left receivable).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/list/Scroller.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserMissionData.h"
#include "scenes/progression/mission/MissionScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/RewardListPopup.h"

namespace quorbit::test {
namespace {

using MissionScene::MissionModel;
using MissionScene::MissionScrollListCell;
using MissionScene::MissionView;
using quorbit::testing::UiTestWorld;

// Expected texts come from the string table by key, so a change of wording does not break the
// tests.
std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Logs a playing user in at a fixed time and opens the real mission scene over a plain Home
// screen. Tests act through the model or through taps, then compare the model's list, the live
// cells and the user data.
class MissionSceneTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The fixed hour decides the daily time left: one hour into the day leaves 23, the figure
        // the cell test expects.
        Login(kGameMidnight + 3600);  // 01:00 at UTC+9
        PlayingUser();
        engine::Runtime::Instance().Scenes().Register("Mission", MissionScene::Build);
        world.RegisterScreen("Home");
        world.Open("Home");
    }

    // Returns the model; the view is fetched separately through View(). Both belong to the scene
    // on top, so neither may be used once it has closed.
    MissionModel& Open() {
        world.Open("Mission", true);
        world.Seconds(0.3f);
        return *world.Top()->FindRootComponent<MissionModel>();
    }
    MissionView& View() { return *world.Top()->FindRootComponent<MissionView>(); }
    // Reduces the list to its ids in display order, so sorting and hiding can be checked with one
    // comparison.
    std::vector<std::int32_t> Shown(const MissionModel& model) {
        std::vector<std::int32_t> ids;
        for (const auto& c : model.DisplayedMissionList())
            ids.push_back(c.MissionId);
        return ids;
    }
    // Searches only the cells the scroller keeps active, by object name. A mission outside the
    // scrolled range gives null even though it is in the list, so callers scroll first where
    // needed and assert the result.
    MissionScrollListCell* Cell(std::int32_t id) {
        for (engine::ScrollerCell* c : View()._missionListScroller->ActiveCells())
            if (c->GetObject().Name() == "Mission_" + std::to_string(id))
                return static_cast<MissionScrollListCell*>(c);
        return nullptr;
    }
    // Reads the current count at each call, so it can be used before and after a receipt without
    // fetching the record again.
    static std::int64_t Items(std::int32_t id) {
        return UserData::Instance().ItemData().GetItemCount(id);
    }
    // The late-game day: level 12 reached, two feeds today, tickets 40001 at 99
    // and 40003 at 5, one pet kind hatched, Home entered once.
    void LateGameDay() {
        // Progress is added straight to the record, which makes missions achieved without
        // receiving any of them. The ticket counts are raised to where a further ticket no longer
        // fits, so the receive tests meet both payable and refused rewards.
        UserMissionData& missions = UserData::Instance().MissionData();
        missions.AddProgress(MissionType::ReachLevel, 12, 0, false);
        missions.AddProgress(MissionType::FeedPet, 2, 0, false);
        missions.AddProgress(MissionType::HatchedPetKindCount, 1, 0, false);
        missions.AddProgress(MissionType::LoginHome, 1, 0, false);
        UserData::Instance().ItemData().ChangeCount(40001, 99);
        UserData::Instance().ItemData().ChangeCount(40003, 5);
    }

    UiTestWorld world;
};

TEST_F(MissionSceneTest, TheListSortsReceivedLastAchievedFirstThenOrderThenIdAndHidesLocked) {
    // 9002 comes before 9001 in the table; both achieved with one display order.
    LoadMasterData([](OverlayMasterDataSource& source) {
        // Builds one mission row as JSON. Group, type, target and reward are the same in each row,
        // so the rows differ only in id, order, prerequisites and the progress needed.
        const auto row = [](int id, int order, const char* required, int progress) {
            return "{\"id\": " + std::to_string(id) +
                   ", \"group\": 2, \"display_order\": " + std::to_string(order) +
                   ", \"required_achieved_mission_id_list_for_display\": " + required +
                   ", \"mission_type\": 1001, \"target_id\": 0, \"target_progress\": " +
                   std::to_string(progress) +
                   ", \"reward_type\": 1, \"reward_id\": 0, \"reward_count\": 1}";
        };
        // Needed progress is 1 or 999, which splits the rows into achieved and unachieved with the
        // single step added below. 9004 and 9006 both require 9005, which stays unachieved.
        source.PatchRows("master/Mission.json",
                         "[" + row(9002, 5000, "[]", 1) + "," + row(9001, 5000, "[]", 1) + "," +
                             row(9003, 4000, "[]", 1) + "," + row(9005, 5003, "[]", 999) + "," +
                             row(9004, 4001, "[9005]", 999) + "," + row(9006, 5001, "[9005]", 1) +
                             "]");
    });
    UserData::Instance().MissionData().AddProgress(MissionType::ReachLevel, 1, 0, false);
    // 9003 has the lowest display order of the added rows, so only its being received can explain
    // its place at the end.
    UserData::Instance().MissionData().ReceiveMissionReward(9003);
    MissionModel& model = Open();
    model.ChangeGroup(MissionGroup::Total);
    std::vector<std::int32_t> mine;
    // The patched rows share the tab with the table's own missions, which are filtered out here by
    // id.
    for (const auto id : Shown(model))
        if (id > 9000)
            mine.push_back(id);
    // 9001 and 9002 tie at order 5000 and fall back to id; 9006 follows with 5001. 9005 is
    // unachieved and comes after the achieved ones, and 9003 closes the list.
    EXPECT_EQ(mine, (std::vector<std::int32_t>{9001, 9002, 9006, 9005, 9003}))
        << "ties by id, the achieved 9006 shows without its prerequisite, 9004 is hidden, "
           "the received one sinks whatever its order";
    const auto ids = Shown(model);
    EXPECT_EQ(ids.back(), 9003) << "below every unreceived mission";
}

TEST_F(MissionSceneTest, EachCellShowsItsStateAndTheDailyTimeLeftFromTheOpening) {
    LateGameDay();
    MissionModel& model = Open();
    ASSERT_EQ(model.CurrentTabGroup(), MissionGroup::Daily);
    // Mission 1 is receivable: the button, no progress, the time left (23 hours at 01:00).
    MissionScrollListCell* one = Cell(1);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->_receiveButton->GetObject().ActiveSelf());
    EXPECT_FALSE(one->_progressRoot->ActiveSelf()) << "an achieved mission never shows progress";
    EXPECT_TRUE(one->_remainDailyTimeRoot->ActiveSelf());
    EXPECT_EQ(one->_dailyRemainTimeText->GetText(),
              LocalizedString::Instance().ReplaceWithKey("mi_daily_remain", "remain",
                                                         "23" + T("co_hour")));
    EXPECT_EQ(one->_descText->GetText(), LocalizeUtil::GetMissionDesc(1));
    // Mission 2 (30 defeats) counts: 0/30 and no button.
    MissionScrollListCell* two = Cell(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->_progressRoot->ActiveSelf());
    EXPECT_EQ(two->_progressText->GetText(), "0/30");
    EXPECT_FALSE(two->_receiveButton->GetObject().ActiveSelf());

    Tap(world, *one->_receiveButton);
    world.Seconds(0.3f);
    // Received, it sinks to the end of the list.
    engine::Scroller& list = *View()._missionListScroller;
    // Jumps to the end because a cell exists only near the visible range. The frame that follows
    // gives the scroller time to fill the cells there.
    list.SetScrollPositionImmediately(list.ScrollSize());
    world.Frames(1);
    // Fetched again instead of kept from before: after the re-sort and the scroll, the old pointer
    // need not stand for mission 1 any more.
    one = Cell(1);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->_receivedMark->ActiveSelf());
    EXPECT_TRUE(one->_receivedGrayedOutCover->ActiveSelf());
    EXPECT_FALSE(one->_receiveButton->GetObject().ActiveSelf());
    EXPECT_FALSE(one->_remainDailyTimeRoot->ActiveSelf()) << "a received daily has no clock";
}

// Covers both units of the display. 1800 s before midnight leaves 30 minutes; at 10:00 there are
// 24 - 10 = 14 hours left.
TEST_F(MissionSceneTest, TheTimeLeftReadsInMinutesNearMidnightAndInHoursAtTen) {
    struct Case {
        std::int64_t secondsAfterMidnight;
        std::string shown;
    };
    for (const Case& c :
         {Case{86400 - 1800, "30" + T("co_minute")}, Case{10 * 3600, "14" + T("co_hour")}}) {
        // The time travels in the cell's data, so the case is set by the second value and the
        // login clock can stay where it is.
        const MissionScene::MissionScrollListCellData data{1,
                                                           kGameMidnight + c.secondsAfterMidnight};
        MissionModel& model = Open();
        (void)model;
        MissionScrollListCell* cell = Cell(1);
        ASSERT_NE(cell, nullptr);
        // Fills a live cell again with the chosen data, replacing what the list gave it on
        // opening. The empty second argument stands for no callback, as nothing is tapped here.
        cell->Init(data, {});
        EXPECT_EQ(cell->_dailyRemainTimeText->GetText(),
                  LocalizedString::Instance().ReplaceWithKey("mi_daily_remain", "remain", c.shown));
        // Closes the popup and waits for it to go, so the next round opens a new one over Home.
        world.Back();
        world.Seconds(0.5f);
    }
}

// Mission 3 pays ticket 40001, which the prepared player already holds 99 of. The refusal has to
// leave count, mission state and save as they were and name the reward in a popup.
TEST_F(MissionSceneTest, ARewardPastItsLimitIsRefusedAndStaysReceivable) {
    LateGameDay();
    MissionModel& model = Open();
    const auto ids = Shown(model);
    // The model takes a position in the displayed list, not a mission id. If the id were absent,
    // find would return the end and the index would equal the size, which the next assertion
    // stops.
    const int index = static_cast<int>(std::find(ids.begin(), ids.end(), 3) - ids.begin());
    ASSERT_LT(index, static_cast<int>(ids.size()));
    // Taken after the scene has opened, so only the receive click can make a difference.
    const std::string before = SavedText();
    model.OnClickReceiveSingleRewardButton(index);
    world.Frames(2);
    EXPECT_EQ(Items(40001), 99) << "nothing paid";
    EXPECT_TRUE(UserData::Instance().MissionData().IsReceivable(3));
    EXPECT_EQ(NewestPopupBody(world),
              LocalizedString::Instance().ReplaceWithKey(
                  "mi_reward_over_limit", "reward",
                  LocalizeUtil::GetGlobalRewardName(GlobalRewardType::Item, 40001)));
    EXPECT_EQ(SavedText(), before) << "no save for a refusal";
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

// Receives the daily tab first and the total tab second. Each half checks that the other tab's
// missions stay untouched and that a reward without room stays receivable.
TEST_F(MissionSceneTest, ReceiveAllPaysWhatFitsOnTheShownTabOnlyAndLeavesTheRest) {
    LateGameDay();
    MissionModel& model = Open();
    // A copy taken before the receipt, so the check below measures the gain of 300 and not a fixed
    // balance.
    const std::int64_t coins = UserData::Instance().Coin();
    model.OnClickReceiveAllRewardButton();
    world.Frames(2);
    // A reference to the live record, so the checks after the second receipt see its changes
    // without fetching it again.
    const UserMissionData& missions = UserData::Instance().MissionData();
    EXPECT_TRUE(missions.HasReceived(1));
    EXPECT_EQ(UserData::Instance().Coin(), coins + 300);
    EXPECT_TRUE(missions.IsReceivable(3)) << "40001 is full: left for later";
    EXPECT_EQ(Items(40001), 99);
    EXPECT_TRUE(HasToast(T("mi_reward_skipped")));
    EXPECT_TRUE(missions.IsReceivable(1001)) << "no total mission from the daily tab";
    EXPECT_EQ(OpenPopups(world).size(), 1u) << "the obtained-reward popup";
    // Closes the obtained-reward popup and lets it go before the tab changes, so the second half
    // starts with a clear screen.
    OpenPopups(world).back()->RunOkPath();
    world.Seconds(0.5f);

    model.ChangeGroup(MissionGroup::Total);
    const std::int64_t gems = UserData::Instance().Gem();
    model.OnClickReceiveAllRewardButton();
    world.Frames(2);
    EXPECT_TRUE(missions.HasReceived(1001));
    EXPECT_TRUE(missions.HasReceived(1002));
    // The total tab's gems arrive in one click and come to 80 together.
    EXPECT_EQ(UserData::Instance().Gem(), gems + 80);
    EXPECT_TRUE(missions.IsReceivable(1701)) << "the 40003 tickets are at their limit";
    EXPECT_EQ(Items(40003), 5);
    EXPECT_TRUE(missions.IsReceivable(3)) << "no daily mission from the total tab";
    // The badge has to stay lit after a receive-all that left something behind.
    EXPECT_TRUE(model.Badges().at(MissionGroup::Total)) << "1701 still waits";
    // Looks for the mission's id in the saved text, which shows that the receipt reached the save
    // and not just the record in memory.
    EXPECT_NE(SavedText().find("1002"), std::string::npos) << "saved after the receipt";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

// Leaves out the late-game progress, so the total tab has nothing to receive and the click must
// end in a toast alone.
TEST_F(MissionSceneTest, NothingReceivableGivesTheToastAndNoSave) {
    MissionModel& model = Open();
    const std::string before = SavedText();
    model.ChangeGroup(MissionGroup::Total);
    model.OnClickReceiveAllRewardButton();
    world.Frames(1);
    EXPECT_TRUE(HasToast(T("mi_no_receivable_missions")));
    EXPECT_EQ(SavedText(), before);
}

TEST_F(MissionSceneTest, TabsRebuildAndScrollToTheTopAndTheShownTabDoesNothing) {
    LateGameDay();
    MissionModel& model = Open();
    int reloads = 0;
    // The callback that was set on opening is kept and called from the counting one. Replacing it
    // outright would count the reloads but leave the list on screen unbuilt.
    const auto previous = model.OnReloadMissionList;
    model.OnReloadMissionList = [&] {
        ++reloads;
        previous();
    };
    Tap(world, *View().DailyListTabButton);
    EXPECT_EQ(reloads, 0) << "the shown tab";
    engine::Scroller& list = *View()._missionListScroller;
    Tap(world, *View().TotalListTabButton);
    world.Frames(1);
    // Scrolls the total list to its end first; otherwise the position of 0 expected after the
    // switch could simply be left over from the opening.
    list.SetScrollPositionImmediately(list.ScrollSize());
    Tap(world, *View().DailyListTabButton);
    world.Frames(1);
    // One reload for each real change, daily to total and back; the first tap on the shown tab
    // added none.
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(model.CurrentTabGroup(), MissionGroup::Daily);
    EXPECT_FLOAT_EQ(list.ScrollPosition(), 0.0f);
    EXPECT_TRUE(View()._dailyListTabBadge->ActiveSelf()) << "mission 1 is receivable";
}

// Asks for closing three times with no frames run by the test in between, so the later requests
// arrive while the first is still under way.
TEST_F(MissionSceneTest, TheBackKeyClosesOnceAndLeavesNoBlocker) {
    Open();
    world.Back();
    world.Back();
    Tap(world, *View()._closeButton);
    world.Seconds(0.5f);
    // The half second lets the closing finish; Home is then on top and has no mission model.
    EXPECT_EQ(world.Top()->FindRootComponent<MissionModel>(), nullptr);
    // Repeated requests must neither leave a blocker behind, which would keep the screen from
    // taking touches, nor release one twice.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test

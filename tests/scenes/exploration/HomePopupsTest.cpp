// The two screens the home hub opens besides exploration: the auto-ticket video popup
// (tickets and auto mode after a watched video, a failed one, a double tap) and the
// interior screen (owned and unowned cells, a selection, the avatar's phase kept).
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "player/records/UserItemData.h"
#include "scenes/home/interior/EditInteriorScene.h"
#include "scenes/home/rewarded_video/RewardedVideoConfirmationScene.h"
#include "ui/reward/InteriorIconUi.h"
#include "ui/skeleton/PlayerSkeletonUi.h"

namespace quorbit::test {
namespace {

using EditInteriorScene::EditInteriorModel;
using EditInteriorScene::EditInteriorView;
using RewardedVideoConfirmationScene::RewardedVideoConfirmationModel;
using RewardedVideoConfirmationScene::RewardedVideoConfirmationView;

// The item that the video pays out and that the popup counts.
constexpr std::int32_t kAutoTicket = UserItemData::AutoAttackTicketItemId;

// Master data is loaded and the game started before the two scenes are registered, so a test can
// open either one straight away. The interior tests below build on the same setup.
class HomePopupsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        LoadMasterData();
        Start();
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register(RewardedVideoConfirmationModel::SceneName,
                        RewardedVideoConfirmationScene::Build);
        scenes.Register(EditInteriorModel::SceneName, EditInteriorScene::Build);
    }
    // Half a second passes before the view is returned, so the popup has opened and its texts can
    // be read.
    RewardedVideoConfirmationView& OpenVideo() {
        world.Open(RewardedVideoConfirmationModel::SceneName, true);
        world.Seconds(0.5f);
        return *world.Top()->FindRootComponent<RewardedVideoConfirmationView>();
    }
    RewardedVideoConfirmationModel& VideoModel() {
        return *world.Top()->FindRootComponent<RewardedVideoConfirmationModel>();
    }
    // Read from the master data, so the expected counts follow the configured grant and need no
    // change when that number does.
    static std::int64_t Grant() {
        return MasterData::Instance().General().video_reward_reward_auto_item_count;
    }
};

// Auto mode goes on only when the player held no ticket before the video. With 0 held it is
// switched on; with 3 or 99 the tickets are added and the setting stays off. The case of 99 also
// shows that the grant is added in full above two digits.
TEST_F(HomePopupsTest, AWatchedVideoGrantsTicketsAndSwitchesAutoOnOnlyForAPlayerWithNone) {
    struct Case {
        std::int64_t held;
        bool autoAfter;
    };
    for (const Case c : {Case{0, true}, Case{3, false}, Case{99, false}}) {
        SCOPED_TRACE(c.held);
        UserData& user = UserData::Instance();
        // ChangeCount takes a difference. After the first case the count equals the grant, so
        // subtracting the current count is what brings it to exactly the held number of the next
        // case.
        user.ItemData().ChangeCount(kAutoTicket, c.held - Count(kAutoTicket));
        // Reset for each case, because the first one switches it on and the later ones must show
        // that it stays off.
        user.SetIsAutoModeOn(false);
        RewardedVideoConfirmationView& view = OpenVideo();
        EXPECT_EQ(view._currentCountText->GetText(), std::to_string(c.held));
        // The video is ready before the button is pressed, so it can start at once and the second
        // press meets a running one.
        auto* ad = LoadVideo();
        VideoModel().PlayRewardVideoForAutoItem();
        VideoModel().PlayRewardVideoForAutoItem();  // a double tap
        // The advert is read before it closes: closing makes the manager load the next one,
        // which frees this one.
        EXPECT_EQ(ad->shows, 1);
        // Earning completes the video and pays the tickets. The message that follows has to be
        // confirmed before the popup closes.
        Earn(ad);
        world.Frames(2);
        EXPECT_EQ(Count(kAutoTicket), c.held + Grant());
        EXPECT_EQ(user.IsAutoModeOn(), c.autoAfter);
        OkNewest();
        world.Seconds(0.5f);
        EXPECT_EQ(world.Top()->FindRootComponent<RewardedVideoConfirmationView>(), nullptr)
            << "the popup closed after the message";
    }
}

// Here the button is pressed before any video is loaded, so the request waits for the load, which
// then fails. The second try in the same popup must work, so the failed one may not leave the
// button locked.
TEST_F(HomePopupsTest, AFailedVideoPaysNothingAndThePopupStaysForAnotherTry) {
    OpenVideo();
    VideoModel().PlayRewardVideoForAutoItem();
    // Answers the load that the request is waiting for.
    provider->FailLoad(Kind::Rewarded, {"No fill", 3});
    world.Seconds(0.5f);
    EXPECT_EQ(Count(kAutoTicket), 0);
    EXPECT_FALSE(NewestMessage().empty());
    OkNewest();
    // Checked after the error message is confirmed: unlike the message after a reward, this one
    // does not close the popup.
    ASSERT_NE(world.Top()->FindRootComponent<RewardedVideoConfirmationView>(), nullptr);
    VideoModel().PlayRewardVideoForAutoItem();
    Earn(LoadVideo());
    world.Frames(2);
    EXPECT_EQ(Count(kAutoTicket), Grant());
}

// The expected costs are taken from the stage table instead of being written here, so the test
// holds when the costs change. Stage ids are grouped by thousands: 1001 / 1000 gives 1 for a
// normal stage and 3001 / 1000 gives 3 for the infinite trial.
TEST_F(HomePopupsTest, TheNoticesNameTheCostsOfTheFirstNormalStageAndTheInfiniteTrial) {
    RewardedVideoConfirmationView& view = OpenVideo();
    std::int32_t normal = -1, trial = -1;
    for (const auto& [id, row] : MasterData::Instance().Stage()) {
        // While the value is still -1 no match has been found. The first match replaces it, and
        // later stages of the group are then passed over.
        if (normal < 0 && id / 1000 == 1)
            normal = row.required_auto_item_count;
        if (trial < 0 && id / 1000 == 3)
            trial = row.required_auto_item_count;
    }
    EXPECT_EQ(view._notice1Text->GetText(),
              LocalizedString::Instance().ReplaceWithKey("hr_notice_1", "count",
                                                         static_cast<std::int64_t>(normal)));
    EXPECT_EQ(view._notice2Text->GetText(),
              LocalizedString::Instance().ReplaceWithKey("hr_notice_2", "count",
                                                         static_cast<std::int64_t>(trial)));
}

// Derives from the popup fixture to reuse its setup, in which the interior scene is already
// registered.
class EditInteriorTest : public HomePopupsTest {
protected:
    EditInteriorView& OpenInterior() {
        world.Open(EditInteriorModel::SceneName);
        world.Frames(3);
        return *world.Top()->FindRootComponent<EditInteriorView>();
    }
    EditInteriorModel& InteriorModel() {
        return *world.Top()->FindRootComponent<EditInteriorModel>();
    }
};

// Interior 0 is the selected one at the start and interior 1 is owned but not yet looked at.
// Selecting 1 does three things: it stores the choice, moves the frame and clears the badge that
// marks it as new.
TEST_F(EditInteriorTest, UnownedInteriorsAreBareFramesAndANewOneSelectedMovesTheFrame) {
    UserData& user = UserData::Instance();
    user.InteriorData().AddInteriorId(1);  // owned and new
    ASSERT_TRUE(user.InteriorData().IsUnConfirmed(1));
    EditInteriorView& view = OpenInterior();
    // There is one cell for each row of the master data, owned or not.
    ASSERT_EQ(view._cells.size(),
              static_cast<std::size_t>(MasterData::Instance().Interior().Count()));
    for (std::size_t i = 0; i < view._cells.size(); ++i) {
        // Cells and cell data run in parallel, so the same index gives the data that a cell was
        // filled from.
        const auto& data = InteriorModel().CellDataList()[i];
        SCOPED_TRACE(data.InteriorId);
        auto* cell = view._cells[i];
        EXPECT_EQ(cell->_selectButton->IsInteractable(), data.IsOwned);
        EXPECT_EQ(cell->_interiorIconUi->Icon()->GetObject().ActiveSelf(), data.IsOwned);
        // Ownership decides whether the icon and the button are on, while the frame and the badge
        // each belong to a single interior here: the frame to 0, the badge to 1.
        EXPECT_EQ(cell->_interiorIconUi->SelectedFrameRoot()->ActiveSelf(), data.InteriorId == 0);
        EXPECT_EQ(cell->_unconfirmedBadge->ActiveSelf(), data.InteriorId == 1);
    }
    EXPECT_FALSE(view._selectedInteriorUi->_effectTipsRoot->ActiveSelf()) << "interior 0: none";

    InteriorModel().SelectInterior(1);
    world.Frames(2);
    EXPECT_EQ(user.InteriorData().InteriorId(), 1);
    EXPECT_FALSE(user.InteriorData().IsUnConfirmed(1));
    EXPECT_TRUE(view._cells[1]->_interiorIconUi->SelectedFrameRoot()->ActiveSelf());
    EXPECT_FALSE(view._cells[0]->_interiorIconUi->SelectedFrameRoot()->ActiveSelf());
    EXPECT_FALSE(view._cells[1]->_unconfirmedBadge->ActiveSelf());
    EXPECT_EQ(view._selectedInteriorUi->_interiorNameText->GetText(),
              LocalizeUtil::GetInteriorName(1));
    EXPECT_TRUE(view._selectedInteriorUi->_effectTipsRoot->ActiveSelf());
    // An unowned cell is refused by the rule as well as by its button.
    EXPECT_THROW(InteriorModel().SelectInterior(2), engine::InvalidOperationException);
}

// Selecting reloads the list, and the reload must reuse the cells it has. Surplus cells are
// switched off and kept, so a later, longer list can take them up again.
TEST_F(EditInteriorTest, ASelectionRefillsTheSameCellsAndAShorterListHidesTheRest) {
    UserData& user = UserData::Instance();
    user.InteriorData().AddInteriorId(1);
    EditInteriorView& view = OpenInterior();
    // A copy of the pointers, so the comparison after the reload checks that they are the same
    // objects in the same order and not just equally many.
    const std::vector<EditInteriorScene::InteriorListCell*> before = view._cells;
    // Counted separately, because new cells left under the root would not show in the view's own
    // list.
    const std::size_t children = view._interiorListRoot->ChildCount();
    InteriorModel().SelectInterior(1);
    world.Frames(2);
    EXPECT_EQ(view._cells, before) << "the cells are filled again, not made anew";
    EXPECT_EQ(view._interiorListRoot->ChildCount(), children);
    EXPECT_EQ(view._cells[1]->GetObject().Name(), "Interior_1");
    EXPECT_TRUE(view._cells[1]->_interiorIconUi->SelectedFrameRoot()->ActiveSelf());

    // A list one row shorter (rows gone from newer content) hides the last cell.
    std::vector<EditInteriorScene::InteriorListCellData> shorter = InteriorModel().CellDataList();
    // Shortens a copy; the model's list stays whole and is used below to bring the last row back.
    shorter.pop_back();
    view.OnReloadCellData(shorter);
    EXPECT_FALSE(view._cells.back()->GetObject().ActiveSelf());
    EXPECT_TRUE(view._cells.front()->GetObject().ActiveSelf());
    // Then the full list shows it again, filled for its row.
    view.OnReloadCellData(InteriorModel().CellDataList());
    EXPECT_TRUE(view._cells.back()->GetObject().ActiveSelf());
    // The hidden cell was kept in the list, so showing the last row again adds none.
    EXPECT_EQ(view._cells.size(), before.size());
    EXPECT_TRUE(world.exceptions.empty());
}

// The screen hangs a hook on the scene loader that stores how far the avatar's animation has run,
// so that the home hub can carry on from there. The hook runs before the transition, since the
// avatar is gone afterwards.
TEST_F(EditInteriorTest, LeavingStoresTheAvatarsPhaseBeforeTheHomeHubLoads) {
    OpenInterior();
    world.Seconds(1.3f);
    EXPECT_TRUE(static_cast<bool>(SceneLoader::Instance().OnBeforeTransition));
    // A phase no skeleton can have: the hook must overwrite it.
    UserData::Instance().ViewData().SetPlayerSkeletonAnimRateInHome(-1);
    world.Back();
    world.Seconds(1);
    EXPECT_EQ(world.Top()->Name(), "Home");
    // The -1 set above would still be here if the hook had not run, so any value from zero up
    // shows that a real phase was stored.
    EXPECT_GE(UserData::Instance().ViewData().PlayerSkeletonAnimRateInHome(), 0.0f);
}

// The id is both owned and selected, so the lookup without a row is reached from the list and from
// the panel of the selected interior. The list leaves it out, and the panel hides its effect part.
TEST_F(EditInteriorTest, ASavedInteriorWithoutARowShowsNothingAndDoesNotFail) {
    // An older save may hold an interior the master data no longer has.
    UserData::Instance().InteriorData().AddInteriorId(999);
    UserData::Instance().InteriorData().SetInteriorId(999);
    EditInteriorView& view = OpenInterior();
    EXPECT_EQ(view._cells.size(), static_cast<std::size_t>(MasterData::Instance().Interior().Count()))
        << "only the master data's interiors are listed";
    EXPECT_FALSE(view._selectedInteriorUi->_effectTipsRoot->ActiveSelf());
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test

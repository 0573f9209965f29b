// The exploration screen on a headless scene stack: the proposed pet and its steps, the
// boost by ticket and by video (also when the answer comes after the slot moved on), the
// payout, calling a pet back, the slot buttons' own looks, the return from the
// background and a saved slot index outside the slots.
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "engine/core/AppLifecycle.h"
#include "scenes/exploration/ExplorationScene.h"
#include "ui/popup/RewardListPopup.h"

namespace quorbit::test {
namespace {

using ExplorationScene::ExplorationModel;
using ExplorationScene::ExplorationView;
using ExplorationScene::SlotStatus;

constexpr std::int32_t kMonster = 1001001;
constexpr std::int32_t kTicket = ExplorationModel::ExplorationShortenTicket;
constexpr std::int32_t kDoubler = ExplorationModel::EnhanceExplorationReward;

// Gives tests a known exploration time, a clock they move with Advance, and scheduled notices they
// can read in center. Time and frames are separate: Advance moves the clock, and the frames after
// it let the screen notice.
class ExplorationScreenTest : public ScreensTest {
protected:
    // The master data is loaded with its changed row before Start. The row sets the required time
    // to 3600 seconds, and the tests count on that number when they run an exploration to its end.
    void SetUp() override {
        ScreensTest::SetUp();
        LoadMasterData([](OverlayMasterDataSource& source) {
            MergeRow(source, "master/ExplorationRarity.json", 1, R"({"required_sec":3600})");
        });
        Start();
        // Marked as already shown, so that this guide does not come between the tests and the
        // popups they look for.
        UserData::Instance().SetHasShownExplorationAdditionalGuide(true);
        engine::Runtime::Instance().Scenes().Register(ExplorationModel::SceneName,
                                                      ExplorationScene::Build);
    }
    ExplorationView& Open() {
        world.Open(ExplorationModel::SceneName);
        world.Frames(3);
        return View();
    }
    ExplorationView& View() { return *world.Top()->FindRootComponent<ExplorationView>(); }
    ExplorationModel& Model() { return *world.Top()->FindRootComponent<ExplorationModel>(); }
    // Asks for the state in the hierarchy, so an object that is on under a parent that is off
    // counts as inactive. A null pointer counts as inactive too.
    static bool Active(const engine::Object* o) { return o && o->ActiveInHierarchy(); }
    static bool Active(const VnButton* b) { return b && b->GetObject().ActiveInHierarchy(); }
    // Gives nullptr while no exploration occupies the slot; tests use that to see that a payout or
    // a call back has freed it.
    const UserExplorationSlotData* Slot(std::int32_t index = 0) {
        return UserData::Instance().ExplorationData().GetSlotData(index);
    }
    // Needs an occupied slot, because the slot data is used without a check.
    std::int64_t Remain(std::int32_t index = 0) { return Slot(index)->GetRemainSec(Now()); }
    // The proposed pet sets out from slot 0 and the clock runs until `left` seconds remain.
    void StartAndRunUntil(std::int64_t left) {
        Model().StartExploration();
        // With 3600 seconds to go and 11 wanted, the clock moves 3589 seconds. The frames
        // afterwards let the screen's periodic refresh catch up with the new time.
        const std::int64_t run = Remain() - left;
        Advance(static_cast<double>(run));
        world.Frames(7);
    }
    // The button only opens a confirmation. The ticket is spent, and the time cut, when that popup
    // is confirmed.
    void BoostWithTicket() {
        Model().OnClickBoostWithTicketButton();
        OkNewest();
    }
};

// Half the remaining time is taken off, rounded down: 11 loses 5 and leaves 6, 2999 loses 1499 and
// leaves 1500. With 1 second left nothing comes off, yet the slot is marked as boosted and the
// ticket is gone.
TEST_F(ExplorationScreenTest, ABoostTakesTheSmallerHalfOffOnceAndSpendsOneTicket) {
    struct Case {
        std::int64_t left, after;
    };
    for (const Case c : {Case{11, 6}, Case{1, 1}, Case{2999, 1500}}) {
        SCOPED_TRACE(c.left);
        UserData::Instance().ExplorationData().ReleaseSlot(0);
        const std::int32_t pet = AddHatchedPet(kMonster);
        UserData::Instance().ItemData().ChangeCount(kTicket, 1);
        ExplorationView& view = Open();
        ASSERT_EQ(Model().WaitingPetId(), pet);
        StartAndRunUntil(c.left);
        BoostWithTicket();
        EXPECT_EQ(Remain(), c.after);
        EXPECT_TRUE(Slot()->IsBoosted());
        EXPECT_EQ(Count(kTicket), 0);
        EXPECT_EQ(NewestMessage(), T("ep_boost_completed"));
        EXPECT_TRUE(Active(&view._sceneryUi->_boostEffect->GetObject())) << "OnBoost";
        // The finish notice of slot 0 is kept under id 1. It has to be moved to the shortened
        // time, or it would arrive after the pet is already back.
        EXPECT_EQ(center.scheduled.at(1), c.after);
        OkAllPopups();
        // A second boost is refused before anything is asked.
        UserData::Instance().ItemData().ChangeCount(kTicket, 1);
        // The player holds a ticket again here, so the refusal can only come from the earlier
        // boost and not from an empty stock.
        Model().OnClickBoostWithTicketButton();
        world.Seconds(0.5f);
        EXPECT_EQ(NewestTips(), T("ep_already_boosted"));
        EXPECT_EQ(Count(kTicket), 1);
        // Takes the unspent ticket back, so that the next case starts from zero and its single
        // ticket brings the count to exactly one.
        UserData::Instance().ItemData().ChangeCount(kTicket, -1);
        Ok(NewestPopup<TipsPopup>());
        // Slot and pet are both cleared, so the pet hatched for the next case is the one proposed.
        UserData::Instance().ExplorationData().ReleaseSlot(0);
        UserData::Instance().PetData().ReleasePet(0);
    }
}

TEST_F(ExplorationScreenTest, AnExplorationThatFinishesUnderTheConfirmationKeepsTheTicket) {
    AddHatchedPet(kMonster);
    UserData::Instance().ItemData().ChangeCount(kTicket, 1);
    ExplorationView& view = Open();
    StartAndRunUntil(5);
    Model().OnClickBoostWithTicketButton();
    CommonPopup* confirm = NewestPopup<CommonPopup>();
    // Five seconds were left when the popup opened, and ten pass while it is up. The check for a
    // running exploration therefore has to be made when OK is pressed; a check made only on
    // opening would spend the ticket for nothing.
    Advance(10);
    Ok(confirm);
    EXPECT_EQ(Count(kTicket), 1);
    EXPECT_FALSE(Slot()->IsBoosted());
    EXPECT_NE(NewestMessage(), T("ep_boost_completed"));
    EXPECT_TRUE(Active(view._detailUi->_finishedRoot)) << "the finished look at once";
    EXPECT_FALSE(Active(view._detailUi->_exploringRoot));
}

// Two bad endings in one run: the video fails to load, then a second one pays out too late. After
// the failure the exploration is still running and not boosted, so the second request is allowed.
TEST_F(ExplorationScreenTest, AVideoBoostPaysOnlyForARunningExplorationAndAFailureChangesNothing) {
    AddHatchedPet(kMonster);
    Open();
    StartAndRunUntil(100);
    // A failed video: the error popup, nothing else.
    Model().OnClickBoostWithAdButton();
    OkNewest();
    ASSERT_EQ(provider->OpenLoads(Kind::Rewarded), 1) << NewestMessage();
    provider->FailLoad(Kind::Rewarded, {"No fill", 3});
    world.Frames(30);
    EXPECT_FALSE(Slot()->IsBoosted());
    // The error popup carries the number that was given with the failure.
    EXPECT_NE(NewestMessage().find("3"), std::string::npos);
    OkAllPopups();
    // A video that ends after the exploration did: no boost, no completion message.
    Model().OnClickBoostWithAdButton();
    OkNewest();
    // After the failure a new load may still be open or may already have been answered. The first
    // case completes it now, the second takes the video loaded last.
    auto* late = provider->OpenLoads(Kind::Rewarded) > 0 ? LoadVideo() : provider->loaded.back();
    // About 100 seconds were left, so the exploration ends before the reward is earned, and the
    // boost has to be judged at that later moment.
    Advance(200);
    Earn(late);
    world.Frames(10);
    EXPECT_FALSE(Slot()->IsBoosted());
    EXPECT_NE(NewestMessage(), T("ep_boost_completed"));
}

TEST_F(ExplorationScreenTest, ReceivingPaysTheDrawCancelsTheNoticeAndProposesThePetAgain) {
    const std::int32_t pet = AddHatchedPet(kMonster);
    UserData& user = UserData::Instance();
    user.ItemData().ChangeCount(kDoubler, 100);
    ExplorationView& view = Open();
    Model().StartExploration();
    EXPECT_EQ(center.scheduled.count(1), 1u);
    // Exactly the time set in SetUp, so this also shows that an exploration counts as finished at
    // its end second and not one later.
    Advance(3600);
    world.Frames(7);
    ASSERT_TRUE(Active(view._detailUi->_finishedRoot));
    const std::int64_t gems = user.Gem();
    Model().ReceiveReward();
    world.Frames(2);
    // A notice left over after the payout would announce the return of a pet that is no longer
    // out.
    EXPECT_EQ(center.scheduled.count(1), 0u);
    EXPECT_EQ(Slot(), nullptr);
    EXPECT_EQ(Model().WaitingPetId(), pet);
    EXPECT_TRUE(Active(view._detailUi->_waitingRoot));
    // The fixed gem reward, doubled by 100 of item 50004.
    const std::int32_t fixedGems = Pet(pet).ExplorationRaritySetting().reward_gem_count;
    // A lower bound, as the payout may hold more gems than the fixed share. With 100 of the item
    // that share is doubled: a fixed reward of 5 would need at least 10 more gems.
    EXPECT_GE(user.Gem(), gems + 2 * fixedGems);
    RewardListPopup* list = NewestPopup<RewardListPopup>();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->CellDataList().empty());
    EXPECT_NE(list->BoostedSourceItemMessageUi(), nullptr);
}

// The call back frees the slot and cancels its notice, but the spent ticket does not come back.
// The pet returns to being the proposed one, ready to set out again.
TEST_F(ExplorationScreenTest, CallingBackAfterATicketBoostKeepsTheTicketSpentAndThePetProposed) {
    const std::int32_t pet = AddHatchedPet(kMonster);
    UserData::Instance().ItemData().ChangeCount(kTicket, 1);
    Open();
    StartAndRunUntil(1000);
    BoostWithTicket();
    OkAllPopups();
    Model().CancelExploration();
    CommonPopup* confirm = NewestPopup<CommonPopup>();
    Ok(confirm);
    EXPECT_EQ(Slot(), nullptr);
    EXPECT_EQ(Count(kTicket), 0);
    EXPECT_EQ(Model().WaitingPetId(), pet);
    EXPECT_EQ(center.scheduled.count(1), 0u);
    EXPECT_TRUE(world.exceptions.empty());
}

// Stepping needs at least two free pets, since with one there is nothing to step to. The texts,
// the expected reward and the start button need one, and the notice about having no pet shows at
// zero alone.
TEST_F(ExplorationScreenTest, TheStepButtonsAndThePanelFollowHowManyPetsAreFree) {
    struct Case {
        int pets;
        bool steps, texts, start;
    };
    for (const Case c :
         {Case{0, false, false, false}, Case{1, false, true, true}, Case{2, true, true, true}}) {
        SCOPED_TRACE(c.pets);
        for (int i = 0; i < c.pets; ++i)
            AddHatchedPet(kMonster);
        ExplorationView& view = Open();
        EXPECT_EQ(Active(view._detailUi->_changePetNextButton), c.steps);
        EXPECT_EQ(Active(view._detailUi->_changePetPrevButton), c.steps);
        EXPECT_EQ(Active(view._detailUi->_petInfoTextRoot), c.texts);
        EXPECT_EQ(Active(view._detailUi->_expectedRewardUi->_rewardRoot), c.texts);
        EXPECT_EQ(Active(view._detailUi->_startButton), c.start);
        EXPECT_EQ(Active(view._sceneryUi->_noAvailablePetRoot), c.pets == 0);
        // The pets of this case are released again, so the numbers in the table are totals and do
        // not add up from case to case.
        for (int i = 0; i < c.pets; ++i)
            UserData::Instance().PetData().ReleasePet(i);
    }
}

// The free pets form a ring: true steps forward, false backward, and both wrap at the ends. When
// the proposed pet has dropped out of the ring there is no position to step from, so forward takes
// the first free pet and backward the last.
TEST_F(ExplorationScreenTest, SteppingFromAPetNoLongerFreeStartsAtAnEnd) {
    const std::int32_t a = AddHatchedPet(kMonster);
    const std::int32_t b = AddHatchedPet(kMonster);
    const std::int32_t c = AddHatchedPet(kMonster);
    Open();
    ASSERT_EQ(Model().WaitingPetId(), a);
    Model().ChangeWaitingPet(false);
    EXPECT_EQ(Model().WaitingPetId(), c) << "before the first comes the last";
    Model().ChangeWaitingPet(true);
    EXPECT_EQ(Model().WaitingPetId(), a);
    // A is brought along: no longer free, yet still proposed.
    UserData::Instance().PetData().BringPet(0);
    Model().ChangeWaitingPet(true);
    EXPECT_EQ(Model().WaitingPetId(), b) << "forward from a pet not in the list: the first";
    UserData::Instance().PetData().LeavePet();
    // Now b is proposed but brought along, leaving a and c free. Stepping back from its old place
    // would give a, so c proves that the search starts at the end of the list.
    UserData::Instance().PetData().BringPet(1);
    Model().ChangeWaitingPet(false);
    EXPECT_EQ(Model().WaitingPetId(), c) << "backward from a pet not in the list: the last";
    // No free pet at all: nothing changes.
    UserData::Instance().PetData().LeavePet();
    for (int slot = 0; slot < 3; ++slot)
        UserData::Instance().PetData().ReleasePet(slot);
    Model().ChangeWaitingPet(true);
    // With an empty list the proposed id is left as it was, even though that pet has been
    // released.
    EXPECT_EQ(Model().WaitingPetId(), c);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ExplorationScreenTest, AnotherSlotFinishingTurnsItsButtonAloneAndAResumeShowsTheFinish) {
    AddHatchedPet(kMonster);
    AddHatchedPet(kMonster);
    ExplorationView& view = Open();
    Model().StartExploration();  // slot 0
    Model().ChangeSlotIndex(1);
    const std::int64_t end0 = Slot(0)->FinishedAt();
    // Moves the clock to the very second at which slot 0 ends, while slot 1 is selected.
    Advance(static_cast<double>(end0 - Now()));
    world.Frames(7);
    auto* first = view._slotButtonUiList[0];
    EXPECT_TRUE(Active(first->_finishedRoot)) << "within 0.1 s";
    EXPECT_TRUE(Active(view._detailUi->_waitingRoot)) << "the selected slot's panel stays";
    // Slot 1 sets out; the game goes away past its end and comes back.
    Model().StartExploration();
    // The clock passes the 3600 seconds of slot 1 during the pause. No frame is run after the
    // resume, so the finished look has to come from the resume report itself.
    engine::AppLifecycle::NotifyPause(true);
    Advance(4000);
    engine::AppLifecycle::NotifyPause(false);
    EXPECT_TRUE(Active(view._detailUi->_finishedRoot)) << "before the next tick";
}

// The index is put right in the user data too, not just in the view, so what is saved later is
// valid. The first slot button being off shows that slot 0 is the selected one, and an exploration
// started now lands there.
TEST_F(ExplorationScreenTest, ASavedSlotIndexOutsideTheSlotsSelectsTheFirstAndTheLongestTimeReads) {
    UserData& user = UserData::Instance();
    user.ExplorationData().SetSelectedSlotIndex(7);
    AddHatchedPet(kMonster);
    ExplorationView& view = Open();
    EXPECT_EQ(user.ExplorationData().SelectedSlotIndex(), 0);
    EXPECT_FALSE(view._slotButtonUiList[0]->_selectButton->IsInteractable());
    Model().StartExploration();
    EXPECT_NE(Slot(0), nullptr);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ExplorationScreenTest, RequiredTimesOfManyHoursKeepEveryHourDigit) {
    // Replaces the 3600 seconds from SetUp before the screen opens. 360000 seconds are 100 * 3600,
    // so the hour part needs three digits and must not be cut to two or turned into days.
    LoadMasterData([](OverlayMasterDataSource& source) {
        MergeRow(source, "master/ExplorationRarity.json", 1, R"({"required_sec":360000})");
    });
    AddHatchedPet(kMonster);
    ExplorationView& view = Open();
    EXPECT_EQ(view._detailUi->_requiredTimeText->GetText(), "100:00:00");
    Model().StartExploration();
    EXPECT_EQ(view._detailUi->_remainTimeText->GetText(), "100:00:00");
}

// Leaves while animations are still running, then reports a pause and a resume when the scene is
// gone. A view still registered for those reports would be called after its end, and an unfinished
// fade could leave touches blocked.
TEST_F(ExplorationScreenTest, LeavingStopsThePauseReportsAndLeavesNoBlocker) {
    AddHatchedPet(kMonster);
    Open();
    Model().StartExploration();
    world.Frames(10);  // mid-fade and mid-bob
    Model().TransitionToHome();
    world.Seconds(1);
    engine::AppLifecycle::NotifyPause(true);
    engine::AppLifecycle::NotifyPause(false);
    world.Frames(2);
    EXPECT_FALSE(FrontCanvas::IsBlocking());
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test

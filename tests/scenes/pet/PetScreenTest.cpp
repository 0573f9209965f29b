// The pet screen itself, windowless: which buttons each pair of modes offers, the feed
// drag through the real pointer path, the feed bar's counts, the list guides and the
// saved position, and the drag threshold the screen borrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "scenes/pet/PetScene.h"
#include "support/PetTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::test {
namespace {

using PetScene::PetFeedItem;
using PetScene::PetInfoMode;
using PetScene::PetModel;
using PetScene::PetSlotScrollListCell;
using PetScene::PetView;
using PetScene::PetViewMode;
using quorbit::testing::UiTestWorld;

// SetUp gives this item a possession limit of 99 and a recovery of 10, so the feed test's "1/99"
// and its step from 50 to 60 both come from here.
constexpr std::int32_t kFood = 10001;
constexpr std::int32_t kMonster = 1001001;

// The world is a member, so it stands before SetUp registers screens in it and outlives TearDown.
class PetScreenTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        // Merging the two fields over the shipped row pins the figures the tests compare, whatever
        // the shipped table says.
        LoadMasterData([](OverlayMasterDataSource& source) {
            MergeRow(source, "master/Item.json", kFood,
                     R"({"limit_of_possession":99,"pet_fullness_recover":10})");
        });
        Login();
        PlayingUser();
        // Marked as already shown before any test opens the screen, so the guide does not come
        // between the test's pointer and the cells.
        UserData::Instance().SetHasShownPetAdditionalGuide(true);
        engine::Runtime::Instance().Scenes().Register("Pet", PetScene::Build);
        // TransitionToHome and the back key need a screen to land on, and the tests read its name
        // to know that the pet screen has gone.
        world.RegisterScreen("Home");
    }
    // Three frames run before the view is handed out, so the cells exist when a test asks for
    // them. The reference belongs to the scene on top: after a transition to Home, open again and
    // take the new one.
    PetView& Open() {
        world.Open("Pet");
        world.Frames(3);
        return *world.Top()->FindRootComponent<PetView>();
    }
    // Looked up on the top scene at each call and dereferenced at once, so call it only while the
    // pet screen is on top.
    PetModel& Model() { return *world.Top()->FindRootComponent<PetModel>(); }
    // Searches only the cells now in view. A slot that is scrolled out or does not exist gives
    // null.
    PetSlotScrollListCell* Cell(PetView& view, std::int32_t slot) {
        for (PetSlotScrollListCell* cell : view.VisibleCells())
            if (cell->SlotIndex() == slot)
                return cell;
        return nullptr;
    }
    // Asks the whole hierarchy, so a button left active under a hidden parent counts as not shown.
    static bool Shown(VnButton* button) { return button->GetObject().ActiveInHierarchy(); }
    // Null when the bar has no entry for the food. DragFood relies on one being there, which the
    // feed test asserts before its first drag.
    PetFeedItem* Food(PetView& view) {
        for (PetFeedItem* item : view._feedItemList)
            if (item->ItemId() == kFood)
                return item;
        return nullptr;
    }
    // A press on the food, moved in steps to the point, then lifted (or held).
    void DragFood(PetView& view, engine::Vec2 to, bool lift = true) {
        const engine::Vec2 from = Food(view)->Transform().WorldRect().Center();
        world.Press(from);
        // Ten equal steps instead of one jump: the pointer passes 10%, 20% and so on, and the last
        // step (10/10) lands exactly on the target.
        for (int i = 1; i <= 10; ++i)
            world.Move(from + (to - from) * (static_cast<float>(i) / 10.0f));
        // The finger is still down during these frames. A drop area that feeds on contact has to
        // act here, before any lift, and the call with lift set to false depends on that.
        world.Frames(10);
        if (lift)
            world.Release(to);
        world.Frames(2);
    }

    UiTestWorld world;
};

// One pet of each kind: which buttons each pair of modes shows on its cell.
TEST_F(PetScreenTest, TheButtonsFollowTheModes) {
    const std::int32_t brought = AddHatchedPet(kMonster);
    UserData& user = UserData::Instance();
    user.PetData().AddPet(kMonster);  // slot 1: an egg
    // The argument is a slot, not a pet id: slot 0 holds the hatched pet. That is why its bring
    // button stays hidden and its mark stays on in all four rows below.
    user.PetData().BringPet(0);
    PetView& view = Open();
    // The first two fields are the modes to set, the five flags are what the cells must then show.
    // One sort flag serves both the pet's cell and the empty one.
    struct Case {
        PetViewMode view;
        PetInfoMode info;
        bool leave, release, incubate, sort, rename;
    };
    // Rows one and two differ only in the info mode, as do rows three and four. Exploration takes
    // away even the edit buttons, and ChallengeDefaultParameter keeps sorting but drops renaming.
    const Case cases[] = {
        {PetViewMode::Edit, PetInfoMode::Default, true, true, true, false, true},
        {PetViewMode::Edit, PetInfoMode::Exploration, false, false, false, false, false},
        {PetViewMode::Sort, PetInfoMode::Default, false, false, false, true, true},
        {PetViewMode::Sort, PetInfoMode::ChallengeDefaultParameter, false, false, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.view)) + "/" +
                     std::to_string(static_cast<int>(c.info)));
        // The model keeps its modes from the row before, and the view mode can only be toggled,
        // not set. So the info mode goes first, and the toggle runs only if the view mode then
        // differs from the wanted one.
        Model().ChangeInfoMode(c.info);
        if (Model().CurrentModeForView().ViewMode != c.view)
            Model().ToggleViewMode();
        world.Frames(1);
        PetSlotScrollListCell* pet = Cell(view, 0);
        PetSlotScrollListCell* egg = Cell(view, 1);
        PetSlotScrollListCell* empty = Cell(view, 2);
        ASSERT_TRUE(pet && egg && empty);
        EXPECT_EQ(Shown(pet->_leaveButton), c.leave);
        EXPECT_FALSE(Shown(pet->_bringButton)) << "already brought";
        EXPECT_EQ(Shown(pet->_releaseButton), c.release);
        EXPECT_EQ(Shown(egg->_incubateButton), c.incubate);
        EXPECT_EQ(Shown(pet->_beginSortButton), c.sort);
        // An empty slot can take part in a sort too, so its handle follows the same flag as the
        // pet's.
        EXPECT_EQ(Shown(empty->_beginSortButton), c.sort);
        EXPECT_EQ(Shown(pet->_editNameButton), c.rename);
        EXPECT_FALSE(Shown(egg->_editNameButton)) << "an egg has no name yet";
        EXPECT_FALSE(Shown(empty->_releaseButton) || Shown(empty->_bringButton) ||
                     Shown(empty->_incubateButton));
        // The feed drag follows the view mode alone: it stays active in Edit with Exploration,
        // where the cells offer no buttons.
        EXPECT_EQ(view._itemDragInput->GetObject().ActiveSelf(), c.view == PetViewMode::Edit);
        EXPECT_TRUE(pet->_isBringingMark->ActiveSelf());
        EXPECT_FALSE(egg->_isBringingMark->ActiveSelf());
    }
    (void)brought;
}

TEST_F(PetScreenTest, FoodDroppedOnAHungryPetFeedsItOnceAndTheLastOneGreysTheItem) {
    const std::int32_t id = AddHatchedPet(kMonster);
    Pet(id).SetFullness(50);
    UserData& user = UserData::Instance();
    // With a single food in stock, one feed must take the count to 0 and grey the item.
    user.ItemData().ChangeCount(kFood, 1);
    PetView& view = Open();
    PetFeedItem* food = Food(view);
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->_countText->GetText(), "1/99");

    // Over the empty slot and lifted: no feed, the icon back in the bar.
    DragFood(view, Cell(view, 1)->_feedItemDropArea->WorldRect().Center());
    EXPECT_EQ(user.ItemData().GetItemCount(kFood), 1);
    EXPECT_FLOAT_EQ(food->_feedItemImage->GetColor().a, 1);
    EXPECT_FALSE(view._itemDragInput->IsSelectingItem());

    // Onto the pet, finger still down: fed at once, the drag is over.
    DragFood(view, Cell(view, 0)->_feedItemDropArea->WorldRect().Center(), false);
    // 50 plus the food's 10, read before the finger lifts. A second feed from the same drag would
    // show in the fullness text checked after the release.
    EXPECT_EQ(Pet(id).Fullness(), 60);
    EXPECT_EQ(user.ItemData().GetItemCount(kFood), 0);
    EXPECT_FALSE(view._itemDragInput->IsSelectingItem());
    world.Release({0, 0});
    // The record changes at once but the number on the cell counts up to it, so the text is read
    // only after half a second.
    world.Seconds(0.5f);
    EXPECT_EQ(Cell(view, 0)->_currentFullnessText->GetText(), "60") << "counted up";
    EXPECT_EQ(food->_countText->GetText(), "0/99");
    EXPECT_FALSE(food->_beginDragButton->IsInteractable());
    EXPECT_FLOAT_EQ(food->_feedItemImage->GetColor().r, 0.5f);
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(PetScreenTest, SlotsThatFitShowNoGuidesAndASavedPositionIsClampedIntoTheList) {
    UserData& user = UserData::Instance();
    // Stored before the screen opens, because opening is when the position is restored. With
    // nothing to scroll, 99999 has to come out as 0.
    user.SetPetListScrollPosition(99999);
    PetView& view = Open();  // three slots fit the view
    EXPECT_FALSE(view._scrollGuideLeft->ActiveSelf());
    EXPECT_FALSE(view._scrollGuideRight->ActiveSelf());
    EXPECT_FALSE(view._scrollToLeftButton->GetObject().ActiveSelf());
    EXPECT_FALSE(view._scrollToRightButton->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(view._petSlotListScroller->ScrollPosition(), 0);

    // The slot count changes while the screen is closed, so the second Open builds its list with
    // 40 slots. The first view must not be used after this.
    Model().TransitionToHome();
    world.Frames(5);
    user.PetData().SetPetSlotCount(40);
    // Stored again so the second visit starts from an oversized value, whatever the first one left
    // behind.
    user.SetPetListScrollPosition(99999);
    PetView& many = Open();
    world.Frames(2);
    const float size = many._petSlotListScroller->ScrollSize();
    // With a scroll size of 0 the comparison below would hold without any clamping.
    ASSERT_GT(size, 0);
    EXPECT_FLOAT_EQ(many._petSlotListScroller->ScrollPosition(), size) << "clamped to the end";
    EXPECT_TRUE(many._scrollGuideLeft->ActiveSelf());
    EXPECT_FALSE(many._scrollGuideRight->ActiveSelf());
}

// The back key while a sort drag is held: home, with the swaps made so far saved as one
// consistent roster (the brought pet still brought), and no blocker left behind.
TEST_F(PetScreenTest, BackMidSortLeavesAConsistentRosterAndNoBlocker) {
    const std::int32_t a = AddHatchedPet(kMonster);
    const std::int32_t b = AddHatchedPet(kMonster);
    const std::int32_t c = AddHatchedPet(kMonster);
    // Slot 1 holds b, the pet that must still be the brought one after the swaps.
    UserData::Instance().PetData().BringPet(1);
    PetView& view = Open();
    Model().ToggleViewMode();
    world.Frames(1);
    const engine::Vec2 from = Cell(view, 0)->_beginSortButton->Transform().WorldRect().Center();
    world.Press(from);
    // Twenty steps of 18 carry the pointer 360 to the right, across the neighbouring cells, and
    // there is no release.
    for (int i = 1; i <= 20; ++i)
        world.Move(from + engine::Vec2{18.0f * static_cast<float>(i), 0});
    world.Frames(20);
    world.Back();
    world.Seconds(1.5f);
    EXPECT_EQ(world.Top()->Name(), "Home");
    // The lift reaches Home after the pet screen has gone, so the screen must have ended its drag
    // without it.
    world.Release(from);
    world.Frames(2);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);

    const std::string saved = SavedText();
    UserData::ResetForTesting();  // loads again from the file, as a new process would
    const UserPetData& pets = UserData::Instance().PetData();
    std::vector<std::int32_t> ids;
    for (const auto& [slot, pet] : pets.Pets())
        ids.push_back(*pet.PetId());
    // Swaps may have changed the slots, so the ids are compared in order of size. A vector keeps
    // duplicates, so a pet saved twice shows up as well as a lost one.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{a, b, c})) << saved;
    ASSERT_TRUE(pets.BringingPet());
    EXPECT_EQ(pets.BringingPet()->PetId(), b) << "the brought pet is still the one brought";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

// The eggs' shakes and the monsters' phases are looks: a screen full of them leaves the
// rules' draws where they were.
TEST_F(PetScreenTest, TheCellsOnScreenDoNotMoveTheRulesDraws) {
    AddHatchedPet(kMonster);
    UserData::Instance().PetData().AddPet(kMonster);  // an egg
    // Seeded after the pets are added, so draws made in adding them do not count. The first draw
    // from seed 7 is the reference, and seeding again rewinds to it: one draw by a cell would make
    // the last call return the second number instead.
    Seed(7);
    const std::int32_t expected = DataUtil::GetRandomNumber(0, 1000000);
    Seed(7);
    Open();
    world.Seconds(4);  // several shakes
    EXPECT_EQ(DataUtil::GetRandomNumber(0, 1000000), expected);
}

TEST_F(PetScreenTest, TheScreenPutsTheDragThresholdBackWhenItGoes) {
    auto& events = engine::Runtime::Instance().Events();
    // 3 lies below the 10 the screen asks for, so both the raise and the return to the old value
    // can be seen.
    events.SetDragThreshold(3);
    Open();
    EXPECT_GE(events.DragThreshold(), 10);
    Model().TransitionToHome();
    world.Seconds(1);
    EXPECT_EQ(world.Top()->Name(), "Home");
    EXPECT_FLOAT_EQ(engine::Runtime::Instance().Events().DragThreshold(), 3);
}

}  // namespace
}  // namespace quorbit::test

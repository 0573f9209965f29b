// The lab hub and the lab shop, windowless: each cell's status and maximum (the purchase
// limit, the gems, the infinite trial and the reward's holding limit), what the panel
// shows for each, a purchase tested on the state of the moment, the first visit's guide,
// the clerk, and the hub's exits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserLabShopTradeData.h"
#include "player/records/UserStageData.h"
#include "scenes/common/ClerkVoice.h"
#include "scenes/shops/lab_shop/LabShopScene.h"
#include "scenes/shops/lab_top/LabTopScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/popup/CommonPopup.h"

namespace quorbit::test {
namespace {

using LabShopScene::LabShopModel;
using LabShopScene::LabShopView;
using LabShopScene::WillPurchaseStatus;
using quorbit::testing::UiTestWorld;

// Takes the expected text from the same table as the screen, so the tests compare keys rather than
// wording.
std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Sets up a logged-in player with the guide already seen, and registers both lab scenes plus a
// plain "Home" for the hub's exit. Tests change the user data first and then open the shop, unless
// they mean to change it behind an open screen.
class LabShopScreenTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        UserData& user = PlayingUser();
        user.InitIfNeeded();
        // Without this the first-visit guide would open over the shop in every test; the guide's
        // own test turns it off again.
        user.SetHasShownLabShopAdditionalGuide(true);
        engine::Runtime::Instance().Scenes().Register("LabShop", LabShopScene::Build);
        engine::Runtime::Instance().Scenes().Register("LabTop", LabTopScene::Build);
        world.RegisterScreen("Home");
    }
    LabShopView& Open() {
        world.Open("LabShop");
        world.Seconds(0.5f);
        return *world.Top()->FindRootComponent<LabShopView>();
    }
    // Looked up on each call, so it follows whichever shop is on top after a reopen. It needs the
    // shop to be the top scene, as the result is dereferenced unchecked.
    LabShopModel& Model() { return *world.Top()->FindRootComponent<LabShopModel>(); }
    // Row ids are positions + 1 (the table is in id order).
    void Select(std::int32_t rowId) { Model().SelectWillPurchaseIndex(rowId - 1); }
    // Sets the purchased count of a row and the held count of an item (the state a test
    // starts from may have been saved by the one before it).
    static void Buy(std::int32_t rowId, std::int64_t count) {
        // The record offers an add, not a set, so the difference is added: with 49 bought, Buy(2,
        // 50) adds 1.
        auto& trades = UserData::Instance().LabShopTradeData();
        trades.AddPurchasedCount(rowId, count - trades.GetPurchasedCount(rowId));
    }
    static void Hold(std::int32_t itemId, std::int64_t count) {
        auto& items = UserData::Instance().ItemData();
        // The same difference trick, which may be negative: from 3 held, Hold(40004, 5) changes
        // the count by 2.
        items.ChangeCount(itemId, count - items.GetItemCount(itemId));
    }
    static void Gems(std::int64_t gems) {
        UserData& user = UserData::Instance();
        user.ChangeGemCount(gems - user.Gem());
    }
    // Goes through the button's place on the screen rather than calling its handler, so a covered
    // or misplaced button makes the test fail. The two frames let the click take effect.
    void Tap(VnButton& button) {
        world.Tap(button.Transform().WorldRect().Center());
        world.Frames(2);
    }

    UiTestWorld world;
};

// Checks the cell's figures, the cell's look and the panel from one table, so the three cannot
// drift apart for a given state.
TEST_F(LabShopScreenTest, EachRowShowsItsStatusMaximumAndNotice) {
    struct Case {
        const char* name;
        std::function<void()> state;
        std::int32_t row;
        WillPurchaseStatus status;
        // The maximum is separate from the status: row 8 is not available yet and still reports
        // 50.
        std::int64_t max;
        const char* notice;  // none: no notice, the controls
        bool soldOut;
        bool grey;
    };
    // The maximum is the tightest limit: 49 of 50 bought leaves 1, 3 tickets held under a holding
    // limit of 5 leaves 2, and 7 gems at a price of 8 buy 0. Lack of gems shows a notice but does
    // not grey the icon, and the sold-out mark is for the purchase limit alone.
    const Case cases[] = {
        {"row 2, 49 of 50 bought",
         [] {
             Gems(500);
             Buy(2, 49);
         },
         2, WillPurchaseStatus::Purchasable, 1, nullptr, false, false},
        {"row 8 before the infinite trial", [] { Gems(500); }, 8,
         WillPurchaseStatus::UnavailableYet, 50, "ls_unavailable_yet", false, true},
        {"row 4 with 5 stamina tickets held",
         [] {
             Gems(500);
             Hold(40004, 5);
         },
         4, WillPurchaseStatus::HoldingLimit, 0, "ls_holding_limit", false, true},
        {"row 4 with 3 held and 300 gems",
         [] {
             Gems(300);
             Hold(40004, 3);
         },
         4, WillPurchaseStatus::Purchasable, 2, nullptr, false, false},
        {"7 gems for row 10 at 8", [] { Gems(7); }, 10, WillPurchaseStatus::InsufficientGem, 0,
         "ls_insufficient_gem", false, false},
        {"row 5, 5 of 5 bought",
         [] {
             Gems(5000);
             Buy(5, 5);
         },
         5, WillPurchaseStatus::PurchasingLimit, 0, "ls_limit", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from fresh user data, as counts left by an earlier row would shift the
        // maximum.
        UserData::ResetForTesting();
        Login();
        PlayingUser().InitIfNeeded();
        UserData::Instance().SetHasShownLabShopAdditionalGuide(true);
        // Runs before Open, so the cells are built from this state.
        c.state();
        LabShopView& view = Open();
        const auto& cell = *Model().DisplayedItemCellList().at(static_cast<std::size_t>(c.row - 1));
        EXPECT_EQ(cell.Status(), c.status);
        EXPECT_EQ(cell.PurchasableCountMax(), c.max);
        LabShopScene::TradeItemUi& ui =
            *view._tradeItemUiList.at(static_cast<std::size_t>(c.row - 1));
        EXPECT_EQ(ui._soldOutMark->ActiveSelf(), c.soldOut);
        // Grey is judged by a darkened red channel, which leaves the exact tint free to change.
        EXPECT_EQ(ui._icon->GetColor().r < 0.6f, c.grey);
        Select(c.row);
        LabShopScene::TradeUi& trade = *view._tradeUi;
        EXPECT_TRUE(trade._mainUi->ActiveSelf());
        EXPECT_EQ(trade._noticeText->GetText(), c.notice ? Text(c.notice) : std::string());
        // A notice takes the place of the purchase button; the two never show together.
        EXPECT_EQ(trade.PurchaseButton->GetObject().ActiveSelf(), c.notice == nullptr);
        if (!c.notice) {
            // With a maximum of 1 there is nothing to adjust, so the count controls are hidden.
            EXPECT_EQ(trade._adjustCountRoot->ActiveSelf(), c.max != 1);
            // A new selection starts at a count of 1, so row 4 with 3 tickets held reads 1 of 2.
            EXPECT_EQ(trade._purchaseCountText->GetText(),
                      "<#5FFF97>1</color>/" + std::to_string(c.max));
        }
        if (c.row == 5) {
            EXPECT_EQ(trade._descText->GetText(), LocalizedString::Instance().ReplaceWithKey(
                                                      "ls_item_desc_5", "remain", std::int64_t{0}));
        }
        EXPECT_FALSE(view._charaUi->GetObject().ActiveSelf()) << "before the infinite trial";
        // Closes this shop so that the next case opens a new one on its own state.
        world.Back();
        world.Seconds(0.5f);
    }
    EXPECT_TRUE(world.exceptions.empty());
}

// Follows one purchase through everything it touches: gems, item, purchased count, save file,
// selection and the refreshed cell.
TEST_F(LabShopScreenTest, APurchasePaysGrantsCountsAndSavesOnce) {
    Gems(100);
    LabShopView& view = Open();
    Select(10);  // a fire crystal for 8 gems
    Model().IncrementPurchaseCount();
    // The count starts at 1 and one increment makes it 2, so the price is 2 × 8 = 16.
    EXPECT_EQ(Model().WillPurchaseInfo().Price(), 16);
    world.Press(view._tradeUi->PurchaseButton->Transform().WorldRect().Center());
    world.Release(view._tradeUi->PurchaseButton->Transform().WorldRect().Center());
    // The second tap comes with no frame in between, so the first must already have made a repeat
    // impossible; a second purchase would leave 68 gems.
    world.Press(view._tradeUi->PurchaseButton->Transform().WorldRect().Center());
    world.Release(view._tradeUi->PurchaseButton->Transform().WorldRect().Center());
    world.Frames(2);
    UserData& user = UserData::Instance();
    EXPECT_EQ(user.Gem(), 84) << "a double tap buys once";
    EXPECT_EQ(user.ItemData().GetItemCount(30001), 2);
    EXPECT_EQ(user.LabShopTradeData().GetPurchasedCount(10), 2);
    // Reads the saved text, since a purchase held in memory alone would be lost on a restart.
    EXPECT_NE(SavedText().find("\"gem\":84"), std::string::npos);
    EXPECT_FALSE(view._tradeUi->_mainUi->ActiveSelf()) << "nothing selected";
    EXPECT_EQ(view._finishedText->GetText(), Text("ls_purchase_finished"));
    // 84 gems at 8 each pay for 10 with 4 left over.
    EXPECT_EQ(Model().DisplayedItemCellList().at(9)->PurchasableCountMax(), 10) << "refreshed";
    EXPECT_TRUE(world.exceptions.empty());
}

// The selection was made on an older state: the purchase looks again and refuses, with
// nothing paid, granted or saved.
TEST_F(LabShopScreenTest, APurchaseThatNoLongerFitsTheStateDoesNothing) {
    struct Case {
        const char* name;
        std::int32_t row;
        std::int64_t count;
        std::function<void()> change;
    };
    // Every count fits when it is chosen and no longer fits after the change: 3 + 2 tickets just
    // reach the limit of 5 until 5 are held, 3 crystals cost 24 against the 20 gems left, and row
    // 2 loses its last one.
    const Case cases[] = {
        {"the tickets filled up meanwhile", 4, 2, [] { Hold(40004, 5); }},
        {"the gems went meanwhile", 10, 3, [] { Gems(20); }},
        {"the row was bought up meanwhile", 2, 1, [] { Buy(2, 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::ResetForTesting();
        Login();
        PlayingUser().InitIfNeeded();
        UserData::Instance().SetHasShownLabShopAdditionalGuide(true);
        Gems(300);
        Hold(40004, 3);
        Buy(2, 49);
        // Puts the starting state on file, so that the saved text compared below is this case's
        // own.
        UserData::Instance().Save();
        Open();
        Select(c.row);
        Model().OnChangeTradeCountWithSlider(static_cast<float>(c.count));
        // Proves the count was accepted on the old state; otherwise the refusal could come from a
        // selection that never fitted.
        ASSERT_EQ(Model().WillPurchaseInfo().WillPurchaseCount(), c.count);
        c.change();
        // Taken after the change and before the purchase, so any difference found later is the
        // purchase's doing.
        const std::int64_t gems = UserData::Instance().Gem();
        const std::string saved = SavedText();
        Model().Purchase();
        EXPECT_EQ(UserData::Instance().Gem(), gems);
        EXPECT_EQ(SavedText(), saved);
        world.Back();
        world.Seconds(0.5f);
    }
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(LabShopScreenTest, TheSliderIgnoresNonFiniteValuesAndTheCountStaysWithinItsRange) {
    // 80 gems at 8 each make gems the limit, giving the range 1 to 10.
    Gems(80);
    LabShopView& view = Open();
    Select(10);  // 10 at most
    const struct {
        float value;
        // The order matters: 4.7 is cut down to 4, and NaN must then leave that 4 in place. 0.2
        // would cut to 0 and is raised to 1, and the huge values stop at 10 and 1, which requires
        // limiting them before any conversion to an integer. The last case leaves the count at 1
        // for the decrement below.
        std::int64_t count;
    } cases[] = {{4.7f, 4}, {std::nanf(""), 4}, {0.2f, 1}, {1e30f, 10}, {-1e30f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Model().OnChangeTradeCountWithSlider(c.value);
        EXPECT_EQ(Model().WillPurchaseInfo().WillPurchaseCount(), c.count);
    }
    Model().DecrementPurchaseCount();
    EXPECT_EQ(Model().WillPurchaseInfo().WillPurchaseCount(), 1) << "- at 1";
    Model().ChangePurchaseCountToMax();
    Model().IncrementPurchaseCount();
    EXPECT_EQ(Model().WillPurchaseInfo().WillPurchaseCount(), 10) << "+ at the maximum";
    // The slider has to follow changes made through the buttons, in its range as well as its
    // value.
    EXPECT_FLOAT_EQ(view._tradeUi->_tradeCountSlider->MaxValue(), 10);
    EXPECT_FLOAT_EQ(view._tradeUi->_tradeCountSlider->Value(), 10);
}

TEST_F(LabShopScreenTest, TheFirstVisitShowsTheGuideOnceAndSavesThatItDid) {
    UserData::Instance().SetHasShownLabShopAdditionalGuide(false);
    LabShopView& view = Open();
    world.Frames(2);
    auto popups = view.UiCanvas()->GetObject().GetComponentsInChildren<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups.front()->BodyText()->GetText(), Text("ls_scene_tips_1"));
    // Checked while the popup is still open: the flag is saved on showing, so leaving without an
    // answer does not bring the guide back.
    EXPECT_NE(SavedText().find("\"has_shown_lab_shop_additional_guide\":true"), std::string::npos);
    // Two steps back, because the guide was never answered and still lies over the shop.
    world.Back();
    world.Seconds(0.5f);
    world.Back();
    world.Seconds(0.5f);
    world.Open("LabShop");
    world.Seconds(0.5f);
    EXPECT_TRUE(world.Top()
                    ->FindRootComponent<LabShopView>()
                    ->UiCanvas()
                    ->GetObject()
                    .GetComponentsInChildren<CommonPopup>()
                    .empty());
}

TEST_F(LabShopScreenTest, TheClerkShowsOnceTheInfiniteTrialHasAppearedAndPicksAnotherLine) {
    // Clearing this stage is what makes the infinite trial appear; the assertion below stops the
    // test if that link ever changes.
    UserData::Instance().StageData().SaveClearedStage(1020);
    Gems(100);
    ASSERT_TRUE(UserData::Instance().IsInfiniteTrialAppeared());
    LabShopView& view = Open();
    LabShopScene::CharaUi& clerk = *view._charaUi;
    EXPECT_TRUE(clerk.GetObject().ActiveSelf());
    EXPECT_EQ(clerk.VoiceNumbers().size(), 5u) << "ls_message_1 to 5";
    EXPECT_FALSE(clerk._balloonRoot->ActiveSelf()) << "silent until tapped";
    // Starts empty, so the first tap must also produce a text that is not empty.
    std::string line;
    // Ten taps in a row, because the pick may vary and a single tap could differ from the last
    // line by luck.
    for (int i = 0; i < 10; ++i) {
        Tap(*clerk._charaButton);
        EXPECT_TRUE(clerk._balloonRoot->ActiveSelf());
        EXPECT_NE(clerk._voiceText->GetText(), line);
        line = clerk._voiceText->GetText();
    }
    // Row 8 is the one that was not available before the trial; with the trial there and gems in
    // hand it can be bought.
    Select(8);
    EXPECT_EQ(Model().WillPurchaseInfo().SelectedCellData()->Status(),
              WillPurchaseStatus::Purchasable);
}

// Covers the short lists first, where the answer is certain: none gives nothing, one has to
// repeat, and two leave just the other.
TEST(ClerkVoiceTest, ALineIsNeverThePreviousOneUnlessItIsTheOnlyOne) {
    EXPECT_EQ(ClerkVoice::PickOther({}, std::nullopt), std::nullopt) << "no line at all";
    EXPECT_EQ(ClerkVoice::PickOther({1}, 1), 1) << "a single line repeats";
    EXPECT_EQ(ClerkVoice::PickOther({1, 2}, 1), 2);
    std::optional<std::int32_t> previous;
    // Each pick becomes the next one's previous line, so fifty rounds exercise the exclusion from
    // many starting points.
    for (int i = 0; i < 50; ++i) {
        const auto n = ClerkVoice::PickOther({1, 2, 3, 4, 5}, previous);
        // Has to stop the test on failure, since the range checks below dereference the result.
        ASSERT_TRUE(n);
        EXPECT_NE(n, previous);
        EXPECT_GE(*n, 1);
        EXPECT_LE(*n, 5);
        previous = n;
    }
}

TEST_F(LabShopScreenTest, TheHubLeadsToTheShopAndHomeAndHidesTheGachaUntilItExists) {
    world.Open("LabTop");
    world.Seconds(0.5f);
    auto* hub = world.Top()->FindRootComponent<LabTopScene::LabTopView>();
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->TransitionToGacha1Button->GetObject().ActiveSelf());
    EXPECT_FALSE(hub->TransitionToGacha2Button->GetObject().ActiveSelf());
    EXPECT_TRUE(hub->_gacha1Badge->ActiveSelf()) << "a new player has both free draws";
    // Taken once the hub is open, so the comparison at the end covers the trip to the shop and
    // back as well as the exit home.
    const std::string saved = SavedText();
    Tap(*hub->TransitionToLabShopButton);
    // A full second lets the transition finish before the top scene is inspected.
    world.Seconds(1.0f);
    ASSERT_NE(world.Top()->FindRootComponent<LabShopModel>(), nullptr);
    world.Back();
    world.Seconds(1.0f);
    ASSERT_NE(world.Top()->FindRootComponent<LabTopScene::LabTopView>(), nullptr)
        << "back to the hub";
    // Leaves the hub with nothing above it, which leads to the "Home" screen registered in SetUp.
    world.Back();
    world.Seconds(1.0f);
    EXPECT_NE(world.TopView(), nullptr) << "home";
    EXPECT_EQ(SavedText(), saved) << "the hub saves nothing";
    EXPECT_TRUE(world.exceptions.empty());
}

// The gacha exit hands the event id to the model of the loaded scene, and a scene whose
// model takes none is a fault of the set-up.
TEST_F(LabShopScreenTest, TheGachaExitHandsItsEventToTheGachaModel) {
    // Joins a model with the hand-over interface, as a gacha scene's model must. The base Model is
    // the type, although the fixture has a method of that name, because a base list looks up types
    // only.
    struct Target : Model, LabTopScene::GachaSceneTarget {
        void Init() override {}
        void InitInfo(std::int32_t id) override { eventId = id; }
        // Starts at 0, so the 2 found below can only have come through InitInfo.
        std::int32_t eventId = 0;
    } target;
    LabTopScene::LabTopModel::HandOverGachaEvent(target, 2);
    EXPECT_EQ(target.eventId, 2);
    // A model without the interface: the hand-over must throw rather than drop the event id
    // silently.
    quorbit::testing::PlainModel plain;
    EXPECT_THROW(LabTopScene::LabTopModel::HandOverGachaEvent(plain, 1),
                 engine::InvalidOperationException);
}

}  // namespace
}  // namespace quorbit::test

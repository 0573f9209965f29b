// The coin shop, windowless: the largest counts against the row and holding limits and
// the coins, the slider's values, a selection at the limit, selling every unit, the coin
// range, double taps, taps during the pop-in and the clerk's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserMissionData.h"
#include "scenes/shops/shop/ShopScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;
using ShopScene::ShopMode;
using ShopScene::ShopModel;
using ShopScene::ShopView;
using ShopScene::TradeItemStatus;
using ShopScene::TradeItemUi;

// The coin range test starts a few coins below this value, so that a sale could pass the end of
// the range if its proceeds were not limited.
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// Prepares a logged-in player and a registered shop for each test. Tests set counts and coins
// through the user data, then act either with taps, which go through the screen and its buttons,
// or with direct model calls, which skip them. Results are read back from the model, the view's
// widgets, the user data or the saved text.
class ShopScreenTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        PlayingUser().InitIfNeeded();
        engine::Runtime::Instance().Scenes().Register("Shop", ShopScene::Build);
        // The shop is built by its real scene builder, while Home is registered by name alone, so
        // that leaving the shop has somewhere to arrive.
        world.RegisterScreen("Home");
    }
    // The wait matters for taps as well as looks, because a cell ignores them until its price tag
    // has popped in. The test of that phase therefore opens the scene itself.
    ShopView& Open() {
        world.Open("Shop");
        world.Seconds(1.5f);  // every price tag has popped in
        return *world.Top()->FindRootComponent<ShopView>();
    }
    // Looks the model up on whatever screen is on top at the time of the call, so it may be used
    // only while the shop is there.
    ShopModel& Model() { return *world.Top()->FindRootComponent<ShopModel>(); }
    // Positions belong to the list of the current mode. Toggling the mode or completing a trade
    // can change that list, so an index is looked up again for each use; -1 means the item is not
    // listed.
    std::int32_t IndexOf(std::int32_t itemId) {
        const auto& list = Model().TradableItemList();
        const auto it = std::find(list.begin(), list.end(), itemId);
        return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
    }
    void Select(std::int32_t itemId) { Model().SelectTradeItemIndex(IndexOf(itemId)); }
    // The tap lands at the middle of the button in world space, as a finger would, and two frames
    // run before the caller checks the outcome.
    void Tap(VnButton& button) {
        world.Tap(button.Transform().WorldRect().Center());
        world.Frames(2);
    }
    // Searches the displayed cells only. A cell that a rebuild has hidden is no longer among them,
    // so its item gives nullptr.
    TradeItemUi* CellOf(ShopView& view, std::int32_t itemId) {
        for (TradeItemUi* cell : view.DisplayedItemUiList()) {
            if (cell->ItemId() == itemId)
                return cell;
        }
        return nullptr;
    }
    static std::int64_t Count(std::int32_t itemId) {
        return UserData::Instance().ItemData().GetItemCount(itemId);
    }
    // Tests compare this total before and after trading, so they do not depend on where it starts.
    static std::int64_t ShopProgress() {
        return UserData::Instance().MissionData().GetTotalMissionProgress(
            MissionType::TradeItemInShop, 0);
    }

    UiTestWorld world;
};

// The Buy maximum is what the coins pay for and the player may still hold (the row's
// limit, or for a ticket the smaller of the row's and the ticket table's).
TEST_F(ShopScreenTest, TheBuyMaximumTakesTheCoinsAndWhatMayStillBeHeld) {
    struct Case {
        const char* name;
        std::int32_t itemId;
        std::int64_t held;
        std::int64_t coins;
        std::int64_t max;
    };
    // Each maximum is the smaller of two bounds. Herb costs 10, so 50 coins pay for 5, but 99 - 98
    // leaves room for 1. Honey costs 80: 400 coins pay for 5 with room for 60 - 57 = 3, while 160
    // coins pay for 2 and the coins decide. A cube costs 40 and has no holding limit, so 1000
    // coins give 25.
    const Case cases[] = {
        {"herb (limit 99), 98 held, coins for 5", 10001, 98, 50, 1},
        {"honey (limit 60), 57 held, coins for 5", 10003, 57, 400, 3},
        {"honey, 57 held, coins for 2", 10003, 57, 160, 2},
        {"a cube without a limit, coins for exactly one", 20001, 0, 40, 1},
        {"a cube, coins for 25", 20001, 7, 1000, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData& user = PlayingUser();
        // Both change calls take a difference, and the user carries over from case to case.
        // Subtracting the present value lands exactly on the case's count; from 400 to 160 coins,
        // for example, the change is -240.
        user.ItemData().ChangeCount(c.itemId, c.held - Count(c.itemId));
        user.ChangeCoinCount(c.coins - user.Coin());
        ShopView& view = Open();
        Select(c.itemId);
        const auto& info = Model().TradeInfo();
        EXPECT_EQ(info.Status(), TradeItemStatus::Tradable);
        EXPECT_EQ(info.TradeCountMax(), c.max);
        // With a maximum of 1 there is nothing to adjust, so the count controls are hidden. The
        // herb case and the single cube case cover this.
        EXPECT_EQ(view._tradeUi->_adjustCountRoot->ActiveSelf(), c.max != 1);
        // A new selection starts at one unit, and only that chosen count is coloured, not the
        // maximum after the slash.
        EXPECT_EQ(view._tradeUi->_tradeCountText->GetText(),
                  "<#5FFF97>1</color>/" + std::to_string(c.max));
    }
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ShopScreenTest, AnItemAtItsLimitIsSoldOutAndCannotBeTraded) {
    UserData& user = PlayingUser();
    user.ItemData().ChangeCount(10001, 99);
    user.ChangeCoinCount(1000);
    user.Save();
    ShopView& view = Open();
    TradeItemUi* cell = CellOf(view, 10001);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->_soldOutMark->ActiveSelf());
    // A bound on the red channel recognises the darkened icon without tying the test to one exact
    // shade.
    EXPECT_LT(cell->_icon->GetColor().r, 0.6f) << "grey";
    // A sold-out cell can still be tapped. It becomes the selection, so that the notice can
    // explain the limit, but it has no count and no price at all, rather than zeros.
    Tap(*cell->_selectButton);
    const auto& info = Model().TradeInfo();
    EXPECT_EQ(info.Status(), TradeItemStatus::LimitOfPossession);
    EXPECT_FALSE(info.TradeCount().has_value());
    EXPECT_FALSE(info.Price().has_value());
    EXPECT_TRUE(view._tradeUi->_mainUi->ActiveSelf());
    EXPECT_EQ(view._tradeUi->_noticeText->GetText(),
              LocalizedString::Instance().Get("sh_limit_body"));
    EXPECT_FALSE(view._tradeUi->TradeButton->GetObject().ActiveSelf()) << "no controls";
    EXPECT_FALSE(view._tradeUi->_inputUi->ActiveSelf());
    // The controls are hidden, so the model is called directly. This shows that the model itself
    // refuses the trade and does not rely on the missing button; neither the save nor the coins
    // may change.
    const std::string before = SavedText();
    Model().IncrementTradeCount();
    Model().Trade();
    EXPECT_EQ(SavedText(), before);
    EXPECT_EQ(user.Coin(), 1000);
    // The Sell list marks nothing sold out.
    Model().ToggleMode();
    // Toggling shows another list whose cells pop in again. All 99 units are held, so the item is
    // found there as something to sell.
    world.Seconds(1.5f);
    EXPECT_FALSE(CellOf(view, 10001)->_soldOutMark->ActiveSelf());
}

TEST_F(ShopScreenTest, TheSliderIgnoresNonFiniteValuesAndClampsToOneAndTheMaximum) {
    PlayingUser().ChangeCoinCount(400);
    ShopView& view = Open();
    Select(20001);  // 40 coins each: 10 at most
    // The expectations below rest on this maximum, so the test stops here if it differs: 400 coins
    // / 40 = 10.
    ASSERT_EQ(Model().TradeInfo().TradeCountMax(), 10);
    struct Case {
        float value;
        std::int64_t count;
    };
    // The rows run in order on one selection. 3.9 drops its fraction to 3, and NaN must leave that
    // 3 standing. 0.99 would drop to 0 and is raised to 1, as is -5. 1e30 does not fit a 64-bit
    // count, so it has to be limited before it is converted. Infinity also ends at 10, the count
    // the row before it left.
    const Case cases[] = {{3.9f, 3},   {std::nanf(""), 3},  // ignored
                          {0.99f, 1},  {-5, 1},
                          {1e30f, 10}, {std::numeric_limits<float>::infinity(), 10},
                          {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Model().OnChangeTradeCount(c.value);
        EXPECT_EQ(Model().TradeInfo().TradeCount(), c.count);
        // The price follows the count after every change, so 7 units cost 280.
        EXPECT_EQ(Model().TradeInfo().Price(), c.count * 40);
    }
    // A picker of 1..3 then a count of 5 of 1..10: the slider stands at 5.
    PlayingUser().ItemData().ChangeCount(10003, 57);
    Select(10003);
    // Honey costs 80, so 400 coins would pay for 5, but with 57 of 60 held the maximum is 3 and
    // the slider stands at its end.
    Model().ChangeTradeCountToMax();
    ASSERT_EQ(Model().TradeInfo().TradeCountMax(), 3);
    EXPECT_FLOAT_EQ(view._tradeUi->_tradeCountSlider->Value(), 3);
    Select(20001);
    Model().OnChangeTradeCount(5);
    // The range must have grown from 3 to 10 with the new selection, as a slider still ending at 3
    // could not show 5.
    EXPECT_FLOAT_EQ(view._tradeUi->_tradeCountSlider->MaxValue(), 10);
    EXPECT_FLOAT_EQ(view._tradeUi->_tradeCountSlider->Value(), 5);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ShopScreenTest, SellingEveryUnitRemovesTheCellAndCountsOneProgress) {
    UserData& user = PlayingUser();
    user.ItemData().ChangeCount(20001, 3);
    user.Save();
    ShopView& view = Open();
    // The shop opens in Buy mode, so selling starts with a toggle and another wait for the pop-in.
    Model().ToggleMode();
    world.Seconds(1.5f);
    ASSERT_NE(CellOf(view, 20001), nullptr);
    // This is a copy, since the view's own list is rebuilt by the sale and the old order is needed
    // for the comparison afterwards.
    const std::vector<TradeItemUi*> before = view.DisplayedItemUiList();
    const std::int64_t progress = ShopProgress();
    Tap(*CellOf(view, 20001)->_selectButton);
    Model().ChangeTradeCountToMax();
    EXPECT_EQ(Model().TradeInfo().TradeCount(), 3);
    // Two taps on Trade in one frame: one sale.
    world.Press(view._tradeUi->TradeButton->Transform().WorldRect().Center());
    // No frame runs between the two taps, so the second arrives before the screen has had a frame
    // to react to the first.
    world.Release(view._tradeUi->TradeButton->Transform().WorldRect().Center());
    world.Press(view._tradeUi->TradeButton->Transform().WorldRect().Center());
    world.Release(view._tradeUi->TradeButton->Transform().WorldRect().Center());
    world.Frames(2);
    // Three units at 4 coins each bring 12. The mission progress rises by one for the trade, not
    // by three for its units.
    EXPECT_EQ(user.Coin(), 12);
    EXPECT_EQ(Count(20001), 0);
    EXPECT_EQ(ShopProgress(), progress + 1);
    EXPECT_EQ(IndexOf(20001), -1) << "the Sell list is rebuilt without it";
    EXPECT_EQ(CellOf(view, 20001), nullptr);
    // The rebuild refills the cells it had; the one past the shorter list hides, nameless.
    ASSERT_EQ(view.DisplayedItemUiList().size() + 1, before.size());
    // Pointers are compared, so the remaining cells must be the same objects in the same places,
    // not new ones that look alike.
    EXPECT_TRUE(std::equal(view.DisplayedItemUiList().begin(), view.DisplayedItemUiList().end(),
                           before.begin()));
    EXPECT_FALSE(before.back()->GetObject().ActiveSelf());
    EXPECT_EQ(before.back()->GetObject().Name(), "Cell");
    EXPECT_NE(SavedText().find("\"coin\":12"), std::string::npos) << "saved with the trade";
    // The sale clears the selection but leaves the player in the Sell list.
    EXPECT_EQ(Model().TradeInfo().Mode(), ShopMode::Sell);
    EXPECT_FALSE(Model().TradeInfo().TradeItemId().has_value());
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ShopScreenTest, ASaleNearTheTopOfTheCoinRangeIsCappedAndDoesNotOverflow) {
    UserData& user = PlayingUser();
    user.ItemData().ChangeCount(10001, 10);  // sold at 2
    user.ChangeCoinCount(kMax64 - 5);
    Open();
    Model().ToggleMode();
    Select(10001);
    // Only 5 coins fit below the top of the range. Two units bring 4, while a third would make it
    // 6, so the maximum is 2 although 10 are held.
    EXPECT_EQ(Model().TradeInfo().TradeCountMax(), 2);
    Model().OnChangeTradeCount(10);
    EXPECT_EQ(Model().TradeInfo().TradeCount(), 2);
    Model().Trade();
    // The balance goes from 5 below the top to 1 below it, and 8 of the 10 units remain.
    EXPECT_EQ(user.Coin(), kMax64 - 1);
    EXPECT_EQ(Count(10001), 8);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ShopScreenTest, BuyingPaysOnceAndKeepsTheMode) {
    UserData& user = PlayingUser();
    user.ChangeCoinCount(1000);
    Open();
    // Taken before the purchase, so that five units bought in one trade must show as a single
    // step.
    const std::int64_t progress = ShopProgress();
    Select(20002);
    Model().OnChangeTradeCount(5);
    Model().Trade();
    Model().Trade();  // the selection is gone: nothing more
    // Five units at 40 cost 200, taken once from 1000. A second payment would have left 600.
    EXPECT_EQ(user.Coin(), 800);
    EXPECT_EQ(Count(20002), 5);
    EXPECT_EQ(ShopProgress(), progress + 1);
    EXPECT_EQ(Model().TradeInfo().Mode(), ShopMode::Buy);
    EXPECT_FALSE(Model().TradeInfo().TradeItemId().has_value());
}

TEST_F(ShopScreenTest, ACellTakesNoTapBeforeItsPriceTagAndAToggleMidPopLeavesNothingRunning) {
    PlayingUser().ChangeCoinCount(1000);
    world.Open("Shop");
    // Three frames are far too few for the pop-in to finish, which is why the fixture's opening
    // helper is not used here.
    world.Frames(3);
    ShopView& view = *world.Top()->FindRootComponent<ShopView>();
    TradeItemUi* last = view.DisplayedItemUiList().back();
    Tap(*last->_selectButton);
    EXPECT_FALSE(Model().TradeInfo().TradeItemId().has_value()) << "mid pop-in";
    Tap(*view._tradeModeUi->ChangeModeButton);  // the toggle mid pop-in
    // The second toggle returns to the Buy list, so the lists are swapped twice while cells are
    // still animating.
    Tap(*view._tradeModeUi->ChangeModeButton);
    world.Seconds(1.5f);
    // Every touch block taken for the interrupted pop-ins must have been given back, as one left
    // over would go on holding off input.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    for (TradeItemUi* cell : view.DisplayedItemUiList()) {
        EXPECT_FALSE(TweenExtension::IsTweening(cell->GetObject()));
        EXPECT_TRUE(cell->_selectButton->Interactable());
    }
    // A last tap proves that the cells really accept input again, beyond what their flags say.
    Tap(*view.DisplayedItemUiList().back()->_selectButton);
    EXPECT_TRUE(Model().TradeInfo().TradeItemId().has_value());
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ShopScreenTest, TheClerkNeverRepeatsHerLineOrFaceOnTheNextTap) {
    ShopView& view = Open();
    ShopScene::CharaUi& clerk = *view._charaUi;
    // The face on show before the first tap counts as the previous one, so the very first tap must
    // already change it.
    std::optional<std::int32_t> face = clerk.CurrentFaceId();
    std::set<std::string> lines;
    std::string line;
    for (int i = 0; i < 10; ++i) {
        // The handler is called directly, so this covers the choice of line and face, not where
        // the button lies.
        clerk.OnClickCharaButton();
        world.Frames(1);
        EXPECT_NE(clerk._voiceText->GetText(), line);
        EXPECT_NE(clerk.CurrentFaceId(), face);
        line = clerk._voiceText->GetText();
        face = clerk.CurrentFaceId();
        lines.insert(line);
    }
    // The set keeps distinct lines only, so it grows past one as soon as two different lines have
    // been heard.
    EXPECT_GT(lines.size(), 1u);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ShopScreenTest, TheBackKeyLeavesForHome) {
    Open();
    world.Back();
    world.Seconds(1.0f);
    EXPECT_NE(world.TopView(), nullptr) << "the plain Home stand-in";
    // The shop's model must be gone from the top screen, which shows that the shop was left and
    // not merely covered.
    EXPECT_EQ(world.Top()->FindRootComponent<ShopModel>(), nullptr);
}

}  // namespace
}  // namespace quorbit::test

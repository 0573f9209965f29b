// The equipment screen itself, windowless: the list and its cells, equipping through a
// row's select button, the first-run guidance, the coin count and the detail page.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "player/equipment/UserEquipmentData.h"
#include "scenes/equipment/EquipmentScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/button/VnButton.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/TipsPopup.h"

namespace quorbit::test {
namespace {

using EquipmentScene::EquipmentModel;
using EquipmentScene::EquipmentScrollListCell;
using EquipmentScene::EquipmentView;
using EquipmentScene::PlayerDetailUi;
using quorbit::testing::UiTestWorld;

// The weapon that is equipped when a test adds none: the run without a spare weapon ends with this
// id still equipped. kWeapon is the second weapon that tests add themselves when they need a row
// to switch to.
constexpr std::int32_t kDefaultWeapon = 20001;
constexpr std::int32_t kWeapon = 20011;

// Runs the real equipment scene in a UiTestWorld for a logged-in player. Tests prepare the user
// data first and call Open afterwards, because the list, its marks and its scroll position are
// checked against what was owned and equipped at that moment.
class EquipmentScreenTest : public PlayerTest {
protected:
    // The login comes before the user data is filled, and both come before a scene can open.
    // "Home" is registered as well, so that leaving the equipment screen has somewhere to go.
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        UserData::Instance().InitIfNeeded();  // the default pieces, owned and equipped
        engine::Runtime::Instance().Scenes().Register("Equipment", EquipmentScene::Build);
        world.RegisterScreen("Home");
    }
    // Two frames run before the view is fetched, so callers get a screen that has already filled
    // its list and can be read or tapped at once.
    EquipmentView& Open() {
        world.Open("Equipment");
        world.Frames(2);
        EquipmentView* view = world.Top()->FindRootComponent<EquipmentView>();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // Looks the model up on the top scene at each call, so it is meant for moments when the
    // equipment screen is on top.
    EquipmentModel& Model() { return *world.Top()->FindRootComponent<EquipmentModel>(); }
    // The live cell of an equipment id (named Cell_{id} when filled), or nullptr.
    static EquipmentScrollListCell* CellOf(EquipmentView& view, std::int32_t id) {
        // Searches the scroller's active cells alone, so an owned piece whose row has no live cell
        // gives nullptr too. Cells are named for the row they show, so look one up again after
        // equipping instead of relying on an older pointer.
        for (engine::ScrollerCell* cell : view.ListScroller().ActiveCells()) {
            if (cell->GetObject().Name() == "Cell_" + std::to_string(id))
                return dynamic_cast<EquipmentScrollListCell*>(cell);
        }
        return nullptr;
    }
    // Sends a touch to the middle of the button's rectangle instead of calling its handler.
    // Whatever decides if a touch gets through therefore takes part, which the tutorial and detail
    // page tests need to show that a button does nothing.
    void Tap(VnButton& button) {
        world.Tap(button.Transform().WorldRect().Center());
        world.Frames(2);
    }
    // Popups open in front of the top scene's canvas.
    template <class P>
    std::vector<P*> ScreenPopups(EquipmentView& view) {
        // A popup that was told to close can still hang in the hierarchy until its destruction is
        // carried out. Leaving out those with a destroy request keeps the counts to popups that
        // are really open, such as the second tips after the first was confirmed.
        std::vector<P*> out;
        for (P* p : view.UiCanvas()->GetObject().GetComponentsInChildren<P>()) {
            if (!p->GetObject().IsDestroyRequested())
                out.push_back(p);
        }
        return out;
    }
    // Reads the user data and not the screen, so a check on it proves that the choice was stored
    // and not merely drawn. It needs an equipped weapon, which InitIfNeeded in SetUp provides.
    std::int32_t EquippedWeapon() {
        return *UserData::Instance().EquipmentData().CurrentEquipmentIds().Find(
            EquipmentPosition::Weapon);
    }

    UiTestWorld world;
};

TEST_F(EquipmentScreenTest, TappingARowEquipsItAndMovesTheHighlight) {
    UserData& user = PlayingUser();
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
    user.Save();
    EquipmentView& view = Open();
    EquipmentScrollListCell* equipped = CellOf(view, kDefaultWeapon);
    EquipmentScrollListCell* other = CellOf(view, kWeapon);
    ASSERT_NE(equipped, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(equipped->_selectedMark->ActiveSelf());
    EXPECT_FALSE(other->_selectedMark->ActiveSelf());
    EXPECT_FALSE(equipped->_enhanceButton->GetObject().ActiveSelf())
        << "default pieces: no enhance";
    EXPECT_FALSE(equipped->_elementListRoot->ActiveSelf());
    EXPECT_TRUE(other->_enhanceButton->GetObject().ActiveSelf());

    // One snapshot serves both taps: the text must be the same after tapping the equipped row and
    // different after tapping the other one.
    const std::string before = SavedText();
    Tap(*equipped->SelectButton);
    EXPECT_EQ(SavedText(), before) << "the equipped row does nothing";

    Tap(*other->SelectButton);
    EXPECT_EQ(EquippedWeapon(), kWeapon);
    EXPECT_NE(SavedText(), before);
    // Both cells are looked up by id again, since equipping may have refilled the list.
    EXPECT_FALSE(CellOf(view, kDefaultWeapon)->_selectedMark->ActiveSelf());
    EXPECT_TRUE(CellOf(view, kWeapon)->_selectedMark->ActiveSelf());
    EXPECT_TRUE(ScreenPopups<TipsPopup>(view).empty()) << "no tutorial after it ended";
    EXPECT_TRUE(world.exceptions.empty());
}

// With every weapon owned and a late one equipped, the list opens scrolled so that the
// equipped row is in view, at the position the list's formula gives for the real viewport.
TEST_F(EquipmentScreenTest, AListOfEveryWeaponOpensWithTheEquippedRowInView) {
    UserData& user = PlayingUser();
    std::vector<std::int32_t> weapons;
    for (const auto& [id, row] : MasterData::Instance().Equipment()) {
        // Integer division keeps the leading digit of a five-digit id: 20001 and 20011 both give 2
        // and count as weapons, while 30001 would give 3.
        if (id / 10000 == 2) {
            weapons.push_back(id);
            // Pieces already owned, such as the default weapon, keep the data they have.
            if (!user.EquipmentData().HasEquipment(id))
                user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(id, 8, 0, 90, {}));
        }
    }
    ASSERT_GE(weapons.size(), 20u);
    // The index picks an id here and also stands for the row number in the scroll formula below,
    // so the vector has to be in the list's order, by ascending id.
    std::sort(weapons.begin(), weapons.end());
    const std::int32_t index = 19;
    // Equipped before the screen opens, because the opening scroll position is derived from the
    // equipped row.
    user.EquipmentData().ChangeEquipment(EquipmentPosition::Weapon, weapons[index]);
    EquipmentView& view = Open();
    engine::Scroller& list = view.ListScroller();
    // The expected position is computed from this length, so the comparison means something only
    // once the layout has given the list a real size.
    ASSERT_GT(list.ViewLength(), 0.0f);
    EXPECT_EQ(list.NumberOfCells(), static_cast<int>(weapons.size()));
    EXPECT_NEAR(
        list.NormalizedScrollPosition(),
        EquipmentScene::CalcNormalizedScrollPosition(static_cast<std::int32_t>(weapons.size()),
                                                     index, view.CellViewSize(), list.ViewLength()),
        1e-4);
    EquipmentScrollListCell* cell = CellOf(view, weapons[index]);
    ASSERT_NE(cell, nullptr) << "the equipped row is in view";
    EXPECT_TRUE(cell->_selectedMark->ActiveSelf());
    // Equipping another row keeps the list where it is.
    const float before = list.ScrollPosition();
    EquipmentScrollListCell* other = CellOf(view, weapons[index + 1]);
    ASSERT_NE(other, nullptr);
    Tap(*other->SelectButton);
    EXPECT_EQ(EquippedWeapon(), weapons[index + 1]);
    // Compares the raw scroll offset, so a list that reloaded and centred itself on the newly
    // equipped row would fail here.
    EXPECT_FLOAT_EQ(list.ScrollPosition(), before);
}

// Uses the plain user instead of PlayingUser, which leaves the tutorial unfinished. The chain is:
// guiding tips, the lifted select button, closing tips, a message, and only then the finished flag
// and the first save. The half seconds between the steps let one popup go and the next appear.
TEST_F(EquipmentScreenTest, TheFirstRunLiftsTheUnequippedRowAndItsChoiceEndsTheTutorial) {
    UserData& user = UserData::Instance();
    ASSERT_FALSE(user.HasFinishedInitialTutorial());
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
    EquipmentView& view = Open();
    world.Seconds(0.5f);
    auto tips = ScreenPopups<TipsPopup>(view);
    ASSERT_EQ(tips.size(), 1u);
    tips[0]->RunOkPath();
    world.Seconds(0.5f);
    EquipmentScrollListCell* cell = CellOf(view, kWeapon);
    ASSERT_NE(cell, nullptr);
    // Only the lifted button works: the back button does nothing now.
    Tap(*view.BackButton);
    EXPECT_EQ(world.Top()->Name(), "Equipment");
    // The binding names the one button that still answers, here the select button of the row that
    // is not equipped.
    EXPECT_EQ(VnButton::TutorialBoundButton(), cell->SelectButton);
    Tap(*cell->SelectButton);
    EXPECT_EQ(EquippedWeapon(), kWeapon);
    // The choice is already in the user data at this point, but the saved text is still empty. It
    // is written once the last message is confirmed.
    EXPECT_EQ(SavedText(), "") << "nothing reaches the file before the tutorial ends";
    world.Seconds(0.5f);
    tips = ScreenPopups<TipsPopup>(view);
    ASSERT_EQ(tips.size(), 1u);
    tips[0]->RunOkPath();
    world.Seconds(0.5f);
    auto messages = ScreenPopups<CommonPopup>(view);
    ASSERT_EQ(messages.size(), 1u);
    messages[0]->RunOkPath();
    world.Seconds(0.5f);
    EXPECT_TRUE(user.HasFinishedInitialTutorial());
    EXPECT_NE(SavedText().find("\"has_finished_initial_tutorial\":true"), std::string::npos);
    // A guide that lifted a button or opened a popup without undoing its block would leave this
    // count above zero and the screen deaf to touches.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(world.exceptions.empty());
}

// SetUp leaves just the default weapon, so there is no row to lift. The screen goes straight to
// the closing tips and the message, and the equipped weapon stays as it was.
TEST_F(EquipmentScreenTest, WithNoUnequippedWeaponTheTutorialEndsUnguided) {
    UserData& user = UserData::Instance();
    EquipmentView& view = Open();
    world.Seconds(0.5f);
    auto tips = ScreenPopups<TipsPopup>(view);
    ASSERT_EQ(tips.size(), 1u) << "the closing tips, not the guide";
    tips[0]->RunOkPath();
    world.Seconds(0.5f);
    auto messages = ScreenPopups<CommonPopup>(view);
    ASSERT_EQ(messages.size(), 1u);
    messages[0]->RunOkPath();
    world.Seconds(0.5f);
    EXPECT_TRUE(user.HasFinishedInitialTutorial());
    EXPECT_EQ(EquippedWeapon(), kDefaultWeapon);
    EXPECT_TRUE(world.exceptions.empty());
}

// The start value is 9223372036854775804, and two more coins give 9223372036854775806, one below
// the 64-bit limit. A double cannot tell these numbers apart, so a count-up that took its last
// value from floating point would show wrong digits.
TEST_F(EquipmentScreenTest, TheCoinCountEndsExactlyOnLargeCounts) {
    UserData& user = PlayingUser();
    const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 3;
    // ChangeCoinCount takes a difference, so the coins already held are subtracted to land exactly
    // on the wanted number.
    user.ChangeCoinCount(big - user.Coin());
    EquipmentView& view = Open();
    EXPECT_EQ(view._currentCoinText->GetText(), std::to_string(big));
    user.ChangeCoinCount(2);
    view.UpdatePlayerInfo();
    // Gives the running number time to finish; the checks after it are about the final value, not
    // the steps on the way.
    world.Seconds(0.5f);
    EXPECT_EQ(view.ShownCoin(), big + 2);
    EXPECT_EQ(view._currentCoinText->GetText(), std::to_string(big + 2));
    user.ChangeCoinCount(-(big + 2));
    view.UpdatePlayerInfo();
    world.Seconds(0.5f);
    EXPECT_EQ(view._currentCoinText->GetText(), "0");
}

TEST_F(EquipmentScreenTest, TheDetailPageShowsGrowthWithTwoDecimalsAndASecretScore) {
    PlayingUser();
    EquipmentView& view = Open();
    Tap(*view.ToggleModeButton);
    EXPECT_FALSE(view._equipmentUi->ActiveSelf());
    ASSERT_TRUE(view.PlayerDetail->GetObject().ActiveSelf());
    EXPECT_EQ(view._sceneTitleText->GetText(), LocalizedString::Instance().Get("eq_title_player"));
    EXPECT_EQ(view.PlayerDetail->_atkGrowthRateText->GetText(), "0.00");
    EXPECT_EQ(view.PlayerDetail->_infiniteTrialScoreTitleText->GetText(),
              LocalizedString::Instance().Get("co_secret") + "：");
    EXPECT_EQ(view.PlayerDetail->_infiniteTrialScoreText->GetText(), "-");
    // The position buttons do nothing in this mode.
    Tap(*view.CategoryHelmButton->Button);
    // The same tap is repeated after switching back, where it does select the helm. That shows the
    // mode stopped it here and not a tap that missed.
    EXPECT_EQ(Model().CurrentSelectedCategory(), EquipmentPosition::Weapon);
    Tap(*view.ToggleModeButton);
    EXPECT_TRUE(view._equipmentUi->ActiveSelf());
    Tap(*view.CategoryHelmButton->Button);
    EXPECT_EQ(Model().CurrentSelectedCategory(), EquipmentPosition::Helm);
    EXPECT_TRUE(view.CategoryHelmButton->_selectedFrame->GetObject().ActiveSelf());
    EXPECT_FALSE(view.CategoryWeaponButton->_selectedFrame->GetObject().ActiveSelf());
}

// The gain over the initial value is divided by the levels gained, with a divisor of at least one.
// So 21 from 1 at level 11 is 20 / 10 = 2.00, and 2 from 1 at level 4 is 1 / 3 = 0.33. At level 1
// no level was gained, and 5 from 1 gives 4.00 instead of a division by zero. A value below the
// initial one gives a negative rate.
TEST(PlayerDetailGrowthTest, GrowthPerLevelIsShownWithTwoDecimals) {
    struct Case {
        std::int64_t value, initial, level;
        const char* shown;
    };
    for (const Case c : {Case{5, 1, 1, "4.00"}, Case{21, 1, 11, "2.00"}, Case{1, 1, 1, "0.00"},
                         Case{2, 1, 4, "0.33"}, Case{3, 1, 4, "0.67"}, Case{150, 100, 3, "25.00"},
                         Case{0, 1, 2, "-1.00"}}) {
        SCOPED_TRACE(std::to_string(c.value) + " at level " + std::to_string(c.level));
        EXPECT_EQ(PlayerDetailUi::FormatGrowthRate(
                      PlayerDetailUi::CalcGrowthRate(c.value, c.initial, c.level)),
                  c.shown);
    }
}

// The key is pressed twice in a row. The second press must neither lead away from Home nor leave a
// blocking or loading count behind.
TEST_F(EquipmentScreenTest, LeavingForHomeWithTheBackKeyKeepsTheCountsAtZero) {
    PlayingUser();
    Open();
    world.Back();
    world.Back();
    world.Frames(4);
    EXPECT_EQ(world.Top()->Name(), "Home");
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test

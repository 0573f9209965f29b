// The gacha's screens, windowless: the price, the FREE label and the video count and when
// they change, one draw per tap however fast the taps come, the animation's card and its
// way out, the conversion popup, the showcase, the rate list and the point exchange.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/random/SeededRandomGenerator.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "player/records/UserGachaData.h"
#include "player/records/UserInteriorData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserPersonalityData.h"
#include "scenes/gacha/ConvertToGachaPointPopup.h"
#include "scenes/gacha/GachaAnimationScene.h"
#include "scenes/gacha/GachaRateDetailScene.h"
#include "scenes/gacha/GachaScene.h"
#include "scenes/gacha/GachaTradeShopScene.h"
#include "scenes/shops/lab_top/LabTopScene.h"
#include "services_ui/ads/AdManager.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/popup/CommonPopup.h"

namespace quorbit::test {
namespace {

using GachaAnimationScene::GachaAnimationModel;
using GachaAnimationScene::GachaAnimationView;
using GachaScene::GachaModel;
using GachaScene::GachaView;
using quorbit::testing::UiTestWorld;

// Plays the gacha's screens with simulated taps, back presses and frames, then checks labels, user
// data and the number of loaded scenes. Open enters the main gacha screen by way of Home and keeps
// its model, so a test can still call it while another scene covers it. A draw pays, updates the
// main screen's buttons and puts the animation on top; the card at its end leads back, through a
// conversion popup when the reward was already owned. The rate list and the point exchange also
// open on top of the main screen and return to it with Back.
std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Open must run before Gacha is used, because _gacha is null until then. Popups and Top look only
// at the top scene, so what they find also tells which screen is in front.
class GachaScreenTest : public PlayerTest {
protected:
    // The user has to be logged in before its data is initialised, and the scenes must be
    // registered before a transition names them. The additional guide is marked as shown so that
    // it is already settled when the gacha opens.
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        UserData& user = PlayingUser();
        user.InitIfNeeded();
        user.SetHasShownGachaAdditionalGuide(true);
        // Fixed seeds make the draws repeat from run to run. With a separate generator for
        // cosmetic rolls, those take no numbers from the one behind the other draws.
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(3));
        DataUtil::SetCosmeticRandomGenerator(std::make_shared<SeededRandomGenerator>(4));
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register("Gacha", GachaScene::Build);
        scenes.Register("GachaAnimation", GachaAnimationScene::Build);
        scenes.Register("GachaRateDetail", GachaRateDetailScene::Build);
        scenes.Register("GachaTradeShop", GachaTradeShopScene::Build);
        scenes.Register("LabTop", LabTopScene::Build);
        world.RegisterScreen("Home");
        world.RegisterScreen("Storage");
        // Leaves no advert provider set, which the video draw test depends on.
        AdManager::Instance().ResetForTests();
    }
    // DataUtil keeps the generators beyond the fixture's life, so they are removed here; otherwise
    // the next user of DataUtil would continue these sequences.
    void TearDown() override {
        DataUtil::SetRandomGenerator(nullptr);
        DataUtil::SetCosmeticRandomGenerator(nullptr);
        PlayerTest::TearDown();
    }
    // Home is opened first so that the gacha starts from a known scene. The event id goes to the
    // new model through the lab hub's hand-over function, and half a second lets the transition
    // finish before the model and view are looked up. Calling it again replaces _gacha with the
    // new screen's model.
    GachaView& Open(std::int32_t eventId = 1) {
        world.Open("Home");
        SceneLoader::Instance().TransitionScene("Gacha", [eventId](Model& loaded) {
            LabTopScene::LabTopModel::HandOverGachaEvent(loaded, eventId);
        });
        world.Seconds(0.5f);
        _gacha = world.Top()->FindRootComponent<GachaModel>();
        return *world.Top()->FindRootComponent<GachaView>();
    }
    GachaModel& Gacha() { return *_gacha; }
    // Gives null when the top scene has no such component, which tests use to check which screen
    // is in front.
    template <class T>
    T* Top() const {
        return world.Top()->FindRootComponent<T>();
    }
    // Sends the tap to the centre of the button on screen instead of calling its handler, then
    // runs two frames so that it takes effect.
    void Tap(VnButton& button) {
        world.Tap(button.Transform().WorldRect().Center());
        world.Frames(2);
    }
    // Searches under the canvas of the top scene's view; popups that belong to a scene below are
    // not counted.
    std::vector<CommonPopup*> Popups() {
        return world.Top()
            ->FindRootComponent<View>()
            ->UiCanvas()
            ->GetObject()
            .GetComponentsInChildren<CommonPopup>();
    }
    // ChangeGemCount takes a difference: with 10000 gems, asking for 149 passes -9851.
    static void Gems(std::int64_t gems) {
        UserData& user = UserData::Instance();
        user.ChangeGemCount(gems - user.Gem());
    }
    // Weights that draw only the given rarity from event 1.
    static void OnlyRarity(std::int32_t rarity) {
        // The master data is handed out as const, so the cast edits the loaded row in place. The
        // change lasts until that data is loaded again.
        auto& event =
            const_cast<GachaEventSettingData&>(MasterData::Instance().GachaEvent().Get(1));
        event.rarity_weight_list = {0, 0, 0, 0};
        // Rarities start at 1 and the list at 0: rarity 4 gives {0, 0, 0, 5}, so no other rarity
        // can be drawn. The argument must lie between 1 and 4.
        event.rarity_weight_list[static_cast<std::size_t>(rarity - 1)] = 5;
    }
    // Runs the draw animation to its card.
    GachaAnimationView& RunToCard() {
        // Six seconds are enough for the animation to reach its card; the scene stays on top until
        // the card is left.
        world.Seconds(6);
        auto* view = Top<GachaAnimationView>();
        EXPECT_NE(view, nullptr);
        return *view;
    }

    UiTestWorld world;
    // Owned by the gacha scene, and valid only while that screen is loaded.
    GachaModel* _gacha = nullptr;
};

TEST_F(GachaScreenTest, TheLabHubShowsItsGachaExitsWithTheirBadgesAndOpensTheEvent) {
    // Counted before the hub is built, so event 1 loses its badge while event 2, with its free
    // draw unused, keeps its own.
    UserData::Instance().GachaData().IncrementDrawnCountForFree(1);
    world.Open("Home");
    SceneLoader::Instance().TransitionScene("LabTop");
    world.Seconds(0.5f);
    auto* hub = Top<LabTopScene::LabTopView>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->TransitionToGacha1Button->GetObject().ActiveSelf());
    EXPECT_TRUE(hub->TransitionToGacha2Button->GetObject().ActiveSelf());
    EXPECT_FALSE(hub->_gacha1Badge->ActiveSelf()) << "event 1's free draw is used";
    EXPECT_TRUE(hub->_gacha2Badge->ActiveSelf());
    Tap(*hub->TransitionToGacha2Button);
    world.Seconds(0.5f);
    auto* gacha = Top<GachaModel>();
    ASSERT_NE(gacha, nullptr);
    // The second exit must hand over its own event id; a gacha opened with the default would
    // report 1.
    EXPECT_EQ(gacha->GachaEventId(), 2);
    EXPECT_EQ(Top<GachaView>()->_titleBaseImage->GetColor(), GachaView::OtherTitleColor);
    world.Back();
    world.Seconds(0.5f);
    EXPECT_NE(Top<LabTopScene::LabTopView>(), nullptr);
}

TEST_F(GachaScreenTest, TheFreeDrawShowsItsLabelThenThePriceWhichTurnsRedWhenTheGemsAreShort) {
    Gems(10000);
    GachaView& view = Open();
    GachaScene::GachaButtonListUi& buttons = *view._gachaButtonListUi;
    EXPECT_TRUE(buttons._singleGachaForFreeText->ActiveSelf());
    EXPECT_TRUE(buttons._singleGachaWithGemButtonBadge->ActiveSelf());
    EXPECT_FALSE(buttons._singleGachaGemCostRoot->ActiveSelf());
    EXPECT_EQ(buttons._videoRemainCountText->GetText(), "1/1");
    EXPECT_EQ(view._titleText->GetText(), Text("gc_title_1"));
    EXPECT_EQ(view._titleBaseImage->GetColor(), GachaView::Event1TitleColor);

    Tap(*buttons.DrawSingleGachaWithGemButton);
    // The button is the one that spends gems, yet the first draw of the event uses up the free one
    // and leaves the balance alone.
    EXPECT_EQ(UserData::Instance().Gem(), 10000);
    ASSERT_TRUE(UserData::Instance().GachaData().DrawnCountForFree().Find(1));
    EXPECT_EQ(*UserData::Instance().GachaData().DrawnCountForFree().Find(1), 1);
    // Only the two frames of Tap have passed, so the buttons must change with the draw itself and
    // not when the animation closes.
    EXPECT_FALSE(buttons._singleGachaForFreeText->ActiveSelf());
    EXPECT_TRUE(buttons._singleGachaGemCostRoot->ActiveSelf());
    EXPECT_EQ(buttons._singleGachaGemCostText->GetText(), "150");
    EXPECT_EQ(buttons._singleGachaGemCostText->GetColor(), engine::Color::White());
    world.Seconds(0.5f);
    ASSERT_NE(Top<GachaAnimationModel>(), nullptr);
    // One gem below the price of 150. Changing the balance does not stand in for a draw, so
    // OnDrawGacha is called by hand to make the buttons read it again.
    Gems(149);
    Gacha().OnDrawGacha(1);
    EXPECT_EQ(buttons._singleGachaGemCostText->GetColor(), engine::Color(1, 0, 0, 1));
}

TEST_F(GachaScreenTest, ADoubleTapDrawsOnceAndOpensOneAnimation) {
    Gems(1000);
    // With the free draw gone, a second payment would show in the gems: 1000 - 150 = 850 for one
    // draw, 700 for two.
    UserData::Instance().GachaData().IncrementDrawnCountForFree(1);
    GachaView& view = Open();
    VnButton& gem = *view._gachaButtonListUi->DrawSingleGachaWithGemButton;
    const engine::Vec2 at = gem.Transform().WorldRect().Center();
    // Uses the world's tap directly, since the Tap helper would run two more frames between them.
    // The position is taken once, before the first tap can change the screen.
    world.Tap(at);
    world.Tap(at);
    world.Seconds(1);
    EXPECT_EQ(UserData::Instance().Gem(), 850);
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 2u);
    // A tap that reaches the model while the animation loads pays nothing either.
    Gacha().DrawSingleGachaWithGem();
    EXPECT_EQ(UserData::Instance().Gem(), 850);
}

TEST_F(GachaScreenTest, WithoutGemsOrFreeDrawThePopupSaysSoAndNothingChanges) {
    Gems(149);
    UserData::Instance().GachaData().IncrementDrawnCountForFree(1);
    // Saved before the text is copied, so the comparison covers what the refused draw does and not
    // this test's own preparation.
    UserData::Instance().Save();
    const std::string before = SavedText();
    GachaView& view = Open();
    Tap(*view._gachaButtonListUi->DrawSingleGachaWithGemButton);
    world.Seconds(0.5f);
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups().front()->BodyText()->GetText(), Text("gc_not_enough"));
    EXPECT_EQ(SavedText(), before);
    // Only the gacha is loaded, so no animation was started for a draw that was not paid.
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 1u);
}

TEST_F(GachaScreenTest, YesterdaysVideoDrawNoLongerRefusesAndTodaysDoes) {
    // Recorded before the clock moves, which makes it yesterday's draw once the day has advanced
    // by 86400 seconds.
    UserData::Instance().GachaData().AddDrawnCountWithVideo(1);
    // The screen opens on the next game day: the count of yesterday is gone.
    clock->Advance(86400);
    GachaView& view = Open();
    GachaScene::GachaButtonListUi& buttons = *view._gachaButtonListUi;
    EXPECT_EQ(buttons._videoRemainCountText->GetText(), "1/1");
    // Without an advert provider the video completes at once.
    Tap(*buttons.DrawSingleGachaWithVideoButton);
    world.Seconds(0.5f);
    ASSERT_NE(Top<GachaAnimationModel>(), nullptr);
    // The limit is one a day, so after this draw none is left and the zero is written in red.
    EXPECT_EQ(buttons._videoRemainCountText->GetText(), "<color=red>0</color>/1");
    EXPECT_EQ(UserData::Instance().GachaData().DrawnCountWithVideoToday(1), 1);
    Top<GachaAnimationModel>()->OnClickTransitionToNextButton();
    world.Seconds(1);
    // Called on the model for the second draw of the same day: it must end in the limit message,
    // with the count still at 1.
    Gacha().DrawSingleGachaWithVideo();
    world.Seconds(0.5f);
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups().front()->BodyText()->GetText(), Text("gc_ad_limit"));
    EXPECT_EQ(UserData::Instance().GachaData().DrawnCountWithVideoToday(1), 1);
}

TEST_F(GachaScreenTest, TheCardIsTheOnlyWayOutAndAnOwnedAvatarTurnsIntoPointsAfterIt) {
    // Both avatars are owned in advance, so drawing either one has to turn into points, while the
    // interior stays new.
    UserData::Instance().PersonalityData().AddPersonalityId(5);
    UserData::Instance().PersonalityData().AddPersonalityId(8);
    OnlyRarity(4);
    GachaView& view = Open();
    Tap(*view._gachaButtonListUi->DrawSingleGachaWithGemButton);
    world.Seconds(0.5f);
    GachaAnimationModel* model = Top<GachaAnimationModel>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->AnimationLevel(), 3);
    // Back does nothing while the machine runs.
    world.Back();
    world.Frames(2);
    ASSERT_EQ(Top<GachaAnimationModel>(), model);
    GachaAnimationView& animation = RunToCard();
    ASSERT_TRUE(animation._resultUi->IsShown());
    const std::int32_t rewardId = model->Result()->RewardData().Id();
    // Rarity 4 holds avatars and an interior, and the weights fix only the rarity. The checks
    // below therefore follow whichever kind was drawn.
    const bool isAvatar =
        model->Result()->RewardData().Type() == GlobalRewardType::PersonalityAvatar;
    EXPECT_EQ(animation._resultUi->_resultAvatarSkeleton->GetObject().ActiveSelf(), isAvatar);
    EXPECT_EQ(animation._resultUi->_interiorRoot->ActiveSelf(), !isAvatar);
    EXPECT_EQ(animation._resultUi->_rewardNameText->GetText(),
              LocalizeUtil::GetGlobalRewardName(model->Result()->RewardData().Type(), rewardId));
    // Rarity 4 lights all four icons.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(animation._resultUi->_rarityIconList[i]->ActiveSelf());
    // Interior 5 is not owned yet; the two avatars are.
    EXPECT_EQ(model->ConvertedGachaPoint().has_value(), isAvatar);
    // Back acts as the card's button; a second activation does nothing (no second
    // popup, no second unload).
    world.Back();
    world.Frames(2);
    model->OnClickTransitionToNextButton();
    world.Seconds(0.5f);
    if (isAvatar) {
        auto popups = world.Top()
                          ->FindRootComponent<View>()
                          ->UiCanvas()
                          ->GetObject()
                          .GetComponentsInChildren<GachaScene::ConvertToGachaPointPopup>();
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups.front()->_pointCountText->GetText(),
                  LocalizedString::Instance().ReplaceWithKey("gca_convert_point", "point", 30));
        // Closes the conversion popup; an interior opens none and returns to the gacha directly.
        world.Back();
    }
    world.Seconds(1);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 1u);
    EXPECT_EQ(view._pointCountText->GetText(),
              std::to_string(UserData::Instance().GachaData().Point()));
    // The draw itself gives 1 point and the converted avatar another 30, hence 31, or 1 for a new
    // interior.
    EXPECT_EQ(UserData::Instance().GachaData().Point(), isAvatar ? 31 : 1);
}

TEST_F(GachaScreenTest, LeavingAtAnyFrameOfTheAnimationOrThePopupLeavesNothingBehind) {
    UserData::Instance().PersonalityData().AddPersonalityId(5);
    UserData::Instance().PersonalityData().AddPersonalityId(8);
    UserData::Instance().InteriorData().AddInteriorId(5);
    // Uses up the free draw, so each pass of the sweep has to pay.
    UserData::Instance().GachaData().IncrementDrawnCountForFree(1);
    OnlyRarity(4);  // "gacha_3", and always converted: the popup follows the card
    // Cuts the animation at 47 moments, from 0 to 414 frames in steps of 9, counted after the two
    // frames that Tap runs. Smaller steps would catch more moments at the cost of a longer test.
    for (int frames = 0; frames < 420; frames += 9) {
        SCOPED_TRACE(frames);
        // Exactly one draw's price, so the balance must be 0 after the cut, wherever it falls.
        Gems(150);
        GachaView& view = Open();
        Tap(*view._gachaButtonListUi->DrawSingleGachaWithGemButton);
        for (int f = 0; f < frames; ++f) {
            world.Frame();
            // Past the card, its button opens the popup, whose opening the sweep also cuts.
            if (auto* model = Top<GachaAnimationModel>();
                model && Top<GachaAnimationView>()->_resultUi->IsShown()) {
                // Runs again on later frames while the card is displayed, so repeated activation
                // is swept along with the popup's opening.
                model->OnClickTransitionToNextButton();
            }
        }
        // Leaves for Home from whatever state the sweep has reached. Three frames later no
        // exception may have been raised and the front canvas must have stopped blocking input.
        SceneLoader::Instance().TransitionScene("Home");
        world.Frames(3);
        ASSERT_TRUE(world.exceptions.empty()) << world.exceptions.front();
        EXPECT_FALSE(FrontCanvas::IsBlocking());
        EXPECT_EQ(UserData::Instance().Gem(), 0) << "paid once";
    }
}

TEST_F(GachaScreenTest, TheAnimationLevelFollowsTheRarity) {
    for (const std::int32_t rarity : {1, 2})
        EXPECT_EQ(GachaAnimationModel::DrawAnimationLevel(rarity), 1);
    EXPECT_EQ(GachaAnimationModel::DrawAnimationLevel(4), 3);
    int level2 = 0;
    for (int i = 0; i < 200; ++i)
        level2 += GachaAnimationModel::DrawAnimationLevel(3) == 2 ? 1 : 0;
    // Rarity 3 does not have a fixed level. Of 200 rolls, 131 to 189 must give level 2, which also
    // requires that some give another level.
    EXPECT_GT(level2, 130);
    EXPECT_LT(level2, 190);
}

TEST_F(GachaScreenTest, TheShowcaseSortsItsAvatarsAndAdvancesEveryThreeSecondsOrOnASwipe) {
    GachaView& view = Open();
    GachaScene::HighlightRewardUi& showcase = *view._highlightRewardUi;
    ASSERT_TRUE(showcase.IsAvatarGacha());
    EXPECT_TRUE(showcase._avatarSubContentRoot->ActiveSelf());
    EXPECT_FALSE(showcase._interiorRoot->ActiveSelf()) << "avatars win over interiors";
    const auto& ids = showcase.RewardPersonalityIdList();
    ASSERT_EQ(ids.size(), 2u);
    const auto& personalities = MasterData::Instance().Personality();
    // Equal display orders are allowed; only a descending pair would fail.
    EXPECT_LE(personalities.Get(ids[0]).display_order, personalities.Get(ids[1]).display_order);
    EXPECT_EQ(showcase.DisplayedPersonalityId(), ids[0]);
    // Every outfit names equipment that exists.
    for (const auto& outfit : showcase.EquipmentSetList()) {
        for (const auto& [position, id] : outfit)
            EXPECT_TRUE(MasterData::Instance().Equipment().Exist(id)) << id;
    }
    // After 2.5 seconds the first avatar must still be displayed; the further 0.6 takes the wait
    // to 3.1 and past the three-second change.
    world.Seconds(2.5f);
    EXPECT_EQ(showcase.DisplayedPersonalityId(), ids[0]);
    world.Seconds(0.6f);
    EXPECT_EQ(showcase.DisplayedPersonalityId(), ids[1]);
    showcase.OnSwipe(Direction::Left);  // from the last to the first
    EXPECT_EQ(showcase.DisplayedPersonalityId(), ids[0]);
    // A downward swipe moves on as well. With two avatars, each step lands on the other one.
    showcase.OnSwipe(Direction::Down);
    EXPECT_EQ(showcase.DisplayedPersonalityId(), ids[1]);
}

TEST_F(GachaScreenTest, TheRateListShowsEachRarityAndItsRewardsFromTheTopRarityDown) {
    GachaView& view = Open();
    Tap(*view.OpenRateDetailButton);
    world.Seconds(0.6f);
    auto* rates = Top<GachaRateDetailScene::GachaRateDetailView>();
    ASSERT_NE(rates, nullptr);
    // Ordered from rarity 1 to rarity 4 and adding up to 100%. The groups in the list below run
    // the other way, so child 0 is rarity 4.
    const char* expected[] = {"60.000%", "28.000%", "10.000%", "2.000%"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(rates->_rarityPercentTextList[i]->GetText(), expected[i]);
    EXPECT_EQ(rates->_titleText->GetText(), Text("grd_title_1"));
    engine::Object& list = *rates->_rarityGroupUiListRoot;
    ASSERT_EQ(list.ChildCount(), 4u);
    EXPECT_EQ(list.Child(0)->Name(), "RarityGroup_4");
    EXPECT_EQ(list.Child(3)->Name(), "RarityGroup_1");
    // Cells are found by their path of object names, so renaming the groups or cells in the scene
    // breaks this lookup.
    auto* herb = list.Find("RarityGroup_1/Cell_1");
    ASSERT_NE(herb, nullptr);
    EXPECT_EQ(
        herb->GetComponent<GachaRateDetailScene::GachaRateDetailCell>()->_percentText->GetText(),
        "6.000%");
    world.Back();
    world.Seconds(0.6f);
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 1u);
}

TEST_F(GachaScreenTest, TheExchangeShowsWhatEachRowAllowsAndATradeRefreshesBothScreens) {
    UserData& user = UserData::Instance();
    user.PersonalityData().AddPersonalityId(5);
    // 39 points pay for one herb trade at 20 but not for two, and fall short of the 60 that row 11
    // asks.
    user.GachaData().ChangePoint(39);
    GachaView& view = Open();
    Tap(*view.OpenGachaPointTradeShopButton);
    world.Seconds(0.6f);
    auto* shop = Top<GachaTradeShopScene::GachaTradeShopView>();
    ASSERT_NE(shop, nullptr);
    // Builds the cell's path from the row's displayed rarity and searches on each call, so it does
    // not hold a cell across a refresh. A row without a cell gives null.
    const auto cell = [&](std::int32_t rowId) {
        engine::Object* o = shop->_rarityGroupUiListRoot->Find(
            "RarityGroup_" +
            std::to_string(MasterData::Instance().GachaReward().Get(rowId).displayed_rarity) +
            "/TradeCell_" + std::to_string(rowId));
        return o ? o->GetComponent<GachaTradeShopScene::TradeItemCell>() : nullptr;
    };
    ASSERT_NE(cell(1), nullptr);
    EXPECT_TRUE(cell(1)->_remainInfiniteText->ActiveSelf()) << "herbs have no limit";
    EXPECT_EQ(cell(1)->_remainCountText->GetText(), "");
    EXPECT_TRUE(cell(1)->_tradeButton->IsInteractable());
    // 39 points against 60: shown, grey, the price red.
    ASSERT_NE(cell(11), nullptr);
    EXPECT_TRUE(cell(11)->_tradeButton->GetObject().ActiveSelf());
    EXPECT_FALSE(cell(11)->_tradeButton->Interactable());
    EXPECT_EQ(cell(11)->_requiredPointText->GetColor(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(cell(11)->_remainCountText->GetText(), "10") << "100 tickets, ten a trade";
    // The owned avatar: nothing left, the cover, no button.
    ASSERT_NE(cell(27), nullptr);
    EXPECT_EQ(cell(27)->_remainCountText->GetText(), "0");
    EXPECT_TRUE(cell(27)->_completedCover->ActiveSelf());
    EXPECT_FALSE(cell(27)->_tradeButton->GetObject().ActiveSelf());
    // Coins are not for trade (row 14).
    EXPECT_EQ(cell(14), nullptr);

    // The herbs lie below the fold of the list: the trade comes through the cell's button
    // callback twice, as a double tap would deliver it.
    auto* model = Top<GachaTradeShopScene::GachaTradeShopModel>();
    model->Trade(1, 0);
    model->Trade(1, 0);
    world.Seconds(0.5f);
    EXPECT_EQ(user.GachaData().Point(), 19) << "one trade for a double tap";
    EXPECT_EQ(user.ItemData().GetItemCount(20001), 8);
    // The saved text must already match the live data, so the trade was written before its message
    // is closed.
    EXPECT_EQ(SavedText(), user.SerializedString());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups().front()->BodyText()->GetText(), Text("gts_complete_body"));
    EXPECT_EQ(view._pointCountText->GetText(), "39") << "refreshed once the message closes";
    // The first Back closes the message and refreshes both screens; the one further down leaves
    // the shop.
    world.Back();
    world.Seconds(0.5f);
    EXPECT_EQ(shop->_remainGachaPointText->GetText(), "19");
    EXPECT_EQ(view._pointCountText->GetText(), "19");
    // The 19 points left no longer cover the price of 20, so the refresh also has to disable the
    // button.
    EXPECT_FALSE(cell(1)->_tradeButton->Interactable());
    world.Back();
    world.Seconds(0.6f);
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 1u);
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test

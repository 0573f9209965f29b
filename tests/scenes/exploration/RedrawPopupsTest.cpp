// The two redraw popups: the price of each redraw of a day (coins, then videos, then
// none), not enough coins, a failed video, the next game day, the count left never
// below 0, the screens below told, and a video that ends after the popup moved on.
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "scenes/exploration/ExplorationScene.h"
#include "scenes/pet/RedrawPopupScenes.h"
#include "ui/reward/UserResourceUi.h"

namespace quorbit::test {
namespace {

using PetScene::RedrawChallengeDefaultParameterModel;
using PetScene::RedrawChallengeDefaultParameterView;
using PetScene::RedrawExplorationRewardModel;
using PetScene::RedrawExplorationRewardView;
using PetScene::RedrawPopupView;

// Opens a redraw popup over the screens below, presses its button through the popup's model, and
// reads the result from the view's labels and from the coin and pet data. Tests set the coins or
// the pet's count for today before opening, because these decide which price is displayed. A
// confirmed redraw swaps the popup for a fresh copy, so a view fetched earlier must be fetched
// again. Videos are driven by hand: a test loads one, confirms and earns it, or confirms and then
// fails the load.
constexpr std::int32_t kMonster = 1001001;

class RedrawPopupsTest : public ScreensTest {
protected:
    // The overlay row has to be merged before Start, which logs in and opens Home on top of the
    // finished master data. The scene builders are registered before a test opens anything by
    // name, and the pet comes last because it needs the logged-in user.
    void SetUp() override {
        ScreensTest::SetUp();
        LoadMasterData([](OverlayMasterDataSource& source) {
            // The expected texts and sums rest on these two values: a limit of 3 gives "3 left
            // today", and a price of 300 turns 1000 coins into 700.
            MergeRow(source, "master/General.json", 1,
                     R"({"redraw_exploration_reward_limit_per_day_per_pet":3,
                         "redraw_exploration_reward_cost_coin":300})");
        });
        Start();
        UserData::Instance().SetHasShownExplorationAdditionalGuide(true);
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register(RedrawExplorationRewardModel::SceneName,
                        PetScene::BuildRedrawExplorationReward);
        scenes.Register(RedrawChallengeDefaultParameterModel::SceneName,
                        PetScene::BuildRedrawChallengeDefaultParameter);
        scenes.Register(ExplorationScene::ExplorationModel::SceneName, ExplorationScene::Build);
        pet = AddHatchedPet(kMonster);
    }
    // The new scene's model receives the pet id in the AddScene callback, and the half second lets
    // the popup load and open before the top scene is searched. The scene name must already be
    // registered, since the result is dereferenced without a check. The returned reference lasts
    // only until a redraw or a close removes that copy.
    template <class ModelT, class ViewT>
    ViewT& OpenPopup() {
        // A local copy lets the callback capture a plain number instead of the fixture.
        const std::int32_t id = pet;
        SceneLoader::Instance().AddScene(ModelT::SceneName, [id](Model& model) {
            if (auto* popup = dynamic_cast<ModelT*>(&model))
                popup->InitInfo(id);
        });
        world.Seconds(0.5f);
        return *world.Top()->FindRootComponent<ViewT>();
    }
    RedrawExplorationRewardView& OpenReward() {
        return OpenPopup<RedrawExplorationRewardModel, RedrawExplorationRewardView>();
    }
    // Looks at the whole parent chain, so an active object under an inactive root counts as
    // hidden.
    static bool Shown(const engine::Object* o) { return o->ActiveInHierarchy(); }
    // Goes through the shared base model, so it serves both popups. OkNewest answers the question,
    // and the last half second gives the replacement popup time to load. It suits the coin price;
    // for a video the tests spell the steps out, because the video must be loaded before the press
    // and earned after the OK.
    void Redraw() {
        world.Top()->FindRootComponent<PetScene::RedrawPopupModel>()->OnClickRedraw();
        OkNewest();
        world.Seconds(0.5f);
    }
    // ChangeCoinCount takes a difference, so the current balance is subtracted: going from 1000 to
    // 299 passes -701.
    static void SetCoins(std::int64_t coins) {
        UserData& user = UserData::Instance();
        user.ChangeCoinCount(coins - user.Coin());
    }

    std::int32_t pet = 0;
};

TEST_F(RedrawPopupsTest, TheFirstRedrawOfADayCostsCoinsTheNextAVideoAndTheLimitNone) {
    UserData& user = UserData::Instance();
    SetCoins(1000);
    // A pointer rather than a reference, because it is set again after the redraws replace the
    // popup.
    RedrawExplorationRewardView* view = &OpenReward();
    EXPECT_EQ(view->_remainCountText->GetText(), "3 left today");
    EXPECT_TRUE(Shown(view->_coinCostRoot));
    EXPECT_FALSE(Shown(view->_rewardVideoCostRoot));
    EXPECT_EQ(view->_coinCostText->GetText(), "300");
    Redraw();
    EXPECT_EQ(user.Coin(), 700);
    EXPECT_EQ(Pet(pet).RedrawnExplorationRewardCountToday(), 1);
    view = world.Top()->FindRootComponent<RedrawExplorationRewardView>();
    ASSERT_NE(view, nullptr) << "a fresh copy replaced the popup";
    // Home and one popup. A third scene would mean the old copy was not unloaded.
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 2u);
    EXPECT_EQ(view->_remainCountText->GetText(), "2 left today");
    EXPECT_TRUE(Shown(view->_rewardVideoCostRoot));
    EXPECT_FALSE(Shown(view->_coinCostRoot));
    EXPECT_EQ(view->_coinCostText->GetText(), "300") << "the coin price is always written";
    // Takes the count from 1 to 3, the limit. The video is ready before the press, and the reward
    // is earned only after the question has been confirmed.
    for (int i = 0; i < 2; ++i) {
        auto* ad = LoadVideo();
        world.Top()->FindRootComponent<PetScene::RedrawPopupModel>()->OnClickRedraw();
        OkNewest();
        Earn(ad);
        world.Seconds(0.5f);
    }
    view = world.Top()->FindRootComponent<RedrawExplorationRewardView>();
    EXPECT_EQ(Pet(pet).RedrawnExplorationRewardCountToday(), 3);
    EXPECT_EQ(user.Coin(), 700) << "videos cost no coins";
    EXPECT_EQ(view->_remainCountText->GetText(), "0 left today");
    EXPECT_TRUE(Shown(view->_invalidText));
    EXPECT_FALSE(Shown(&view->RedrawButton->GetObject()));
    // The next game day: the whole limit and the coin price again.
    Advance(86400);
    // Closing and opening again makes the labels come from a popup built after the day changed.
    view->PlayCloseAnimation();
    world.Seconds(0.5f);
    view = &OpenReward();
    EXPECT_EQ(view->_remainCountText->GetText(), "3 left today");
    EXPECT_TRUE(Shown(view->_coinCostRoot));
}

// 299 is one coin below the price. The missing CommonPopup proves that the question was never
// asked, which is also why OkNewest is not used here: it asserts that such a popup exists.
TEST_F(RedrawPopupsTest, TooFewCoinsShowInRedAndATipInsteadOfTheQuestion) {
    SetCoins(299);
    RedrawExplorationRewardView& view = OpenReward();
    EXPECT_EQ(view._coinCostText->GetColor(), RedrawPopupView::InsufficientColor);
    world.Top()->FindRootComponent<PetScene::RedrawPopupModel>()->OnClickRedraw();
    world.Seconds(0.5f);
    EXPECT_EQ(NewestTips(), T("co_insufficient_body"));
    EXPECT_EQ(NewestPopup<CommonPopup>(), nullptr);
    EXPECT_EQ(UserData::Instance().Coin(), 299);
    EXPECT_EQ(Pet(pet).RedrawnExplorationRewardCountToday(), 0);
}

TEST_F(RedrawPopupsTest, AFailedVideoCountsNothingAndThePopupStays) {
    // One redraw already used today makes this one cost a video, so the failure path is reached
    // without coins.
    Pet(pet).SetRedrawnExplorationRewardCountToday(1);
    const auto before = Pet(pet).ExplorationRandomRewardCoin();
    OpenReward();
    world.Top()->FindRootComponent<PetScene::RedrawPopupModel>()->OnClickRedraw();
    OkNewest();
    // The load fails after the OK, with no video prepared beforehand, so the confirmed redraw gets
    // no reward.
    provider->FailLoad(Kind::Rewarded, {"No fill", 3});
    world.Seconds(0.5f);
    EXPECT_EQ(Pet(pet).RedrawnExplorationRewardCountToday(), 1);
    EXPECT_EQ(Pet(pet).ExplorationRandomRewardCoin(), before);
    EXPECT_NE(world.Top()->FindRootComponent<RedrawExplorationRewardView>(), nullptr);
    EXPECT_FALSE(NewestMessage().empty());
}

// Five redraws against a limit of 3 would leave -2; the label has to stop at 0.
TEST_F(RedrawPopupsTest, ACountOverALoweredLimitShowsNoneLeft) {
    Pet(pet).SetRedrawnExplorationRewardCountToday(5);
    RedrawExplorationRewardView& view = OpenReward();
    EXPECT_EQ(view._remainCountText->GetText(), "0 left today");
    EXPECT_TRUE(Shown(view._invalidText));
}

TEST_F(RedrawPopupsTest, AVideoThatEndsAfterThePopupWentKeepsTheRedrawAndReplacesNothing) {
    Pet(pet).SetRedrawnExplorationRewardCountToday(1);
    OpenReward();
    auto* ad = LoadVideo();
    world.Top()->FindRootComponent<PetScene::RedrawPopupModel>()->OnClickRedraw();
    OkNewest();
    // Another popup went on top while the video played.
    world.RegisterScreen("Other");
    world.Open("Other", true);
    Earn(ad);
    world.Seconds(0.5f);
    EXPECT_EQ(Pet(pet).RedrawnExplorationRewardCountToday(), 2) << "the redraw is saved";
    EXPECT_EQ(world.Top()->Name(), "Other") << "nothing replaced the scene on top";
    // Home, the redraw popup and Other are all still loaded.
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 3u);
}

TEST_F(RedrawPopupsTest, ARedrawFromTheExplorationScreenRefreshesItsRewards) {
    SetCoins(1000);
    world.Open(ExplorationScene::ExplorationModel::SceneName);
    // This pointer is kept across the redraw because the exploration screen stays loaded under the
    // popup, and its labels must change in place.
    auto* exploration = world.Top()->FindRootComponent<ExplorationScene::ExplorationView>();
    exploration->_detailUi->_expectedRewardUi->RedrawRewardButton->GetObject().SetActive(true);
    world.Top()
        ->FindRootComponent<ExplorationScene::ExplorationModel>()
        ->TransitionToRedrawRewardScene();
    world.Seconds(0.5f);
    auto* popup = world.Top()->FindRootComponent<RedrawExplorationRewardView>();
    ASSERT_NE(popup, nullptr);
    // The fields drawn anew reach the screen below (and its coin header counts down).
    Pet(pet).SetExplorationRandomRewards(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    Redraw();
    const auto& coin = Pet(pet).ExplorationRandomRewardCoin();
    auto* coinUi = exploration->_detailUi->_expectedRewardUi->_randomRewardCoinUi;
    // The draw may or may not contain a coin reward, so visibility is compared with the data, and
    // the percentage is checked only when there is one.
    EXPECT_EQ(Shown(coinUi->_existRoot), coin.has_value());
    if (coin) {
        EXPECT_EQ(coinUi->_acquisitionPercentText->GetText(),
                  std::to_string(coin->AcquisitionPercent()) + "%");
    }
    // The header counts down over time, so it gets another half second to reach 1000 - 300 = 700.
    // Searching for the digits tolerates other characters in the label.
    world.Seconds(0.5f);
    EXPECT_EQ(
        exploration->_userResourceUi->CoinCountText()->GetText().find("700") != std::string::npos,
        true);
}

TEST_F(RedrawPopupsTest, TheChallengeParametersCostAThousandThenVideosAndShowAMissingHpAsEmpty) {
    UserData& user = UserData::Instance();
    // One coin short of 1000, to see the red price. The balance is then topped up while the popup
    // is open, and the redraw spends it down to 0.
    SetCoins(999);
    auto* view =
        &OpenPopup<RedrawChallengeDefaultParameterModel, RedrawChallengeDefaultParameterView>();
    EXPECT_EQ(view->_coinCostText->GetText(), "1000");
    EXPECT_EQ(view->_coinCostText->GetColor(), RedrawPopupView::InsufficientColor);
    SetCoins(1000);
    Redraw();
    EXPECT_EQ(user.Coin(), 0);
    EXPECT_EQ(Pet(pet).RedrawnDefaultChallengeParameterCountToday(), 1);
    view = world.Top()->FindRootComponent<RedrawChallengeDefaultParameterView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown(view->_rewardVideoCostRoot));
    EXPECT_EQ(view->_defaultAtkText->GetText(),
              std::to_string(Pet(pet).ChallengeDefaultParameter().DefaultAtk()));
    view->PlayCloseAnimation();
    world.Seconds(0.5f);
    // Replaced by an empty record while no redraw popup is open, so the next one is built from
    // parameters without an HP value.
    Pet(pet).ChallengeDefaultParameter() = UserPetChallengeDefaultParameter();
    view = &OpenPopup<RedrawChallengeDefaultParameterModel, RedrawChallengeDefaultParameterView>();
    EXPECT_EQ(view->_defaultHpMaxText->GetText(), "");
}

}  // namespace
}  // namespace quorbit::test

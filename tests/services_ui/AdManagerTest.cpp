/*
 * Drives the advert manager through a scripted provider, so a test decides when the platform
 * answers, when a load ends and which event an advert raises. The manager is a process-wide
 * singleton, so the fixture resets it before and after each test and installs a new provider after
 * the first reset. The tests follow a show from request through load to reward, close or failure.
 * They check that callbacks are not repeated and that the touch-blocker counts return to zero.
 */
#include "services_ui/ads/AdManager.h"

#include <gtest/gtest.h>

#include "ScriptedAdProvider.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::testing {
namespace {

using Kind = engine::AdProvider::FullScreenKind;

class AdManagerTest : public ::testing::Test {
protected:
    // The reset must come before SetProvider, because a reset also takes the provider away, as the
    // test without a provider relies on. Home is opened last and is the screen on top when a test
    // starts.
    AdManagerTest() {
        ads.ResetForTests();
        provider = std::make_shared<ScriptedAdProvider>();
        ads.SetProvider(provider);
        world.RegisterScreen("Home");
        world.RegisterScreen("Shop");
        world.Open("Home");
    }
    // This body runs while the members still exist. The callbacks given to the manager capture the
    // fixture, so they must not outlive it.
    ~AdManagerTest() override { ads.ResetForTests(); }

    // Initialises with the platform's yes and the first loads answered.
    void Ready() {
        // Init puts the question to the provider, AnswerInit settles it, and the frame lets the
        // blocker reduction take effect. One interstitial and one rewarded load are still open
        // afterwards; a test ends them with AnswerLoad or FailLoad.
        ads.Init([this] { ++initFinished; });
        provider->AnswerInit(true);
        world.Frame();
    }
    void ShowRewarded() {
        ads.ShowRewardedAd(
            [this] { ++completes; },
            [this](const std::string& m, std::int32_t c) { fails.emplace_back(m, c); });
    }
    // Suits counts that should have fallen. Where a block must still be held, the tests read
    // BlockingCount directly, without stepping a frame.
    int Blockers() {
        world.Frame();  // reductions take effect at the end of a frame
        return TouchBlockerCounter::BlockingCount();
    }
    static int Loading() { return TouchBlockerCounter::LoadingCount(); }

    // Declared first, so it is ready before the constructor body registers screens, and it is
    // destroyed after the members below it.
    UiTestWorld world;
    AdManager& ads = AdManager::Instance();
    std::shared_ptr<ScriptedAdProvider> provider;
    int initFinished = 0;
    int completes = 0;
    std::vector<std::pair<std::string, std::int32_t>> fails;
};

TEST_F(AdManagerTest, InitialisationHoldsTheBlockerUntilThePlatformIsReadyAndLaterCallsWait) {
    ads.Init([this] { ++initFinished; });
    int second = 0;
    ads.Init([&] { ++second; });
    // Two Init calls share one block: the count is 1, not 2.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    EXPECT_EQ(initFinished + second, 0) << "a call during the initialisation waits";
    provider->AnswerInit(true);
    EXPECT_EQ(initFinished, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(provider->mediations, 1);
    EXPECT_EQ(provider->bannerLoads, 1);
    EXPECT_FALSE(provider->bannerVisible) << "created, loaded and hidden";
    EXPECT_EQ(provider->OpenLoads(Kind::Interstitial), 1);
    EXPECT_EQ(provider->OpenLoads(Kind::Rewarded), 1);
    EXPECT_EQ(Blockers(), 0);
    int later = 0;
    ads.Init([&] { ++later; });
    EXPECT_EQ(later, 1);
    EXPECT_EQ(provider->initializations, 1);
}

TEST_F(AdManagerTest, AFailedOrSilentPlatformReleasesTheTitleOnceAndShowsFailAtOnce) {
    // Both rounds run in one fixture, so the manager, the counters, the provider and the tally are
    // renewed by hand. Otherwise the second round would start from the first one's result.
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "fails" : "never answers");
        ads.ResetForTests();
        TouchBlockerCounter::Reset();
        provider = std::make_shared<ScriptedAdProvider>();
        ads.SetProvider(provider);
        initFinished = 0;
        ads.Init([this] { ++initFinished; });
        if (answers) {
            provider->AnswerInit(false);
        } else {
            // The silent case brackets the time limit: nothing at 9.9 seconds, finished by 9.9 +
            // 0.2 = 10.1.
            world.Seconds(9.9f);
            EXPECT_EQ(initFinished, 0);
            world.Seconds(0.2f);
        }
        EXPECT_EQ(initFinished, 1);
        EXPECT_EQ(Blockers(), 0);
        fails.clear();
        ShowRewarded();
        ASSERT_EQ(fails.size(), 1u);
        EXPECT_EQ(fails[0], std::make_pair(std::string("Not initialized"), -999));
        // Another 11 seconds carries both rounds past the time limit, so a timer left running
        // after the failed answer would show up as a second call.
        world.Seconds(11);
        EXPECT_EQ(initFinished, 1) << "onFinished runs once";
    }
}

TEST_F(AdManagerTest, WithoutAProviderShowsCompleteAtOnceAndThereIsNoBanner) {
    // This removes the provider the fixture installed. Init then finishes inside the call, with no
    // AnswerInit.
    ads.ResetForTests();
    ads.Init([this] { ++initFinished; });
    EXPECT_EQ(initFinished, 1);
    ShowRewarded();
    EXPECT_EQ(completes, 1);
    ads.ShowBanner();
    EXPECT_FALSE(ads.HasBanner());
    EXPECT_EQ(Blockers(), 0);
}

TEST_F(AdManagerTest, AShowBeforeInitFails) {
    ShowRewarded();
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].second, AdManager::NotInitializedErrorCode);
}

TEST_F(AdManagerTest, ARewardIsPaidOnceWhilePendingAndTheCountsReturnToZero) {
    Ready();
    auto* ad = provider->AnswerLoad(Kind::Rewarded);
    ShowRewarded();
    EXPECT_EQ(ad->shows, 1) << "a loaded advert shows at once";
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    EXPECT_EQ(Loading(), 1);
    int second = 0;
    ads.ShowRewardedAd([&] { ++second; }, {});
    EXPECT_EQ(ad->shows, 1) << "a second show while one is pending does nothing";
    ad->EarnReward();
    ad->EarnReward();
    EXPECT_EQ(completes, 1) << "reward-earned twice pays once";
    // The callback is copied before Close, since the manager may drop the advert as it closes and
    // the pointer could no longer be used.
    const auto reward = ad->reward;
    ad->Close();
    reward();
    EXPECT_EQ(completes, 1) << "nor after the close";
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Blockers(), 0);
    EXPECT_EQ(Loading(), 0);
    EXPECT_EQ(provider->OpenLoads(Kind::Rewarded), 1) << "a closed advert is reloaded";
}

TEST_F(AdManagerTest, WithNothingLoadedTheShowWaitsForTheLoadInFlight) {
    Ready();
    ShowRewarded();
    EXPECT_EQ(provider->OpenLoads(Kind::Rewarded), 1) << "the load in flight is not doubled";
    auto* ad = provider->AnswerLoad(Kind::Rewarded);
    EXPECT_EQ(ad->shows, 1);
    ad->Close();
    EXPECT_EQ(completes, 0) << "closed before the reward: neither callback";
    EXPECT_TRUE(fails.empty());
    EXPECT_EQ(Blockers(), 0);
}

TEST_F(AdManagerTest, ALoadFailureEndsTheWaitingShowAndIsSilentOtherwise) {
    Ready();
    // No interstitial show is waiting, so this failure must reach nobody. The single entry in
    // fails below has to be the rewarded one.
    provider->FailLoad(Kind::Interstitial, {"quiet", 7});
    ShowRewarded();
    provider->FailLoad(Kind::Rewarded, {"No fill", 3});
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0], std::make_pair(std::string("No fill"), 3));
    EXPECT_EQ(Blockers(), 0);
    EXPECT_EQ(Loading(), 0);
}

TEST_F(AdManagerTest, ContentFailedThenClosedEndsOnceAndEventsOfTheOtherKindAreIgnored) {
    Ready();
    auto* interstitial = provider->AnswerLoad(Kind::Interstitial);
    auto* rewarded = provider->AnswerLoad(Kind::Rewarded);
    ShowRewarded();
    // The interstitial is loaded but not shown. Its events arrive while the rewarded show is
    // pending, and the block count of 1 proves that show is still running.
    interstitial->Close();
    interstitial->FailContent({"other kind", 5});
    EXPECT_TRUE(fails.empty()) << "an interstitial's events cannot end a rewarded show";
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    rewarded->FailContent({"broken", 9});
    rewarded->Close();
    rewarded->EarnReward();
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].second, 9);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Blockers(), 0);
    EXPECT_EQ(Loading(), 0);
}

TEST_F(AdManagerTest, AnInterstitialCompletesWhenClosed) {
    Ready();
    auto* ad = provider->AnswerLoad(Kind::Interstitial);
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; }, {});
    // The manager drops the advert as it closes; a repeated event comes from the platform.
    const auto close = ad->OnClosed;
    close();
    close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Blockers(), 0);
}

TEST_F(AdManagerTest, AShowDuringInitWaitsForThePlatform) {
    ads.Init();
    ShowRewarded();
    EXPECT_TRUE(fails.empty());
    // A rewarded load is open even before the platform has answered; the advert is shown once both
    // answers are in.
    EXPECT_EQ(provider->OpenLoads(Kind::Rewarded), 1);
    provider->AnswerInit(true);
    auto* ad = provider->AnswerLoad(Kind::Rewarded);
    EXPECT_EQ(ad->shows, 1);
    ad->EarnReward();
    ad->Close();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Blockers(), 0);
}

TEST_F(AdManagerTest, AScreenGoneWhileItsShowIsPendingIsNotCalledAndTheCountsReturn) {
    Ready();
    auto* ad = provider->AnswerLoad(Kind::Rewarded);
    auto* model = world.Top()->FindRootComponent<PlainModel>();
    int paid = 0;
    // This overload takes the model that asks. Opening Shop unloads it, so the reward is not
    // delivered, yet the close must still release the counts.
    ads.ShowRewardedAd(*model, [&] { ++paid; }, {});
    world.Open("Shop");
    ad->EarnReward();
    ad->Close();
    EXPECT_EQ(paid, 0) << "the unloaded screen's model is not called";
    EXPECT_EQ(Blockers(), 0);
    EXPECT_EQ(Loading(), 0);
}

TEST_F(AdManagerTest, TheBannerSitsAtTheBottomOf16By9AndAboveTheBarsOfTallerScreens) {
    struct Case {
        engine::Vec2 screen;
        float scale;
        bool bottom;
        int y;
    };
    // 2340 / 1080 is about 2.17, taller than 16:9 at about 1.78, so the banner gets a y position.
    // 1920 / 1080 and 960 / 540 are exactly 16:9 and 1800 / 1080 is shorter, so those use the
    // bottom anchor and their y is not compared.
    for (const Case& c : {Case{{1080, 2340}, 3, false, 654}, Case{{1080, 1920}, 3, true, 0},
                          Case{{540, 960}, 1, true, 0}, Case{{1080, 1800}, 3, true, 0}}) {
        const auto placement = AdManager::BannerPlacementFor(c.screen, c.scale);
        EXPECT_EQ(placement.anchoredAtBottom, c.bottom) << c.screen.x << "x" << c.screen.y;
        if (!c.bottom) {
            EXPECT_EQ(placement.y, c.y);
        }
    }
    ads.ShowBanner();
    EXPECT_FALSE(ads.HasBanner()) << "nothing before the initialisation";
    Ready();
    ads.ShowBanner();
    EXPECT_TRUE(provider->bannerVisible);
    ads.HideBanner();
    EXPECT_FALSE(provider->bannerVisible);
}

}  // namespace
}  // namespace quorbit::testing

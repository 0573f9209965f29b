/*
 * Runs the built-in adverts through the real manager and reads the outcome from the overlay or
 * banner on screen, the callbacks and the touch-blocker counts. The fixture installs the provider,
 * opens Home and initialises the manager before a test asks for a show. Time and input come from
 * the test world, so countdowns are stepped in simulated seconds and taps and back keys go through
 * normal input handling.
 */
#include "services_ui/ads/HouseAdProvider.h"

#include <gtest/gtest.h>

#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "services_ui/ads/AdManager.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::testing {
namespace {

class HouseAdProviderTest : public ::testing::Test {
protected:
    // Both modes get the settings 5 and 3. The tests below see the reward after 5 focused seconds
    // and the interstitial's button after 3. The lambda reads the creatives member at each call,
    // so a test can change the list later. The closing frames let the initialisation and first
    // loads settle.
    HouseAdProviderTest() {
        AdManager::Instance().ResetForTests();
        HouseAdOverlay::Settings rewarded{HouseAdOverlay::Mode::Rewarded, 5, 3};
        HouseAdOverlay::Settings interstitial{HouseAdOverlay::Mode::Interstitial, 5, 3};
        provider =
            std::make_shared<HouseAdProvider>([this] { return creatives; }, rewarded, interstitial);
        AdManager::Instance().SetProvider(provider);
        world.RegisterScreen("Home");
        world.RegisterScreen("Shop");
        world.Open("Home");
        AdManager::Instance().Init();
        world.Frames(3);
    }
    ~HouseAdProviderTest() override { AdManager::Instance().ResetForTests(); }

    void ShowRewarded() {
        AdManager::Instance().ShowRewardedAd(
            [this] { ++paid; },
            [this](const std::string& m, std::int32_t c) { failures.emplace_back(m, c); });
        // The overlay is looked up only after these frames, since it need not exist when the show
        // call returns.
        world.Frames(2);
    }
    // Taps the centre of the button's world rectangle, so anything lying over the button would
    // take the tap instead of it.
    void Tap(VnButton* button) { world.Tap(button->GetObject().Transform().WorldRect().Center()); }
    static void ExpectCountsAtZero() {
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
    }

    UiTestWorld world;
    std::vector<HouseAdCreative> creatives{
        {"ad_house_title_1", "ad_house_body_1", engine::Color::Black(), engine::Color::White(), 0}};
    std::shared_ptr<HouseAdProvider> provider;
    int paid = 0;
    std::vector<std::pair<std::string, std::int32_t>> failures;
};

TEST_F(HouseAdProviderTest, ARewardedAdvertPaysAtZeroThenCloses) {
    ShowRewarded();
    HouseAdOverlay* overlay = HouseAdProvider::VisibleOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsButtonVisible()) << "Skip shows from the start";
    // Two focused seconds, three unfocused ones and then 3.2 focused give 5.2 seconds of
    // countdown, just past the limit of 5. Had the unfocused time counted, the reward would
    // already be due at 2 + 3 = 5, where paid is still expected to be 0.
    world.Seconds(2);
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::FocusLost, {}});
    world.Seconds(3);
    EXPECT_EQ(paid, 0) << "the countdown waits while the window is unfocused";
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::FocusGained, {}});
    world.Seconds(3.2f);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(overlay->ButtonLabel()->GetText(), LocalizedString::Instance().Get("ad_house_close"));
    world.Seconds(2);
    EXPECT_EQ(paid, 1) << "once";
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1) << "the screen below stays blocked";
    // Payment does not close the advert; this tap does, and only then may the counts reach zero.
    Tap(overlay->Button());
    world.Frames(2);
    EXPECT_EQ(HouseAdProvider::VisibleOverlay(), nullptr);
    ExpectCountsAtZero();
    EXPECT_EQ(paid, 1);
}

TEST_F(HouseAdProviderTest, SkipClosesUnrewardedAndEscapePressesTheVisibleButton) {
    ShowRewarded();
    world.Seconds(1);
    world.Back();
    world.Frames(2);
    EXPECT_EQ(HouseAdProvider::VisibleOverlay(), nullptr) << "Escape pressed Skip";
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(world.TopView()->backKeys, 0) << "the screen below never saw the key";
    ExpectCountsAtZero();
    // Gives the replacement advert time to load before the second show.
    world.Seconds(0.2f);
    ShowRewarded();
    ASSERT_NE(HouseAdProvider::VisibleOverlay(), nullptr) << "a new advert was loaded";
}

TEST_F(HouseAdProviderTest, AnInterstitialShowsItsCloseAfterTheDelayAndSwallowsEscapeBefore) {
    int closed = 0;
    AdManager::Instance().ShowInterstitial([&] { ++closed; }, {});
    world.Frames(2);
    HouseAdOverlay* overlay = HouseAdProvider::VisibleOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsButtonVisible());
    // The button is still hidden, so the key has nothing to press. It must neither close the
    // overlay nor reach the screen below.
    world.Back();
    EXPECT_EQ(HouseAdProvider::VisibleOverlay(), overlay) << "swallowed";
    EXPECT_EQ(world.TopView()->backKeys, 0);
    // 3.1 seconds passes the delay of 3, after which the same key closes the advert and completes
    // the show.
    world.Seconds(3.1f);
    EXPECT_TRUE(overlay->IsButtonVisible());
    world.Back();
    world.Frames(2);
    EXPECT_EQ(closed, 1);
    ExpectCountsAtZero();
}

TEST_F(HouseAdProviderTest, AScriptedFailureAndAMissingCreativeFailTheShow) {
    world.Seconds(0.1f);
    // The advert loaded at start-up counts as unusable once a failure is scripted.
    provider->FailNextLoad(3, "No fill");
    ShowRewarded();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], std::make_pair(std::string("No fill"), 3));
    ExpectCountsAtZero();
    // The provider reads this list through the fixture's lambda, so emptying it leaves the next
    // show without a creative.
    creatives.clear();
    ShowRewarded();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1].second, HouseAdProvider::NoFillCode);
    ExpectCountsAtZero();
}

TEST_F(HouseAdProviderTest, TheBannerIsAStripAtTheBottomThatSwallowsTapsAcrossScenes) {
    int taps = 0;
    world.RegisterScreen("Tappable", [&](engine::Object& canvas) {
        engine::Object* below = UiFactory::Stretched(canvas, "Below");
        UiFactory::AddRect(*below, engine::Color::White(), true);
        engine::Text* label = nullptr;
        auto* button = PopupFrame::AddButton(canvas, "Under", {0, -440}, {540, 80},
                                             engine::Color::White(), &label);
        button->SetOnPointerClickCallback([&] { ++taps; });
    });
    world.Open("Tappable");
    AdManager::Instance().ShowBanner();
    engine::Object* banner = HouseAdProvider::VisibleBanner();
    ASSERT_NE(banner, nullptr);
    // The exact height is 50 x 540 / 320 = 84.375, which rounds to 84. The tap at y 20 therefore
    // lands inside the strip, which spans 0 to 84.
    const engine::Rect rect = banner->Transform().WorldRect();
    EXPECT_EQ(rect.height, 84) << "round(50 x 540 / 320)";
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.width, 540);
    world.Tap({270, 20});
    EXPECT_EQ(taps, 0) << "a tap on the banner reaches nothing below";
    world.Open("Shop");
    // Comparing pointers shows that it is the same object, not a new banner made for the new
    // scene.
    EXPECT_EQ(HouseAdProvider::VisibleBanner(), banner) << "the banner stays across scenes";
    AdManager::Instance().HideBanner();
    EXPECT_EQ(HouseAdProvider::VisibleBanner(), nullptr);
}

}  // namespace
}  // namespace quorbit::testing

// The settings screen on a headless scene stack: volumes heard while dragging and stored
// on release, their percentage text, the language switch reaching the screens below,
// the notification switches (and what they schedule again), the resume re-read, the
// page links and the back key.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "ScreenTestSupport.h"
#include "data/network/UrlManager.h"
#include "data/text/LocalizedString.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/challenge/UserChallengeData.h"
#include "scenes/progression/setting/SettingScene.h"
#include "scenes/progression/webview/WebViewScene.h"
#include "services/ILocalNotificationCenter.h"
#include "services/LocalNotificationUtil.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;
using Setting::SettingModel;
using Setting::SettingView;

// The system side of notifications: whether it allows them, and what was cancelled.
class RecordingCenter final : public ILocalNotificationCenter {
public:
    // Read on each call, so a test can flip `allowed` while the screen is open and the next query
    // sees the new answer.
    bool IsAllowedNotification() const override { return allowed; }
    // Does nothing: the tests look for scheduled notices in `notifications.registered`, not in
    // this class.
    void RegisterLocalNotification(std::int32_t, std::int64_t, const std::string&,
                                   const std::string&) override {}
    // Ids are kept in call order and repeats are kept too, so comparing the whole vector also
    // shows that nothing else was cancelled.
    void CancelLocalNotification(std::int32_t id) override { cancelled.push_back(id); }
    void ClearDisplayedNotifications() override {}
    bool allowed = true;
    std::vector<std::int32_t> cancelled;
};

class SettingSceneTest : public PlayerTest {
protected:
    // The scene builders are registered before anything opens, because `Open()` and the page link
    // find their scenes by name. The centre is set last, so what login and the Home screen do does
    // not go through `center`.
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        PlayingUser();
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register("Setting", Setting::Build);
        scenes.Register("WebView", WebViewScene::Build);
        // Home stands for the screen below, with one fixed label.
        world.RegisterScreen("Home", [this](engine::Object& canvas) {
            // `homeLabel` is a plain pointer into Home's canvas. It stays usable because Settings
            // opens on top of Home and does not replace it.
            engine::Object* o = UiFactory::Stretched(canvas, "Label");
            homeLabel = LocalizedText::Attach(*o, "st_title");
        });
        world.Open("Home");
        LocalNotificationUtil::SetCenter(&center);
    }
    void TearDown() override {
        // `center` is a member of the fixture and dies with it, so the utility has to drop the
        // pointer here.
        LocalNotificationUtil::SetCenter(nullptr);
        // The lifecycle is shared by the whole process, so the fixture ends on a resume and hands
        // no paused app to the next test.
        engine::AppLifecycle::NotifyPause(false);
        PlayerTest::TearDown();
    }

    // Opens the screen above Home and runs one frame before looking for its view. The result is
    // dereferenced unchecked, so this needs an open that succeeds.
    SettingView& Open() {
        world.Open("Setting", true);
        world.Frames(1);
        return *world.Top()->FindRootComponent<SettingView>();
    }
    // Looks at the top scene alone, so it may be called just while the settings screen is on top.
    // Tests that expect the screen to be gone ask `FindRootComponent` themselves and compare with
    // null.
    SettingModel& Model() { return *world.Top()->FindRootComponent<SettingModel>(); }
    // Ends a drag by calling the pointer-up callback with a blank event. The event carries no
    // position, so the value to store is the one `SetValue` left in the slider.
    static void Release(ResponsiveSlider& slider) {
        engine::PointerEventData e;
        slider.OnPointerUpCallback(e);
    }

    UiTestWorld world;
    RecordingCenter center;
    LocalizedText* homeLabel = nullptr;
};

TEST(SettingVolumeTextTest, PercentRoundsHalvesToEvenAndShownRatesStayInRange) {
    struct Case {
        float rate;
        const char* text;
    };
    // 0.125 is exactly 12.5 percent and shows 12, where rounding halves up would give 13. 0.135 is
    // about 13.5 percent and shows 14, which rules out simply cutting off the fraction.
    for (const Case c :
         {Case{0.125f, "12"}, Case{0.135f, "14"}, Case{0.5f, "50"}, Case{0, "0"}, Case{1, "100"}}) {
        EXPECT_EQ(SettingView::GetVolumeRateText(c.rate),
                  std::string(c.text) + "<size=20%> </size>%")
            << c.rate;
    }
    // NaN needs a case of its own because every ordered comparison with it is false, so
    // `std::clamp` would hand it back unchanged.
    EXPECT_EQ(SettingModel::ShownVolumeRate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(SettingModel::ShownVolumeRate(3.0f), 1.0f);
    EXPECT_EQ(SettingModel::ShownVolumeRate(-0.5f), 0.0f);
    EXPECT_EQ(SettingModel::ShownVolumeRate(0.25f), 0.25f);
}

TEST_F(SettingSceneTest, ADragIsHeardAtOnceButStoredOnlyOnRelease) {
    // The odd rates are stored before the screen opens, since opening is when the sliders take
    // their first values.
    UserData::Instance().SetBgmVolumeRate(std::numeric_limits<float>::quiet_NaN());
    UserData::Instance().SetSeVolumeRate(3.0f);
    SettingView& view = Open();
    EXPECT_EQ(view._bgmVolumeSlider->Value(), 0.0f) << "not a number shows as 0";
    EXPECT_EQ(view._seVolumeSlider->Value(), 1.0f) << "3 shows as the top";
    EXPECT_EQ(view._seVolumeRateText->GetText(), "100<size=20%> </size>%");
    // Taken after opening, so whatever opening itself saved does not count as a change made by the
    // drag.
    const std::string saved = SavedText();
    view._bgmVolumeSlider->SetValue(0.3f);  // mid-drag
    EXPECT_EQ(view._bgmVolumeRateText->GetText(), "30<size=20%> </size>%");
    // NaN is unequal even to itself, hence `isnan`. That it is still there also shows that opening
    // did not write the displayed 0 back over it.
    EXPECT_TRUE(std::isnan(UserData::Instance().BgmVolumeRate())) << "nothing stored yet";
    EXPECT_EQ(SavedText(), saved);
    view._bgmVolumeSlider->SetValue(0.5f);
    Release(*view._bgmVolumeSlider);
    // The release stores the last value, 0.5, and not the 0.3 passed on the way. 0.5 is exact in
    // binary, so the saved text can be searched for it literally.
    EXPECT_EQ(UserData::Instance().BgmVolumeRate(), 0.5f);
    EXPECT_NE(SavedText(), saved);
    EXPECT_NE(SavedText().find("\"bgm_volume_rate\":0.5"), std::string::npos);
}

TEST_F(SettingSceneTest, TheLanguageSwitchStoresTheOtherAndRelabelsTheScreensBelow) {
    const std::string before = LocalizedString::Instance().CurrentLanguage();
    // The test works from either starting language: "ja" goes to "en", and anything else goes to
    // "ja".
    const std::string other = before == "ja" ? "en" : "ja";
    const std::string oldTitle = homeLabel->Label()->GetText();
    SettingView& view = Open();
    Tap(world, *view.ToggleLanguageButton);
    world.Frames(1);
    EXPECT_EQ(UserData::Instance().SelectedLanguage(), std::optional<std::string>(other));
    EXPECT_EQ(LocalizedString::Instance().CurrentLanguage(), other);
    EXPECT_NE(SavedText().find("\"selected_language\":\"" + other + "\""), std::string::npos);
    EXPECT_NE(homeLabel->Label()->GetText(), oldTitle) << "the screen below is relabelled";
    // Being different from the old title is not enough, so the label must also match the text now
    // looked up for its key.
    EXPECT_EQ(homeLabel->Label()->GetText(), LocalizedString::Instance().Get("st_title"));
}

TEST_F(SettingSceneTest, OffCancelsAndOnSchedulesTheRecoveringStaminaAgain) {
    UserData& user = UserData::Instance();
    auto& stamina = user.ChallengeData().StaminaData();
    const std::int64_t now = ServerTime::Instance().ServerUnixTime();
    // Done before the screen opens. `now` is kept because the delay expected at the end is counted
    // from the same moment.
    stamina.Consume(now, 1);  // below the limit: a full-stamina notice is due
    SettingView& view = Open();
    // The taps are counted from the on state. Had the category started off, the first tap would
    // switch it on and the checks below would be the wrong way round.
    ASSERT_TRUE(
        LocalNotificationUtil::IsAllowedNotification(LocalNotificationCategory::StaminaFull));
    // Drops whatever was registered up to here, so the list holds just what the two taps cause.
    notifications.registered.clear();
    Tap(world, *view.ToggleChallengeStaminaNotificationButton);
    EXPECT_FALSE(user.Config().Notification().StaminaFullRecover());
    EXPECT_EQ(center.cancelled, (std::vector<std::int32_t>{LocalNotificationUtil::NotificationId(
                                    LocalNotificationCategory::StaminaFull, 0)}));
    EXPECT_TRUE(notifications.registered.empty());
    world.Frames(2);
    Tap(world, *view.ToggleChallengeStaminaNotificationButton);
    EXPECT_TRUE(user.Config().Notification().StaminaFullRecover());
    ASSERT_EQ(notifications.registered.size(), 1u) << "the running recovery notifies again";
    // The entry is a delay counted from `now`, not a point in time.
    EXPECT_EQ(notifications.registered[0], stamina.FullRecoveredTime() - now);
    EXPECT_NE(SavedText().find("stamina_full_recover"), std::string::npos);
}

TEST_F(SettingSceneTest, OnWhileTheSystemForbidsAsksForItsSettingsAndShowsOffUntilAllowed) {
    // Set before opening, so the switch is drawn off from the start although the stored setting
    // may say on.
    center.allowed = false;
    SettingView& view = Open();
    Tap(world, *view.ToggleExplorationNotificationButton);  // shown off: the switch goes on
    world.Seconds(0.5f);
    // The player's wish is stored as on even while the system forbids it. What the switch shows
    // further down depends on both.
    EXPECT_TRUE(UserData::Instance().Config().Notification().ExplorationCompleted());
    EXPECT_EQ(NewestPopupBody(world), LocalizedString::Instance().Get("st_nt_device_body"));
    OpenPopups(world).back()->RunCancelPath();
    world.Seconds(0.5f);
    EXPECT_FALSE(view.ToggleExplorationNotificationButton->GetObject().Find("On")->ActiveSelf());
    center.allowed = true;  // the player allowed them in the system's settings
    // Pause and resume come back to back without a frame between them. The re-read follows a
    // little later, which is why time has to pass before the switch is checked.
    engine::AppLifecycle::NotifyPause(true);
    engine::AppLifecycle::NotifyPause(false);
    world.Seconds(0.2f);
    EXPECT_TRUE(view.ToggleExplorationNotificationButton->GetObject().Find("On")->ActiveSelf())
        << "shown on within 0.1 s of the resume";
}

TEST_F(SettingSceneTest, AResumeHoldsTheBlockerOnceAndLetsItGoEvenWhenTheScreenClosed) {
    Open();
    engine::AppLifecycle::NotifyPause(true);
    engine::AppLifecycle::NotifyPause(false);
    // Exactly one: the pause half of the pair must not take a blocker of its own.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    world.Seconds(0.2f);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);

    engine::AppLifecycle::NotifyPause(true);
    engine::AppLifecycle::NotifyPause(false);
    // At this point the second resume has taken the blocker and its re-read is still pending, so
    // closing the screen has to give the blocker back.
    Model().UnloadScene();  // the screen goes before the re-read
    world.Seconds(0.3f);
    EXPECT_EQ(world.Top()->FindRootComponent<SettingModel>(), nullptr);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0) << "the blocker is not stranded";
    engine::AppLifecycle::NotifyPause(true);
    engine::AppLifecycle::NotifyPause(false);
    // With the screen open the same pair of calls gave a count of 1, so 0 here means that nobody
    // reacted.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0) << "the closed screen no longer listens";
}

TEST_F(SettingSceneTest, ThePrivacyPageIsTheShownLanguagesAndBackClosesAtOnce) {
    SettingView& view = Open();
    Tap(world, *view.AddPrivacyPolicyWebViewSceneButton);
    world.Frames(3);
    auto* page = world.Top()->FindRootComponent<WebViewScene::WebViewModel>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Url,
              UrlManager::LocalizedPrivacyPolicy(LocalizedString::Instance().CurrentLanguage()));
    EXPECT_EQ(page->Title, LocalizedString::Instance().Get("co_pp_title"));
    // Nothing serves the page here: its error popup goes first, then the page.
    for (int i = 0; i < 100 && OpenPopups(world).empty(); ++i) {
        // The failed request comes back in real time while frames advance the game's clock, so
        // each pass does both. The 100 passes wait for at least half a second in all.
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    world.Seconds(0.5f);  // shown
    // `OpenPopups` returns a list of its own, so popups that close during the loop do not disturb
    // the iteration.
    for (PopupBase* popup : OpenPopups(world))
        popup->RunOkPath();
    world.Seconds(0.5f);
    world.Back();
    world.Seconds(0.5f);
    ASSERT_NE(world.Top()->FindRootComponent<SettingModel>(), nullptr) << "the page closed alone";
    world.Back();
    // Two frames are too few for an animated close, in contrast to the half second given to the
    // web page above.
    world.Frames(2);
    EXPECT_EQ(world.Top()->FindRootComponent<SettingModel>(), nullptr) << "no hide animation";
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(SettingSceneTest, LinksWithoutAnAddressAreHidden) {
    SettingView& view = Open();
    // Compares visibility with whether an address is set, so the test holds for builds with and
    // without one.
    EXPECT_EQ(view.OpenCommunityChatButton->GetObject().ActiveSelf(),
              !UrlManager::CommunityChat().empty());
    EXPECT_EQ(view.OfficialSocialPageButton->GetObject().ActiveSelf(),
              !UrlManager::OfficialSocialPage().empty());
    EXPECT_TRUE(view.TransitionToPlatformStoreReviewPageButton->GetObject().ActiveSelf());
}

}  // namespace
}  // namespace quorbit::test

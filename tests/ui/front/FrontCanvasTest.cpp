/*
 * Tests the front canvas, the layer above the screens that holds the touch blocker, the loading
 * layer, toasts, back key handling and app-wide hooks. Most calls are static and change counts or
 * objects at once, but blocker reductions are applied at the end of a frame, so tests step a frame
 * before reading a lowered count. Back key tests open plain screens and count how many presses get
 * through to the view on top. The fixture registers two screens without opening them, since
 * several tests need the front canvas alone.
 */
#include "ui/front/FrontCanvas.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "services/PlatformCalls.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/message/MessageUi.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

// Counts this object and everything below it. A toast marked for destruction is skipped, as it may
// stay in the tree until the frame ends.
int CountToasts(const engine::Object& object) {
    int n = object.GetComponent<MessageUi>() && !object.IsDestroyRequested() ? 1 : 0;
    for (const auto& child : object.Children())
        n += CountToasts(*child);
    return n;
}

class FrontCanvasTest : public ::testing::Test {
protected:
    FrontCanvasTest() {
        world.RegisterScreen("Home");
        world.RegisterScreen("Popup");
    }
    FrontCanvas& Front() { return *FrontCanvas::Instance(); }
    UiTestWorld world;
};

TEST_F(FrontCanvasTest, ABlockerLoweredAndRaisedInOneFrameStaysUpThroughTheFrameEnd) {
    FrontCanvas::AddBlocker();
    FrontCanvas::ReduceBlocker();
    // The raise takes effect at once while the reduction is still pending. At the frame end the
    // sum is 1 - 1 + 1 = 1, so the blocker never goes down in between.
    FrontCanvas::AddBlocker();
    EXPECT_TRUE(Front().TouchBlockerObject().ActiveSelf());
    world.Frame();
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    EXPECT_TRUE(Front().TouchBlockerObject().ActiveSelf());
    FrontCanvas::ReduceBlocker();
    EXPECT_TRUE(Front().TouchBlockerObject().ActiveSelf()) << "a reduction waits for the frame end";
    world.Frame();
    EXPECT_FALSE(Front().TouchBlockerObject().ActiveSelf());
}

TEST_F(FrontCanvasTest, TooManyReductionsAreReportedAndALaterRaiseStillBlocks) {
    FrontCanvas::AddBlocker();
    FrontCanvas::ReduceBlocker();
    FrontCanvas::ReduceBlocker();
    world.Frame();
    // Both reductions are applied together at the frame end: 1 - 2 = -1, the number in the
    // message.
    ASSERT_EQ(world.exceptions.size(), 1u);
    EXPECT_EQ(world.exceptions[0], "Touch blocker count must not be less than 0. Current:-1");
    // Clamped to 0, then the fatal popup raised it for good and for its opening.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 2);
    FrontCanvas::AddBlocker();
    EXPECT_TRUE(FrontCanvas::IsBlocking());
    EXPECT_TRUE(Front().TouchBlockerObject().ActiveSelf());
}

TEST_F(FrontCanvasTest, TheLoadingLayerFollowsItsCountAndBlocks) {
    FrontCanvas::AddLoadingLayer();
    EXPECT_TRUE(Front().LoadingLayer().ActiveSelf());
    EXPECT_TRUE(FrontCanvas::IsBlocking());
    FrontCanvas::ReduceLoadingLayer();
    // Unlike the blocker, the loading layer goes down as soon as its count does, with no frame in
    // between.
    EXPECT_FALSE(Front().LoadingLayer().ActiveSelf());
}

TEST_F(FrontCanvasTest, TheNewestRegisterAnswersTheBackKeyUntilItIsGone) {
    world.Open("Home");
    // Kept before the second screen is stacked on top, because Top() will then give the popup's
    // scene.
    engine::Scene* home = world.Top();
    world.Open("Popup", true);
    int popupBacks = 0;
    engine::Object* popup = engine::Object::Create("Popup", &world.TopCanvas());
    popup->AddComponent<BackKeyActionRegister>()->OnBack = [&] { ++popupBacks; };
    world.Back();
    EXPECT_EQ(popupBacks, 1);
    // The press went to the register added last and stopped there; the view of the same scene did
    // not get it too.
    EXPECT_EQ(world.TopView()->backKeys, 0);
    engine::Object::Destroy(popup);
    // The destruction is carried out during the frame; the next press then falls to the screen's
    // own register.
    world.Frame();
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 1) << "then the top scene's register";
    EXPECT_EQ(home->FindRootComponent<testing::PlainView>()->backKeys, 0);
}

TEST_F(FrontCanvasTest, TheBackKeyIsIgnoredWhileBlockedIgnoredOrFrozen) {
    world.Open("Home");
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void()> clear;
    };
    const Case cases[] = {
        {"blocker", [] { FrontCanvas::AddBlocker(); }, [] { FrontCanvas::ReduceBlocker(); }},
        {"loading", [] { FrontCanvas::AddLoadingLayer(); },
         [] { FrontCanvas::ReduceLoadingLayer(); }},
        {"ignore", [] { FrontCanvas::AddIgnoreBackKey(); },
         [] { FrontCanvas::ReduceIgnoreBackKey(); }},
    };
    for (const auto& c : cases) {
        c.set();
        world.Back();
        EXPECT_EQ(world.TopView()->backKeys, 0) << c.name;
        c.clear();
        // The blocker's reduction needs this frame end, or it would still be up in the next case
        // and hide what that case tests.
        world.Frame();
    }
    // With all three cleared the press gets through, which shows that the zeros above came from
    // the blocks and not from a dead back key.
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 1);
    FrontCanvas::FreezeInput();
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 1) << "frozen";
}

TEST_F(FrontCanvasTest, DuringTheInitialTutorialAfterLoginTheBackKeyOnlyShowsAToast) {
    world.Open("Home");
    UserData::Instance().SetHasFinishedInitialTutorial(false);
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 1) << "before login the screen's own action runs";
    // A set server time is what counts as being logged in here. From now on the unfinished
    // tutorial turns the press into a toast, and the view's count stays at 1.
    ServerTime::Instance().SetServerTime(1700000000);
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 1);
    EXPECT_EQ(CountToasts(Front().GetObject()), 1);
    UserData::Instance().SetHasFinishedInitialTutorial(true);
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 2);
}

TEST_F(FrontCanvasTest, ForefrontObjectsJoinTheTopSceneLastAndTheBlockerIsBalanced) {
    world.Open("Home", false);
    engine::Object& canvas = world.TopCanvas();
    // Gives the canvas a child beforehand, so that being last among the siblings means something.
    engine::Object::Create("Widget", &canvas);
    auto* made =
        FrontCanvas::AddObjectToForefrontInScene<engine::Image>([](engine::Object& parent) {
            return UiFactory::AddRect(*engine::Object::Create("Made", &parent),
                                      engine::Color::White());
        });
    EXPECT_EQ(made->GetObject().Parent(), &canvas);
    EXPECT_EQ(made->GetObject().SiblingIndex(), static_cast<int>(canvas.ChildCount()) - 1);
    // Adding the object raises and lowers the blocker, and the lowering shows in the count only
    // after the frame end.
    world.Frame();
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(FrontCanvasTest, ThreeToastsInOneFrameRiseTogetherAndAreGoneAfterASecond) {
    for (int i = 0; i < 3; ++i)
        FrontCanvas::SpawnMessageUi("toast");
    EXPECT_EQ(CountToasts(Front().GetObject()), 3);
    world.Seconds(0.5f);
    std::vector<float> heights;
    std::function<void(const engine::Object&)> collect = [&](const engine::Object& o) {
        if (auto* t = o.GetComponent<MessageUi>())
            heights.push_back(t->AnimationRoot()->Transform().LocalPosition().y);
        for (const auto& c : o.Children())
            collect(*c);
    };
    collect(Front().GetObject());
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_NEAR(heights[0], 50, 1.0f);
    // Spawned in the same frame, the toasts run in step, so their heights must match and not queue
    // one behind another.
    EXPECT_FLOAT_EQ(heights[0], heights[2]);
    // 0.5 + 0.55 = 1.05 s in all, just past the one second a toast lives.
    world.Seconds(0.55f);
    EXPECT_EQ(CountToasts(Front().GetObject()), 0);
}

TEST_F(FrontCanvasTest, ThePersistentCacheIsMadeOnce) {
    int filled = 0;
    FrontCanvas::SetPersistentCacheTemplate([&](engine::Object&) { ++filled; });
    FrontCanvas::AddPersistentCache();
    engine::Object* first = Front().PersistentCacheHolder();
    FrontCanvas::AddPersistentCache();
    // The second call must keep the holder and must not run the template again, or its contents
    // would be made twice.
    EXPECT_EQ(Front().PersistentCacheHolder(), first);
    EXPECT_EQ(filled, 1);
}

TEST_F(FrontCanvasTest, AnExceptionLoggedOnAnotherThreadReachesTheHookOnTheMainThread) {
    std::vector<std::thread::id> seen;
    FrontCanvas::OnLogMessageReceived = [&](const engine::LogEntry&) {
        seen.push_back(std::this_thread::get_id());
    };
    std::thread worker([] {
        engine::Log::Exception(std::make_exception_ptr(std::runtime_error("from a worker")));
    });
    // After the join the entry has surely been logged, so an empty list shows that it waits for
    // the next frame. The hook then runs on this thread, which is why the vector needs no lock.
    worker.join();
    EXPECT_TRUE(seen.empty());
    world.Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::this_thread::get_id());
}

TEST_F(FrontCanvasTest, PausingAndResumingClearTheShownNotifications) {
    int cleared = 0, badges = 0;
    Platform::OnClearDisplayedNotifications = [&] { ++cleared; };
    Platform::OnClearNotificationBadge = [&] { ++badges; };
    engine::AppLifecycle::NotifyPause(true);
    engine::AppLifecycle::NotifyPause(false);
    // Pausing and resuming each clear the shown notifications, but the badge is cleared in only
    // one of the two.
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(badges, 1);
    // The hooks are static and refer to this test's local counters, so they are removed before
    // those go out of scope.
    Platform::OnClearDisplayedNotifications = nullptr;
    Platform::OnClearNotificationBadge = nullptr;
}

}  // namespace
}  // namespace quorbit

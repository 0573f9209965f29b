/*
 * Tests the popup show and hide animations, the counting label and the yoyo move by stepping a UI
 * world and reading scale, alpha, text and position between steps. The fixture opens one screen
 * whose factory builds a popup, its root and a separate label, and the tests hand these to the
 * animation calls. Time advances at 60 frames a second, so 33 frames are 0.55 s. The popup tests
 * also watch the touch blocker count, which lives outside the animated objects and must come back
 * to 0.
 */
#include "ui/animation/AnimationUtil.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

class AnimationUtilTest : public ::testing::Test {
protected:
    AnimationUtilTest() {
        // The factory runs on each opening of "Screen", so opening it again replaces all four
        // pointers with those of a new popup and label.
        world.RegisterScreen("Screen", [this](engine::Object& canvas) {
            popup = UiFactory::Stretched(canvas, "Popup");
            owner = popup->AddComponent<engine::CanvasGroup>();  // any component will do
            engine::Object* rootObject = UiFactory::Centered(*popup, "Root", {300, 200});
            root = rootObject->AddComponent<engine::CanvasGroup>();
            label = UiFactory::AddLabel(*UiFactory::Centered(canvas, "Label", {200, 50}), "", 20,
                                        engine::Color::White());
        });
        world.Open("Screen");
    }
    float Scale() const { return root->Transform().LocalScale().x; }

    UiTestWorld world;
    engine::Object* popup = nullptr;
    engine::CanvasGroup* owner = nullptr;
    engine::CanvasGroup* root = nullptr;
    engine::Text* label = nullptr;
};

// Calls a function from its Update once (a request made during a frame's updates).
class OnceInUpdate : public engine::Component {
public:
    explicit OnceInUpdate(std::function<void()> fn) : _fn(std::move(fn)) {}

protected:
    void Update() override {
        // The member is emptied before the call, so later frames find nothing to run, and the
        // local fn keeps the callable alive while it runs.
        if (auto fn = std::exchange(_fn, nullptr))
            fn();
    }

private:
    std::function<void()> _fn;
};

TEST_F(AnimationUtilTest, TheShowAnimationStartsNextFrameBlocksAndUnblocksAfterItsCallback) {
    int finished = 0;
    int blockersSeenByCallback = -1;
    popup->AddComponent<OnceInUpdate>([&] {
        AnimationUtil::PlayPopupShowAnimation(*owner, *root, [&] {
            ++finished;
            blockersSeenByCallback = TouchBlockerCounter::BlockingCount();
        });
    });
    world.Frame();  // the component starts and its update asks for the animation
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    EXPECT_TRUE(TweenExtension::IsTweening(*popup));
    EXPECT_FLOAT_EQ(Scale(), 0.87f) << "nothing moves in the frame of the request";
    EXPECT_FLOAT_EQ(root->Alpha(), 0);
    world.Frames(10);  // 10 frames into the 0.18 s grow
    EXPECT_GT(Scale(), 0.87f);
    EXPECT_LT(Scale(), 1.02f);
    EXPECT_EQ(finished, 0);
    // 14 frames are about 0.233 s, past the 0.18 s grow; by now the scale has settled at 1 and the
    // callback has run once.
    world.Frames(4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(blockersSeenByCallback, 1) << "the blocker is lowered after onFinish";
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(root->Alpha(), 1.0f);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(AnimationUtilTest, ASecondRequestWhileOneRunsChangesNothing) {
    int shows = 0, hides = 0;
    AnimationUtil::PlayPopupShowAnimation(*owner, *root, [&] { ++shows; });
    world.Frames(3);
    AnimationUtil::PlayPopupShowAnimation(*owner, *root, [&] { ++shows; });
    AnimationUtil::PlayPopupHideAnimation(*owner, *root, [&] { ++hides; });
    // Just the first request raised the blocker. Had a refused one raised it too, the count would
    // be above 1 here.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    world.Seconds(1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    AnimationUtil::PlayPopupHideAnimation(*owner, *root, [&] { ++hides; });
    world.Seconds(0.2f);
    EXPECT_EQ(hides, 1);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
    EXPECT_FLOAT_EQ(root->Alpha(), 0.0f);
}

TEST_F(AnimationUtilTest, APopupDestroyedMidAnimationLeavesTheBlockerAtZeroThatFrame) {
    for (const bool show : {true, false}) {
        int finished = 0;
        if (show) {
            AnimationUtil::PlayPopupShowAnimation(*owner, *root, [&] { ++finished; });
        } else {
            AnimationUtil::PlayPopupHideAnimation(*owner, *root, [&] { ++finished; });
        }
        world.Frames(show ? 5 : 0);  // mid-way, and before the first step
        engine::Object::Destroy(popup);
        world.Frame();
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0) << (show ? "show" : "hide");
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(world.exceptions.empty());
        // Destroying the popup left popup, owner and root pointing at dead objects, so the screen
        // is opened again before the next pass uses them.
        world.Open("Screen");
    }
}

TEST_F(AnimationUtilTest, ACountShowsWholeValuesAndEndsOnItsEndValue) {
    std::vector<std::string> shown;
    AnimationUtil::DOCount(*label, 0, 100, 1.0f, [&](std::int64_t v) {
        shown.push_back(std::to_string(v));
        return "x" + std::to_string(v);
    });
    // 30 of 60 frames give the fraction 0.5, hence 50; the next 40 run past the end, and the text
    // must stay on 100.
    world.Frames(30);
    EXPECT_EQ(label->GetText(), "x50");
    world.Frames(40);
    EXPECT_EQ(label->GetText(), "x100");
    EXPECT_GT(shown.size(), 30u);
    EXPECT_EQ(shown.back(), "100");
}

TEST_F(AnimationUtilTest, ASecondCountStopsTheFirstWhereItStands) {
    AnimationUtil::DOCount(*label, 0, 1000, 1.0f);
    world.Frames(15);
    const std::string midway = label->GetText();
    // The new count goes down from 10, so 15 frames in it stands near 5, where the first had
    // reached about 250.
    AnimationUtil::DOCount(*label, 10, -10, 1.0f);
    world.Frames(15);
    EXPECT_NE(label->GetText(), midway);
    world.Seconds(1);
    EXPECT_EQ(label->GetText(), "-10");
}

TEST_F(AnimationUtilTest, ACountDownTruncatesTowardZero) {
    AnimationUtil::DOCount(*label, 5, -5, 1.0f);
    world.Frames(33);  // fraction 0.55: 5 + trunc(-5.5) = 0
    EXPECT_EQ(label->GetText(), "0");
}

TEST_F(AnimationUtilTest, AYoyoMoveReturnsAfterEveryBackSwingAndNeverEnds) {
    engine::RectTransform& t = root->Transform();
    const engine::Vec2 start = t.LocalPosition();
    auto tween = AnimationUtil::PlayYoyoMove(t, {0, 30}, 0.5f);
    EXPECT_TRUE(TweenExtension::IsTweening(t.Owner()));
    world.Seconds(0.5f);
    EXPECT_NEAR(t.LocalPosition().y, start.y + 30, 1e-3f);
    // The first half second went out to +30. Each pass checks the return to the start, then swings
    // out again, so the next pass begins at the far end; after three passes 3.5 s have run.
    for (int swing = 0; swing < 3; ++swing) {
        world.Seconds(0.5f);
        EXPECT_NEAR(t.LocalPosition().y, start.y, 1e-3f);
        world.Seconds(0.5f);
    }
    EXPECT_TRUE(tween->IsAlive());
}

}  // namespace
}  // namespace quorbit

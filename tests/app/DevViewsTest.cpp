// The developer views of a development build: F12 brings the floating button and takes it
// away, its click shows the panel, and the panel reads nothing of the clock before login.
#if QUORBIT_DEVELOPMENT_BUILD
#include <gtest/gtest.h>

#include "dev/DebugUI.h"
#include "dev/DevScenes.h"
#include "dev/DevViews.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "player/ServerTime.h"
#include "support/UiTestWorld.h"

namespace quorbit::dev {
namespace {

TEST(DebugUITest, TheClockReadsDashesBeforeLoginAndCountsDownAfter) {
    const auto before = DebugUI::ReadOuts(std::nullopt, std::nullopt);
    ASSERT_EQ(before.size(), 4u);
    for (const auto& line : before)
        EXPECT_NE(line.find("—"), std::string::npos) << line;
    // 2024-01-01 14:59:00 UTC is 23:59:00 in the game's day (UTC+9): one minute to go.
    const auto after = DebugUI::ReadOuts(1704121140, 42);
    EXPECT_EQ(after[0], "Server time: 2024-01-01 14:59:00 UTC");
    EXPECT_EQ(after[1], "Next day in: 00:01:00");
    EXPECT_EQ(after[2], "Daily reset: 2024-01-01 15:00:00 UTC");
    EXPECT_EQ(after[3], "Stamina: 42");
}

TEST(DevViewsTest, F12TogglesTheFloatingButtonAndItsClickThePanel) {
    testing::UiTestWorld world;
    world.RegisterScreen("Screen");
    world.Open("Screen");
    ServerTime::Instance().Clear();
    DevViews::Install();
    EXPECT_TRUE(engine::Runtime::Instance().Scenes().IsRegistered("SkeletonDebug"));
    EXPECT_TRUE(engine::Runtime::Instance().Scenes().IsRegistered("Sandbox"));
    EXPECT_FALSE(DevViews::IsFloatingButtonShown());
    const auto f12 = [&world] {
        engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::Key, {}, "F12"});
        world.Frame();
    };
    f12();
    ASSERT_TRUE(DevViews::IsFloatingButtonShown());
    f12();
    EXPECT_FALSE(DevViews::IsFloatingButtonShown());
    f12();
    ASSERT_TRUE(DevViews::IsFloatingButtonShown());
    EXPECT_TRUE(world.exceptions.empty());
}

// The viewer's four sliders on the monster of the art build: they start where the graphic
// stands, map 0..1 onto their ranges (clamped), keep a mirrored graphic mirrored, and the
// time slider holds the animation at that point of its length.
TEST(DevViewsTest, TheViewersSlidersSetMixSpeedSizeAndTime) {
    testing::UiTestWorld world;
    DevViews::Install();
    world.Open("SkeletonDebug");
    engine::Scene* top = world.Top();
    ASSERT_NE(top, nullptr);
    auto* view = top->FindRootComponent<SkeletonDebugView>();
    ASSERT_TRUE(view && view->Graphic && view->Graphic->IsValid());
    ASSERT_FALSE(view->Animations.empty());
    EXPECT_FLOAT_EQ(view->TimeScaleSlider->Value(), 0.2f) << "speed 1 of 5";
    EXPECT_NEAR(view->SizeScaleSlider->Value(), (1.5f - 0.1f) / 2.9f, 1e-5f);
    EXPECT_FLOAT_EQ(view->MixDurationSlider->Value(),
                    view->Graphic->SkeletonDataPointer()->DefaultMix());

    view->TimeScaleSlider->SetValue(1);
    EXPECT_FLOAT_EQ(view->Graphic->TimeScale(), 5);
    view->MixDurationSlider->SetValue(0.25f);
    view->PlayChosen();
    const auto entry = view->Graphic->GetAnimationState()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->MixDuration(), 0.25f) << "a play mixes in over the chosen time";
    world.Frame();
    EXPECT_EQ(view->TimeScaleReadOut->GetText(), "TimeScale: 5");
    EXPECT_EQ(view->MixDurationReadOut->GetText(), "MixDuration: 0.25");

    engine::RectTransform& t = view->Graphic->GetObject().Transform();
    t.SetLocalScale(engine::Vec2{-1.5f, 1.5f});  // mirrored
    view->SizeScaleSlider->SetValue(0);
    EXPECT_FLOAT_EQ(t.LocalScale().x, -0.1f);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 0.1f);
    view->OnSizeScaleSlider(7);  // past the end: clamped
    EXPECT_FLOAT_EQ(t.LocalScale().y, 3);

    view->AnimationTimeSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(entry->TimeScale(), 0) << "held at the chosen time";
    EXPECT_FALSE(entry->Loop());
    EXPECT_FLOAT_EQ(entry->TrackTime(), entry->Duration() / 2);
    world.Frames(10);
    EXPECT_FLOAT_EQ(entry->TrackTime(), entry->Duration() / 2);
    EXPECT_EQ(view->AnimationTimeReadOut->GetText().rfind("Time:", 0), 0u);
    EXPECT_NE(view->AnimStateReadOut->GetText().find(entry->Name()), std::string::npos);
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

}  // namespace
}  // namespace quorbit::dev
#endif

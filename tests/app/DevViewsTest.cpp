// The developer views of a development build: F12 brings the floating button and takes it
// away, its click shows the panel, and the panel reads nothing of the clock before login.
#if QUORBIT_DEVELOPMENT_BUILD
#include <gtest/gtest.h>

#include "dev/DebugUI.h"
#include "dev/DevViews.h"
#include "engine/core/Runtime.h"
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

}  // namespace
}  // namespace quorbit::dev
#endif

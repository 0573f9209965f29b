// The drifting layer of the exploration scenery: wrapping on one axis, moving frame by
// frame inside its loop area, the copies beside the target, the speed tolerance and the
// refused set-up.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/widgets/AutoScrollTransform.h"

namespace quorbit::testing {
namespace {

// Wrap takes the distance past one edge, drops whole widths from it and measures the remainder
// inward from the opposite edge.
TEST(AutoScrollTransformWrap, AnAxisWrapsByWholeWidthsAndNeverWithoutAWidth) {
    struct Case {
        const char* what;
        float v, min, max, width, expected;
    };
    // -2300 is 2300 past the left. Two widths drop out, and the remaining 300 counts back from
    // 1000 to give 700. At exactly -1000 the remainder is 0, so the result is the right edge,
    // 1000, and not 0. For the area from -540 to 0, -541 is 1 past the left and gives 0 - 1 = -1.
    // A width of 0 must return the value as it is, since a remainder by zero is not a number.
    const Case cases[] = {
        {"inside stays", 400, 0, 1000, 1000, 400},
        {"just past the left comes in at the right", -8, 0, 1000, 1000, 992},
        {"past the right comes in at the left", 1010, 0, 1000, 1000, 10},
        {"more than one width leaves the remainder", -2300, 0, 1000, 1000, 700},
        {"exactly one width past", -1000, 0, 1000, 1000, 1000},
        {"no width never wraps", -5000, 0, 0, 0, -5000},
        {"a negative area", 0, -540, 0, 540, 0},
        {"left of a negative area", -541, -540, 0, 540, -1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AutoScrollTransform::Wrap(c.v, c.min, c.max, c.width), c.expected)
            << c.what;
}

class AutoScrollTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterScreen("Layers");
        world.Open("Layers");
    }
    // A target and a loop area side by side under one parent; the area 1000 wide from
    // x 0 (its centre at 500) and 200 high.
    AutoScrollTransform* Layer(AutoScrollTransform::Directions directions, int* built = nullptr) {
        engine::Object& canvas = world.TopCanvas();
        engine::Object* holder = UiFactory::Centered(canvas, "Holder", {1000, 400}, {0, 0});
        target = UiFactory::Centered(*holder, "Target", {1000, 200}, {0, 0});
        engine::Object* area = UiFactory::Centered(*holder, "Area", {1000, 200}, {500, 0});
        // The component sits on the holder and moves the target below it. Init refuses a target
        // that carries the component itself, as the last test shows.
        auto* scroll = holder->AddComponent<AutoScrollTransform>();
        // The same builder fills the target and each of its copies, so a count of its calls tells
        // how many tiles were made. The counter belongs to the caller and may be null.
        scroll->Init(*target, *area, directions, [built](engine::Object& tile) {
            UiFactory::Stretched(tile, "Picture");
            if (built)
                ++*built;
        });
        return scroll;
    }

    UiTestWorld world;
    // Null until Layer has run. Tests that read it call Layer first.
    engine::Object* target = nullptr;
};

TEST_F(AutoScrollTransformTest, MovingLeftItComesBackJustBelowTheRightEdgeAndStaysInside) {
    AutoScrollTransform* scroll = Layer({.left = true});
    EXPECT_FLOAT_EQ(scroll->LoopAreaMin().x, 0);
    EXPECT_FLOAT_EQ(scroll->LoopAreaMax().x, 1000);
    // The speed is in units per second. At 60 frames a second one frame moves 500 / 60, about
    // 8.33, so 300 frames cover 2500 units and cross the 1000 wide area more than once.
    scroll->BeginScroll(false, {-500, 0});
    const float step = 500.0f / 60.0f;
    bool wrapped = false;
    float previous = target->Transform().LocalPosition().x;
    for (int frame = 0; frame < 300; ++frame) {
        world.Frame();
        const float x = target->Transform().LocalPosition().x;
        ASSERT_GE(x, -step) << "frame " << frame;
        ASSERT_LE(x, 1000 + step) << "frame " << frame;
        // The layer drifts left, so a larger x can come from wrapping alone. It must then stand
        // within two steps of the right edge.
        if (x > previous) {
            wrapped = true;
            EXPECT_GT(x, 1000 - 2 * step);
            EXPECT_LE(x, 1000);
        }
        previous = x;
    }
    // Without this check a target that never moved would pass the loop above.
    EXPECT_TRUE(wrapped);
}

TEST_F(AutoScrollTransformTest, CopiesSitOnTheSidesItUncoversAndAreBuiltOnce) {
    int built = 0;
    AutoScrollTransform* scroll = Layer({.left = true, .up = true}, &built);
    ASSERT_EQ(scroll->Copies().size(), 3u);
    EXPECT_EQ(built, 4) << "the target and three copies";
    // Moving left uncovers the right side, so a copy stands one width over at 1000. Moving up
    // uncovers the space below, so another stands at -200. The third fills the corner between
    // them.
    const engine::Vec2 expected[] = {{1000, 0}, {0, -200}, {1000, -200}};
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::Vec2 at = scroll->Copies()[i]->Transform().AnchoredPosition();
        EXPECT_FLOAT_EQ(at.x, expected[i].x);
        EXPECT_FLOAT_EQ(at.y, expected[i].y);
        // As children of the target the copies travel with it and keep these positions while it
        // scrolls.
        EXPECT_EQ(scroll->Copies()[i]->Parent(), target);
    }
    // Two seconds at 2000 units a second cover 4000 units, enough for several wraps in which a
    // rebuild would raise the count.
    scroll->BeginScroll(true, {-2000, 1});
    world.Frames(120);
    EXPECT_EQ(built, 4) << "moving builds nothing";
}

TEST_F(AutoScrollTransformTest, TheSameSpeedIsKeptYetStartsMovingAndEndStopsIt) {
    AutoScrollTransform* scroll = Layer({.left = true});
    // Setting a speed does not start the movement. BeginScroll does, even when the speed it is
    // given counts as the same.
    scroll->SetSpeed({-100, 0});
    EXPECT_FALSE(scroll->IsMoving());
    scroll->BeginScroll(false, {-100 + 1e-6f, 0});
    EXPECT_EQ(scroll->Speed().x, -100.0f) << "within the tolerance the old value stays";
    EXPECT_TRUE(scroll->IsMoving());
    // Six frames at 100 units a second move the target about 10 units. From the middle of the area
    // it cannot reach an edge, so a smaller x proves leftward movement without a wrap.
    target->Transform().SetLocalPosition({500, 0});
    const float before = target->Transform().LocalPosition().x;
    world.Frames(6);
    EXPECT_LT(target->Transform().LocalPosition().x, before);
    // With false the target stays where it stopped. With true it may be moved, but must end inside
    // the loop area.
    scroll->EndScroll(false);
    const float stopped = target->Transform().LocalPosition().x;
    world.Frames(6);
    EXPECT_FLOAT_EQ(target->Transform().LocalPosition().x, stopped);
    scroll->EndScroll(true);
    const float x = target->Transform().LocalPosition().x;
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 1000);
}

TEST_F(AutoScrollTransformTest, ATargetCarryingTheComponentIsRefused) {
    engine::Object& canvas = world.TopCanvas();
    // This local hides the fixture's member of the same name, which stays null here because Layer
    // is not called.
    engine::Object* target = UiFactory::Centered(canvas, "Target", {100, 100}, {0, 0});
    engine::Object* area = UiFactory::Centered(canvas, "Area", {100, 100}, {0, 0});
    auto* scroll = target->AddComponent<AutoScrollTransform>();
    EXPECT_THROW(scroll->Init(*target, *area, {.left = true}, {}),
                 engine::InvalidOperationException);
}

}  // namespace
}  // namespace quorbit::testing

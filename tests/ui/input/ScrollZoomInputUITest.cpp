// The zoom-and-drag input on a real object tree: the covering zoom, the clamped steps of
// a pinch and of the wheel, gliding to an edge, the edges, a fixed axis and an empty
// content.
#include "ui/input/ScrollZoomInputUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;
using Edge = ScrollZoomInputUI::EdgeType;

// Builds a 400x400 viewport holding a zoom layer, which in turn holds 800x600 content. The zoom is
// the layer's local scale, so it changes the content's world rect while the viewport stays as it
// is.
class ScrollZoomInputUITest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterScreen("Viewer");
        world.Open("Viewer");
        engine::Object& canvas = world.TopCanvas();
        viewport = UiFactory::Centered(canvas, "Viewport", {400, 400}, {0, 0});
        UiFactory::AddRect(*viewport, engine::Color(0, 0, 0, 0), true);
        zoomLayer = UiFactory::Centered(*viewport, "ZoomLayer", {400, 400}, {0, 0});
        content = UiFactory::Centered(*zoomLayer, "Content", {800, 600}, {0, 0});
        input = viewport->AddComponent<ScrollZoomInputUI>();
        input->Setup(&content->Transform(), &zoomLayer->Transform(), &viewport->Transform());
        world.Frame();
    }

    engine::Rect View() const { return viewport->Transform().WorldRect(); }
    engine::Rect Content() const { return content->Transform().WorldRect(); }
    engine::Vec2 Centre() const {
        const engine::Rect v = View();
        return {v.x + v.width / 2, v.y + v.height / 2};
    }
    // The event is only queued here and reaches the input during the frame that follows. It is
    // aimed at the viewport's centre so that it lands on the input.
    void Wheel(float notches) {
        engine::Runtime::Instance().Events().Enqueue(engine::InputEvent::Scroll(Centre(), notches));
        world.Frame();
    }
    // The rule behind clamping: the content's rect encloses the viewport on all four sides, so no
    // gap shows. The 0.01 allows for float rounding.
    void ExpectCovers() const {
        const engine::Rect v = View();
        const engine::Rect c = Content();
        EXPECT_LE(c.XMin(), v.XMin() + 0.01f);
        EXPECT_GE(c.XMax(), v.XMax() - 0.01f);
        EXPECT_LE(c.YMin(), v.YMin() + 0.01f);
        EXPECT_GE(c.YMax(), v.YMax() - 0.01f);
    }

    UiTestWorld world;
    engine::Object* viewport = nullptr;
    engine::Object* zoomLayer = nullptr;
    engine::Object* content = nullptr;
    ScrollZoomInputUI* input = nullptr;
};

TEST_F(ScrollZoomInputUITest, TheZoomStaysBetweenCoveringAndTheMaximum) {
    // 800x600 in 400x400: covering needs 400/600 on the taller axis.
    const float covering = 400.0f / 600.0f;
    struct Case {
        float zoomMax;
        float asked;
        float kept;
    };
    const Case cases[] = {
        {2, 0.1f, covering},
        {2, 1.5f, 1.5f},
        {2, 10, 2},
        {4, 3, 3},
        // A maximum below the covering zoom: covering wins.
        {0.5f, 0.1f, covering},
        {0.5f, 3, covering},
    };
    for (const auto& c : cases) {
        input->SetZoomMax(c.zoomMax);
        // The scale is written straight to the layer, past the input, so Clamp alone has to bring
        // it back into range. With a maximum of 2, asking for 10 leaves 2 and asking for 0.1
        // leaves 2/3.
        zoomLayer->Transform().SetLocalScale(c.asked);
        input->Clamp();
        EXPECT_NEAR(input->CurrentZoomRate(), c.kept, 1e-4f) << c.zoomMax << " " << c.asked;
        ExpectCovers();
    }
}

TEST_F(ScrollZoomInputUITest, PinchAndWheelStepsAreClampedAndNeverCollapse) {
    const engine::Vec2 zero{0, 0};
    // The points are the fingers' present positions and the deltas their last movement, so a
    // former position is p - d. In the first case the fingers were at 150 and 50, 100 apart, and
    // are now 200 apart: rate 2. Ten times apart gives 10 and is cut to 2, a tenth gives 0.1 and
    // is raised to 0.5. A distance of 0, before or now, or a NaN leaves the zoom alone with rate
    // 1.
    struct Case {
        const char* what;
        engine::Vec2 p1, p2, d1, d2;
        float rate;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"fingers twice as far apart", {200, 0}, {0, 0}, {50, 0}, {-50, 0}, 2},
        {"fingers meet (a point)", {10, 10}, {10, 10}, {5, 0}, {-5, 0}, 1},
        {"fingers started on one point", {30, 0}, {0, 0}, {15, 0}, {-15, 0}, 1},
        {"ten times apart", {1000, 0}, {0, 0}, {450, 0}, {-450, 0}, 2},
        {"a tenth apart", {10, 0}, {0, 0}, {-45, 0}, {45, 0}, 0.5f},
        {"not a number", {nan, 0}, {0, 0}, zero, zero, 1},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ScrollZoomInputUI::PinchRate(c.p1, c.p2, c.d1, c.d2), c.rate) << c.what;
    // One notch is a tenth more; larger turns stay within the same 0.5 to 2 limits as a pinch.
    EXPECT_FLOAT_EQ(ScrollZoomInputUI::WheelRate(1), 1.1f);
    EXPECT_FLOAT_EQ(ScrollZoomInputUI::WheelRate(50), 2);
    EXPECT_FLOAT_EQ(ScrollZoomInputUI::WheelRate(-50), 0.5f);

    // 50 notches at once, then 50 one by one: the zoom ends at the maximum.
    input->SetZoomMax(4);
    // The zoom starts at 1, so one event of 50 notches can only double it.
    Wheel(50);
    EXPECT_NEAR(input->CurrentZoomRate(), 2, 1e-4f);
    // From 2, eight steps of 1.1 already pass 4 (2 x 1.1^8 is about 4.29), so the remaining ones
    // show that the maximum holds.
    for (int i = 0; i < 50; ++i)
        Wheel(1);
    EXPECT_NEAR(input->CurrentZoomRate(), 4, 1e-4f);
    // And back down to covering, never to 0 however often.
    for (int i = 0; i < 100; ++i)
        Wheel(-50);
    EXPECT_NEAR(input->CurrentZoomRate(), 400.0f / 600.0f, 1e-4f);
    ExpectCovers();
}

TEST_F(ScrollZoomInputUITest, AFlickGlidesOnToTheEdgeAndStaysThere) {
    // At scale 1 the content sticks out 200 beyond the viewport on the left and right. The drag
    // covers at most 60 of that, so the glide has to do the rest.
    zoomLayer->Transform().SetLocalScale(1);
    world.Frame();
    const engine::Vec2 c = Centre();
    world.Press(c);
    world.Move(c + engine::Vec2{-20, 0});
    world.Move(c + engine::Vec2{-40, 0});
    world.Release(c + engine::Vec2{-60, 0});
    EXPECT_TRUE(input->IsInertialScrolling());
    world.Frames(60);
    EXPECT_NEAR(Content().XMax(), View().XMax(), 0.01f) << "held at the right edge";
    // More frames after the arrival catch a glide that overshoots or springs back.
    world.Frames(10);
    EXPECT_NEAR(Content().XMax(), View().XMax(), 0.01f);
    world.Press(c);  // a new touch stops it
    EXPECT_FALSE(input->IsInertialScrolling());
    world.Release(c);
}

TEST_F(ScrollZoomInputUITest, EachEdgeCanBeMovedTo) {
    zoomLayer->Transform().SetLocalScale(1);
    world.Frame();
    // Each edge is paired with the Rect getter that must agree for content and viewport once the
    // move is done.
    struct Case {
        Edge edge;
        float (engine::Rect::*content)() const;
        float (engine::Rect::*view)() const;
    };
    const Case cases[] = {
        {Edge::Top, &engine::Rect::YMax, &engine::Rect::YMax},
        {Edge::Bottom, &engine::Rect::YMin, &engine::Rect::YMin},
        {Edge::Right, &engine::Rect::XMax, &engine::Rect::XMax},
        {Edge::Left, &engine::Rect::XMin, &engine::Rect::XMin},
    };
    for (const auto& c : cases) {
        // The calls build on one another: each starts from where the last move left the content,
        // and the other axis must still cover the viewport.
        input->ForceMoveToEdge(c.edge);
        EXPECT_NEAR((Content().*c.content)(), (View().*c.view)(), 0.01f)
            << static_cast<int>(c.edge);
        ExpectCovers();
    }
}

TEST_F(ScrollZoomInputUITest, AFixedAxisNeverMovesAndEmptyContentStaysFinite) {
    zoomLayer->Transform().SetLocalScale(1);
    // The drag below is diagonal, so x would change by up to 60 if the fixed axis were not
    // respected.
    input->SetIsHorizontal(false);
    world.Frame();
    const float x = content->Transform().WorldPosition().x;
    const engine::Vec2 c = Centre();
    world.Press(c);
    world.Move(c + engine::Vec2{-30, -30});
    world.Move(c + engine::Vec2{-60, -60});
    world.Release(c + engine::Vec2{-60, -60});
    world.Frames(5);
    EXPECT_FLOAT_EQ(content->Transform().WorldPosition().x, x);

    // With a size of 0 the covering ratio would be 400/0, which is infinite. The zoom has to stay
    // finite and above 0, also after a wheel step, or the positions derived from it would be lost.
    input->ResizeContent({0, 0});
    world.Frames(2);
    Wheel(3);
    EXPECT_TRUE(std::isfinite(input->CurrentZoomRate()));
    EXPECT_GT(input->CurrentZoomRate(), 0);
    const engine::Vec2 p = content->Transform().WorldPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace quorbit

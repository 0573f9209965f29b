/*
 * Tests the scrolling view through a list placed on it: dragging, inertia, the behaviour at the
 * edges, the drag threshold, the scrollbar and normalized positions. Input goes in as pointer
 * events, one per frame, and results are mostly read back as the list's scroll position, which
 * grows towards the end of the list. Frame steps are fixed, so distances and durations can be
 * worked out by hand. With 3000 units of rows in a 400 high view, the vertical list can scroll by
 * 2600.
 */
#include "engine/list/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ListTestSupport.h"
#include "engine/list/Scrollbar.h"
#include "engine/ui/Image.h"

namespace engine::testing {
namespace {

class ScrollRectTest : public ListSceneTest {
protected:
    // A vertical list of 30 rows of 100 in a 400 high view at (0, 200).
    Scroller* MakeVerticalList() {
        list = MakeList(ScrollDirection::Vertical, {0, 200, 540, 400});
        list->SetDataSource(&source);
        list->Reload(0);
        return list;
    }

    // A member and not a local of the test, so it is still alive when TearDown resets the runtime
    // with the list in it.
    FixedSource source{30, 100};
    Scroller* list = nullptr;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAndInertiaCarriesItOnUntilItStops) {
    MakeVerticalList();
    // The finger moves up, so the content follows it up and the list scrolls down; the
    // drag takes over from where the finger passed the threshold (after the first step).
    Drag({270, 300}, {270, 500}, 10, false);
    // Ten steps of 20 units, of which the first only starts the drag: 9 * 20 = 180.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 180);
    Pointer(InputEventType::PointerUp, {270, 500});
    const float atRelease = list->ScrollPosition();
    Frames(5);
    EXPECT_GT(list->ScrollPosition(), atRelease + 10);
    // Ten seconds, ample for the speed to die away. The velocity must then be exactly zero and not
    // merely small, or the position could go on creeping.
    Frames(600);
    const float rest = list->ScrollPosition();
    EXPECT_EQ(list->GetScrollRect().Velocity(), (Vec2{0, 0}));
    Frames(10);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), rest);
    ExpectNoStaleCell(*list);
}

TEST_F(ScrollRectTest, ADecelerationOfOneKeepsTheSpeed) {
    MakeVerticalList();
    ScrollRect& view = list->GetScrollRect();
    view.SetDecelerationRate(1);
    view.SetVelocity({0, 600});
    Frames(60);
    // 60 frames at 600 units per second are 10 units each, 600 in all. The tolerance of 6 is less
    // than one frame's movement, so a frame too many or too few would show.
    EXPECT_NEAR(list->ScrollPosition(), 600, 6);
    EXPECT_FLOAT_EQ(view.Velocity().y, 600);
    // Against the clamped end the movement stops there.
    view.SetMovement(ScrollRect::MovementType::Clamped);
    // About 2000 units remain, which take some 200 frames at this speed; the rest of the run
    // checks that the list stays at the end.
    Frames(600);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    EXPECT_FLOAT_EQ(view.Velocity().y, 0);
}

TEST_F(ScrollRectTest, AClampedEdgeHoldsAndAnElasticOneSpringsBack) {
    MakeVerticalList();
    ScrollRect& view = list->GetScrollRect();
    view.SetMovement(ScrollRect::MovementType::Clamped);
    Drag({270, 500}, {270, 300}, 10, false);  // pulls the content down past the start
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    Pointer(InputEventType::PointerUp, {270, 300});

    view.SetMovement(ScrollRect::MovementType::Elastic);
    // The finger travels 200 downwards, 20 of it before the drag takes hold. A position between
    // -200 and -20 shows that the content does follow past the edge.
    Drag({270, 500}, {270, 300}, 10, false);
    const float pulled = list->ScrollPosition();
    EXPECT_LT(pulled, -20);
    EXPECT_GT(pulled, -200);  // it follows the finger less and less
    Pointer(InputEventType::PointerUp, {270, 300});
    // One second of spring, checked frame by frame, because an overshoot in the middle would not
    // show in the final position.
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        ASSERT_TRUE(std::isfinite(list->ScrollPosition()));
        ASSERT_LE(list->ScrollPosition(), 0.001f);  // never overshoots into the list
    }
    EXPECT_NEAR(list->ScrollPosition(), 0, 0.5f);
}

TEST_F(ScrollRectTest, TheEndOfADragCarriesThePointersLastMovement) {
    MakeVerticalList();
    Vec2 reported{99, 99};
    int calls = 0;
    list->OnDragEnded = [&](Vec2 delta) {
        reported = delta;
        ++calls;
    };
    Drag({270, 300}, {250, 400}, 5);
    EXPECT_EQ(calls, 1);
    // The path of (-20, 100) in 5 steps gives (-4, 20) per frame. The release comes in a later
    // frame at the same spot, yet that last movement is still what is reported.
    EXPECT_FLOAT_EQ(reported.x, -4);
    EXPECT_FLOAT_EQ(reported.y, 20);

    // Held still for a while before lifting: no movement.
    Drag({270, 300}, {270, 400}, 5, false);
    Frames(5);
    Pointer(InputEventType::PointerUp, {270, 400});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reported, (Vec2{0, 0}));
}

TEST_F(ScrollRectTest, MovementsBelowTheDragThresholdDoNotScroll) {
    MakeVerticalList();
    Runtime::Instance().Events().SetDragThreshold(12);
    // Two steps of 5 reach 10 in total, below the threshold of 12.
    Drag({270, 300}, {270, 310}, 2);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    // Each step is 10, also below 12, so the distance must be measured from the press: it is
    // passed at 20, and the third step scrolls.
    Drag({270, 300}, {270, 330}, 3);
    EXPECT_GT(list->ScrollPosition(), 0);
}

TEST_F(ScrollRectTest, AnAxisThatIsOffDoesNotMove) {
    FixedSource wide(10, 300);
    Scroller* row = MakeList(ScrollDirection::Horizontal, {0, 200, 540, 400});
    row->SetDataSource(&wide);
    row->Reload(0);
    // A straight vertical drag on a horizontal list; both the scroll position and the content's y
    // must stay put, also in the frames after the release.
    Drag({400, 300}, {400, 500}, 5);
    Frames(30);
    EXPECT_FLOAT_EQ(row->ScrollPosition(), 0);
    EXPECT_FLOAT_EQ(row->Content().Transform().AnchoredPosition().y, 0);
    Drag({400, 300}, {200, 300}, 5, false);
    // 200 units in 5 steps are 40 each, and the first is used up by the threshold: 4 * 40 = 160.
    EXPECT_FLOAT_EQ(row->ScrollPosition(), 160);
}

TEST_F(ScrollRectTest, TheVerticalBarShowsTheViewAndMovesTheContent) {
    MakeVerticalList();
    Object* barObject = Object::Create("Bar", canvas);
    RectTransform& bt = barObject->Transform();
    bt.SetAnchors({0, 0}, {0, 0});
    bt.SetPivot({0, 0});
    bt.SetSizeDelta({20, 400});
    bt.SetAnchoredPosition({520, 200});
    barObject->AddComponent<Image>();
    Scrollbar* bar = barObject->AddComponent<Scrollbar>();
    Object* handle = Object::Create("Handle", barObject);
    bar->SetHandle(handle);
    list->GetScrollRect().SetVerticalScrollbar(bar);
    Frames(1);
    // The handle's share of the bar equals the visible share of the content.
    EXPECT_FLOAT_EQ(bar->Size(), 400.0f / 3000.0f);
    EXPECT_FLOAT_EQ(bar->Value(), 1);  // the top
    EXPECT_FLOAT_EQ(handle->Transform().AnchorMax().y, 1);

    // The bar is read without a frame in between, so moving the list must update it at once. Its
    // value runs from 1 at the top to 0 at the bottom.
    list->SetScrollPosition(list->ScrollSize());
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_FLOAT_EQ(handle->Transform().AnchorMin().y, 0);

    // Dragging the bar's middle puts the view in the middle.
    Drag({530, 500}, {530, 400}, 4);
    EXPECT_NEAR(list->NormalizedScrollPosition(), 0.5f, 0.02f);
}

TEST_F(ScrollRectTest, NormalizedPositionsCountUpwardsAndSetTheContent) {
    MakeVerticalList();
    ScrollRect& view = list->GetScrollRect();
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), 1);
    view.SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    view.SetVerticalNormalizedPosition(0.25f);
    // The view counts from the bottom up, the reverse of the list's own normalized position, so
    // 0.25 lies three quarters down: 0.75 * 2600 = 1950.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize() * 0.75f);
    view.SetVerticalNormalizedPosition(std::nanf(""));
    // NaN is taken as 0, which is the end here. The position before was 1950, so the call did move
    // the list.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    ExpectNoStaleCell(*list);
}

}  // namespace
}  // namespace engine::testing

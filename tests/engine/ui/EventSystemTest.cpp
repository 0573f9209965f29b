/*
 * Checks which object receives a press, release, click or drag when pointer events pass through
 * the runtime. Tests place boxes on canvases, attach components that write each callback to one
 * shared log, then feed events and compare the log with the exact expected order. Most events go
 * through a helper that steps a frame after each one; one test queues several for a single frame
 * to check how they affect one another.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Logs the press, release and click callbacks under its tag. The log is held by reference and
// shared between probes, which makes the order across objects visible; it must outlive the
// component.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
public:
    explicit Probe(std::vector<std::string>& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    void OnPointerDown(PointerEventData&) override { _log.push_back(_tag + ":down"); }
    void OnPointerUp(PointerEventData&) override { _log.push_back(_tag + ":up"); }
    void OnPointerClick(PointerEventData&) override { _log.push_back(_tag + ":click"); }

private:
    std::vector<std::string>& _log;
    std::string _tag;
};

// Handles only the drag callbacks, so a press on a child can go to the child while the drag goes
// to this ancestor.
class Dragger : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    explicit Dragger(std::vector<std::string>& log) : _log(log) {}
    void OnBeginDrag(PointerEventData&) override { _log.push_back("scroll:begin"); }
    void OnDrag(PointerEventData&) override { _log.push_back("scroll:drag"); }
    void OnEndDrag(PointerEventData&) override { _log.push_back("scroll:end"); }

private:
    std::vector<std::string>& _log;
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override { Runtime::Reset(); }

    // Builds a box from its world rectangle. Zero anchors and pivot make the world position the
    // box's lower corner, so {200, 0, 100, 100} covers x from 200 to 300. The image gives the hit
    // test something to find.
    Object* Box(Object* parent, const char* name, Rect world) {
        Object* o = Object::Create(name, parent);
        o->Transform().SetAnchors({0, 0}, {0, 0});
        o->Transform().SetPivot({0, 0});
        o->Transform().SetSizeDelta({world.width, world.height});
        o->Transform().SetWorldPosition({world.x, world.y});
        o->AddComponent<Image>();
        return o;
    }
    // Steps a frame after each event, so the effects of one Send are visible before the next is
    // queued.
    void Send(InputEventType type, Vec2 p) {
        Runtime::Instance().Events().Enqueue({type, p});
        Runtime::Instance().Step(1.0f / 60);
    }
    Scene* scene = nullptr;
    Object* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedObject) {
    Box(canvas, "A", {0, 0, 100, 100})->AddComponent<Probe>(log, "a");
    Box(canvas, "B", {200, 0, 100, 100})->AddComponent<Probe>(log, "b");
    Send(InputEventType::PointerDown, {50, 50});
    Send(InputEventType::PointerUp, {50, 50});
    // The second press starts on A but ends on B. A still gets its release, neither gets a click,
    // and B logs nothing at all.
    Send(InputEventType::PointerDown, {50, 50});
    Send(InputEventType::PointerUp, {250, 50});
    const std::vector<std::string> expected{"a:down", "a:up", "a:click", "a:down", "a:up"};
    EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, TheTopMostGraphicTakesTheTap) {
    Box(canvas, "Under", {0, 0, 100, 100})->AddComponent<Probe>(log, "under");
    Box(canvas, "Over", {0, 0, 100, 100})->AddComponent<Probe>(log, "over");
    Object* front = Object::CreateRoot("Front", *scene);
    // The negative order puts this canvas behind the first one although it is created later.
    // Within the first canvas, the later sibling is the one on top.
    front->AddComponent<Canvas>()->SetSortOrder(-5);
    Box(front, "Behind", {0, 0, 100, 100})->AddComponent<Probe>(log, "behind");
    Send(InputEventType::PointerDown, {10, 10});
    // Stops the test here if nothing was hit, since log[0] on an empty vector would be undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "over:down");
}

TEST_F(EventSystemTest, ADragTakenByAnAncestorCancelsTheClick) {
    Object* scroll = Box(canvas, "Scroll", {0, 0, 300, 300});
    scroll->AddComponent<Dragger>(log);
    Box(scroll, "Button", {0, 0, 100, 100})->AddComponent<Probe>(log, "button");
    Send(InputEventType::PointerDown, {50, 50});
    Send(InputEventType::PointerMove, {50, 52});  // under the threshold
    // Now 30 units from the press, far enough to start a drag. The button has no drag handler, so
    // its parent takes it.
    Send(InputEventType::PointerMove, {50, 80});
    // The release is back over the button, so position alone would allow a click; only the drag
    // rules it out.
    Send(InputEventType::PointerUp, {50, 50});
    // The button gets its release when the drag begins, before the first drag callback, and
    // nothing more when the pointer goes up.
    const std::vector<std::string> expected{"button:down", "scroll:begin", "button:up",
                                            "scroll:drag", "scroll:end"};
    EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, TheBlockerSwallowsPressesButAHeldPressStillGetsItsRelease) {
    bool blocked = false;
    // The query reads the local flag by reference, so changing the flag affects the next event
    // without setting the query again.
    Runtime::Instance().Events().SetBlockerQuery([&] { return blocked; });
    Box(canvas, "A", {0, 0, 100, 100})->AddComponent<Probe>(log, "a");
    blocked = true;
    Send(InputEventType::PointerDown, {50, 50});
    Send(InputEventType::PointerUp, {50, 50});
    EXPECT_TRUE(log.empty());
    blocked = false;
    Send(InputEventType::PointerDown, {50, 50});
    // Blocking starts while A is held. A must still get its release, or it would stay pressed, but
    // the tap no longer counts as a click.
    blocked = true;
    Send(InputEventType::PointerUp, {50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"}));
}

TEST_F(EventSystemTest, InactiveAndNonBlockingGroupsTakeNoInput) {
    Object* hidden = Box(canvas, "Hidden", {0, 0, 100, 100});
    hidden->AddComponent<Probe>(log, "hidden");
    hidden->SetActive(false);
    Object* group = Object::Create("Group", canvas);
    // The setting is on the parent, while the probe sits on the child, so this also checks that it
    // reaches down the tree.
    group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Box(group, "Ghost", {0, 0, 100, 100})->AddComponent<Probe>(log, "ghost");
    // Both boxes cover this point, so a wrong hit would show in the log with the tag of the box
    // that took it.
    Send(InputEventType::PointerDown, {50, 50});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, MasksClipInput) {
    Object* viewport = Box(canvas, "Viewport", {0, 0, 100, 100});
    // With the viewport's own image out of the hit test, Wide is the only box left that can take a
    // press.
    viewport->GetComponent<Image>()->SetRaycastTarget(false);
    viewport->AddComponent<RectMask>();
    Box(viewport, "Wide", {0, 0, 400, 100})->AddComponent<Probe>(log, "wide");
    // x = 300 lies inside Wide, which reaches 400, but outside the mask, which ends at 100. The
    // later press at x = 50 is inside both.
    Send(InputEventType::PointerDown, {300, 50});
    EXPECT_TRUE(log.empty());
    // Ends the missed press first, so that the next one starts with no pointer held.
    Send(InputEventType::PointerUp, {300, 50});
    Send(InputEventType::PointerDown, {50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"wide:down"}));
}

// Runs a callback on click, which lets a test change the scene in the middle of event handling.
class Closer : public Component, public IPointerClickHandler {
public:
    explicit Closer(std::function<void()> onClick) : _onClick(std::move(onClick)) {}
    void OnPointerClick(PointerEventData&) override { _onClick(); }

private:
    std::function<void()> _onClick;
};

TEST_F(EventSystemTest, EachQueuedEventIsHitTestedAfterThePreviousHandlersRan) {
    // The first tap's click hides its button and reveals another one under it: the
    // second tap, queued in the same frame, must reach the new one.
    Object* revealed = Box(canvas, "Revealed", {0, 0, 100, 100});
    revealed->AddComponent<Probe>(log, "revealed");
    revealed->SetActive(false);
    Object* first = Box(canvas, "First", {0, 0, 100, 100});
    // The lambda captures locals by reference; this works because it runs inside the Step below,
    // while they are still in scope.
    first->AddComponent<Closer>([&] {
        log.push_back("first:click");
        first->SetActive(false);
        revealed->SetActive(true);
    });
    // All four events are queued before the single step, unlike with Send. If their targets were
    // chosen together at the start of the frame, the second tap would land on First again.
    auto& events = Runtime::Instance().Events();
    events.Enqueue({InputEventType::PointerDown, {50, 50}});
    events.Enqueue({InputEventType::PointerUp, {50, 50}});
    events.Enqueue({InputEventType::PointerDown, {50, 50}});
    events.Enqueue({InputEventType::PointerUp, {50, 50}});
    Runtime::Instance().Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"first:click", "revealed:down", "revealed:up",
                                             "revealed:click"}));
}

TEST_F(EventSystemTest, ClearingTheDragLeavesTheScrollViewBehindAndKeepsTheClick) {
    Object* scroll = Box(canvas, "Scroll", {0, 0, 300, 300});
    scroll->AddComponent<Dragger>(log);
    Box(scroll, "Button", {0, 0, 100, 100})->AddComponent<Probe>(log, "button");
    Send(InputEventType::PointerDown, {50, 50});
    EXPECT_EQ(Runtime::Instance().Events().PointerCount(), 1);
    // Drops the drag from the held press but keeps the press itself. The move that follows covers
    // 40 units, more than the 30 that start a drag in the test above, yet the scroll box must log
    // nothing.
    Runtime::Instance().Events().ClearPointerDrag();
    Send(InputEventType::PointerMove, {50, 90});
    // Still within the button's 0 to 100 range, so the press ends in a click, and the pointer
    // count returns to 0.
    Send(InputEventType::PointerUp, {50, 60});
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up", "button:click"}));
    EXPECT_EQ(Runtime::Instance().Events().PointerCount(), 0);
}

}  // namespace
}  // namespace engine

/*
 * Tests how anchors, pivot, size, scale and rotation combine into world rectangles and positions.
 * The fixture makes a new canvas for each test, with a logical size of 540 by 960 and its origin
 * at the bottom-left, so the canvas centre used in the expected values is (270, 480).
 */
#include "engine/core/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

class RectTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override { Runtime::Reset(); }
    Scene* scene = nullptr;
    Object* canvas = nullptr;
};

TEST_F(RectTransformTest, RootCanvasCoversTheLogicalScreen) {
    const Rect r = canvas->Transform().WorldRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 540);
    EXPECT_FLOAT_EQ(r.height, 960);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, anchored, size;
        Rect expected;
    };
    // The size is the anchor span plus the size delta, and the pivot point is the anchor point
    // plus the anchored position. First case: 270 - 50 = 220 and 480 - 25 = 455. Second: the pivot
    // is at (10, 960 - 20 = 940) and the box hangs 50 below it, so y is 890. Third: the width is
    // 540 - 40 = 500, centred on 270, so x is 20.
    const Case cases[] = {
        // Centred fixed-size box.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455, 100, 50}},
        // Top-left corner, pivot at its own top-left.
        {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 890, 100, 50}},
        // Stretched horizontally with insets of 20, 80 high at the bottom.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 80}, {20, 0, 500, 80}},
    };
    for (const auto& c : cases) {
        Object* o = Object::Create("Box", canvas);
        auto& t = o->Transform();
        t.SetAnchors(c.anchorMin, c.anchorMax);
        t.SetPivot(c.pivot);
        t.SetAnchoredPosition(c.anchored);
        t.SetSizeDelta(c.size);
        const Rect r = t.WorldRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    }
}

TEST_F(RectTransformTest, ScaleAndRotationComposeDownTheTree) {
    Object* parent = Object::Create("Parent", canvas);
    parent->Transform().SetSizeDelta({100, 100});
    parent->Transform().SetLocalScale(2.0f);
    Object* child = Object::Create("Child", parent);
    child->Transform().SetAnchoredPosition({10, 0});
    EXPECT_NEAR(child->Transform().WorldPosition().x, 270 + 20, 1e-3);
    // The parent's scale has made the child's offset (20, 0); a quarter turn makes it (0, 20), so
    // x returns to 270 and y becomes 500.
    parent->Transform().SetLocalRotation(90);  // counter-clockwise
    EXPECT_NEAR(child->Transform().WorldPosition().x, 270, 1e-3);
    EXPECT_NEAR(child->Transform().WorldPosition().y, 480 + 20, 1e-3);
    // The setter has to undo the parent's rotation and scale to find the local value that lands on
    // this point.
    child->Transform().SetWorldPosition({100, 100});
    EXPECT_NEAR(child->Transform().WorldPosition().x, 100, 1e-3);
    EXPECT_NEAR(child->Transform().WorldPosition().y, 100, 1e-3);
}

TEST_F(RectTransformTest, LocalPositionIsRelativeToTheParentPivot) {
    Object* o = Object::Create("O", canvas);
    o->Transform().SetAnchors({0, 0}, {0, 0});
    o->Transform().SetAnchoredPosition({5, 5});
    // Anchor at the canvas's bottom-left, whose pivot is its centre.
    EXPECT_NEAR(o->Transform().LocalPosition().x, -270 + 5, 1e-3);
    // Local zero is the parent's pivot at (270, 480). The anchor stays at the bottom-left corner,
    // so the anchored position has to take up the whole distance, 270 across.
    o->Transform().SetLocalPosition({0, 0});
    EXPECT_NEAR(o->Transform().AnchoredPosition().x, 270, 1e-3);
    EXPECT_NEAR(o->Transform().WorldPosition().y, 480, 1e-3);
}

}  // namespace
}  // namespace engine

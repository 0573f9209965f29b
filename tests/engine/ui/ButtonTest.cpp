/*
 * Drives a button with pointer events and checks the tint its image takes in each state and which
 * taps count as clicks. The fixture puts a stretched group between the canvas and the button, so a
 * test can switch off input from above it. Events go through the runtime's queue and are handled
 * when a frame is stepped, so the checks on pointer state and clicks come after a step.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        Scene* scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        Object* canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        group = Object::Create("Group", canvas);
        group->Transform().StretchToParent();
        Object* o = Object::Create("Button", group);
        o->Transform().SetAnchors({0, 0}, {0, 0});
        o->Transform().SetPivot({0, 0});
        // With anchors, pivot and position at 0, the button spans 0 to 100 on both axes: {50, 50}
        // is inside it, {300, 300} outside.
        o->Transform().SetSizeDelta({100, 100});
        o->Transform().SetAnchoredPosition({0, 0});
        image = o->AddComponent<Image>();
        button = o->AddComponent<Button>();
        // The listener holds the fixture's pointer, so TearDown resets the runtime while the
        // fixture still exists.
        button->OnClick().AddListener([this] { ++clicks; });
    }
    void TearDown() override { Runtime::Reset(); }
    void Send(InputEventType type, Vec2 p) {
        Runtime::Instance().Events().Enqueue({type, p});
        Runtime::Instance().Step(1.0f / 60);
    }
    Object* group = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, TheTargetIsTintedByStateWithoutTouchingItsOwnColour) {
    image->SetColor(Color(0.2f, 0.4f, 0.6f));
    const auto& colors = button->Colors();
    Send(InputEventType::PointerMove, {50, 50});
    EXPECT_EQ(image->Tint(), colors.highlighted);
    Send(InputEventType::PointerDown, {50, 50});
    EXPECT_EQ(image->Tint(), colors.pressed);
    EXPECT_TRUE(button->IsPressed());
    // Sliding off while held separates the two flags: the pointer still counts as down, but the
    // button no longer counts as pressed.
    Send(InputEventType::PointerMove, {300, 300});
    EXPECT_TRUE(button->IsPointerDown());
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->Tint(), colors.normal);
    Send(InputEventType::PointerUp, {300, 300});
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(false);
    // No frame is stepped here: the disabled tint must be in place as soon as SetInteractable
    // returns.
    EXPECT_EQ(image->Tint(), colors.disabled);
    EXPECT_EQ(image->GetColor(), Color(0.2f, 0.4f, 0.6f));
}

TEST_F(ButtonTest, OnlyAnInteractableButtonClicks) {
    struct Case {
        bool interactable;
        bool groupInteractable;
        int clicks;
    };
    auto* canvasGroup = group->AddComponent<CanvasGroup>();
    // Each failing row turns off just one of the two switches, so a button that ignored either
    // would count a click.
    for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        clicks = 0;
        button->SetInteractable(c.interactable);
        canvasGroup->SetInteractable(c.groupInteractable);
        Send(InputEventType::PointerDown, {50, 50});
        Send(InputEventType::PointerUp, {50, 50});
        EXPECT_EQ(clicks, c.clicks);
    }
}

}  // namespace
}  // namespace engine

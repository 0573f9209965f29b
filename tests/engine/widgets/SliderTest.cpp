/*
 * Checks how a slider turns set values and pointer positions into a clamped, optionally rounded
 * value, and how its fill and handle follow. MakeSlider builds one of known size, so a pointer's x
 * converts directly into an expected value. Reported changes collect in a vector, which shows that
 * silent setters and unchanged values add nothing.
 */
#include "engine/widgets/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WidgetSceneTest.h"

namespace engine::testing {
namespace {

class SliderTest : public WidgetSceneTest {
protected:
    // A slider 400 wide at (70, 400), with a fill and a handle.
    Slider* MakeSlider(float min, float max, bool whole) {
        Object* o = Box(canvas, "Slider", {70, 400, 400, 40});
        slider = o->AddComponent<Slider>();
        fill = Object::Create("Fill", o);
        // The fill starts with no width and full height; the slider then moves the x of its
        // maximum anchor to the normalized value.
        fill->Transform().SetAnchors({0, 0}, {0, 1});
        handle = Object::Create("Handle", o);
        handle->Transform().SetSizeDelta({30, 40});
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->SetRange(min, max);
        slider->SetWholeNumbers(whole);
        // Attached last, so nothing done during the setup can end up in `values`.
        slider->OnValueChanged = [this](float v) { values.push_back(v); };
        return slider;
    }

    Slider* slider = nullptr;
    Object* fill = nullptr;
    Object* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, SettingTheValueClampsRoundsAndReportsOnlyChanges) {
    MakeSlider(0, 10, true);
    // Halves round to the even neighbour, so 4.5 gives 4 and 5.5 gives 6. NaN lands on the
    // minimum.
    const struct {
        float set;
        float value;
    } cases[] = {{3.4f, 3}, {3.6f, 4}, {4.5f, 4}, {5.5f, 6}, {-3, 0}, {12, 10}, {NAN, 0}};
    for (const auto& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.set;
    }
    // Seven sets give six events, because 4.5 rounds to the 4 already there.
    EXPECT_EQ(values, (std::vector<float>{3, 4, 6, 0, 10, 0}));
    slider->SetValue(0);  // unchanged: no event
    slider->SetValueWithoutNotify(7);
    EXPECT_FLOAT_EQ(slider->Value(), 7);
    EXPECT_EQ(values.size(), 6u);
    EXPECT_FLOAT_EQ(fill->Transform().AnchorMax().x, 0.7f);
    EXPECT_FLOAT_EQ(handle->Transform().AnchorMin().x, 0.7f);
}

TEST_F(SliderTest, ASliderSpanningNothingStandsAtItsStart) {
    MakeSlider(1, 1, true);
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    // A span of zero would make the fraction 0/0, so it is defined as 0.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0);
    EXPECT_FLOAT_EQ(fill->Transform().AnchorMax().x, 0);
    // A maximum below the minimum collapses onto it; the range clamps silently.
    slider->SetRange(0, 100);
    slider->SetValueWithoutNotify(80);
    slider->SetRange(0, 50);
    EXPECT_FLOAT_EQ(slider->Value(), 50);
    slider->SetRange(10, 5);
    EXPECT_FLOAT_EQ(slider->MaxValue(), 10);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, PressingAndDraggingMoveTheValueUnderTheFinger) {
    MakeSlider(0, 100, false);
    // (170 - 70) / 400 is 0.25, which is 25 on a range of 100.
    Pointer(InputEventType::PointerDown, {170, 420});  // a quarter in
    EXPECT_FLOAT_EQ(slider->Value(), 25);
    Pointer(InputEventType::PointerMove, {172, 420});  // no drag threshold
    EXPECT_FLOAT_EQ(slider->Value(), 25.5f);
    // The drag keeps following the pointer outside the slider's box, with the value clamped to the
    // maximum.
    Pointer(InputEventType::PointerMove, {900, 300});  // far past the end
    EXPECT_FLOAT_EQ(slider->Value(), 100);
    Pointer(InputEventType::PointerUp, {900, 300});
    Pointer(InputEventType::PointerMove, {170, 420});  // released: no more change
    EXPECT_FLOAT_EQ(slider->Value(), 100);
    EXPECT_EQ(values, (std::vector<float>{25, 25.5f, 100}));

    slider->SetInteractable(false);
    Pointer(InputEventType::PointerDown, {170, 420});
    Pointer(InputEventType::PointerUp, {170, 420});
    EXPECT_FLOAT_EQ(slider->Value(), 100);
}

TEST_F(SliderTest, APointerUpReachesADerivedSlider) {
    class UpCounting : public Slider {
    public:
        int ups = 0;
        void OnPointerUp(PointerEventData& e) override {
            // An override has to call the base, so that the slider still handles the release.
            Slider::OnPointerUp(e);
            ++ups;
        }
    };
    Object* o = Box(canvas, "Slider", {70, 400, 400, 40});
    auto* counting = o->AddComponent<UpCounting>();
    Pointer(InputEventType::PointerDown, {170, 420});
    Pointer(InputEventType::PointerMove, {250, 420});
    Pointer(InputEventType::PointerUp, {250, 420});
    EXPECT_EQ(counting->ups, 1);
    // This slider keeps its default range of 0 to 1, and (250 - 70) / 400 is 0.45.
    EXPECT_FLOAT_EQ(counting->Value(), 0.45f);
}

}  // namespace
}  // namespace engine::testing

/*
 * Checks a dropdown that opens a scrolling list on the chosen row and closes when the area behind
 * it is pressed. The static calculations for the scroll factor and the row window are tested with
 * plain numbers. The fixture then wires a real underlay, list and row template together and
 * records which rows the filler is asked for. Very long lists are shown through a window of rows,
 * so the list's own indexes have to be added to the window's start to get a row of the whole list.
 */
#include "ui/widgets/EnhancedDropdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../list/UiListTestSupport.h"
#include "engine/list/Scrollbar.h"
#include "engine/ui/Image.h"

namespace quorbit::testing {
namespace {

// The factor is the chosen row's centre less half the view, divided by the length that can be
// scrolled, and kept between 0 and 1. For row 3 of ten rows 100 high in a view of 400, the centre
// is 350 and the factor (350 - 200) / (1000 - 400) = 0.25. Row 0 would give a negative factor and
// row 9 one above 1. With 10 added at both ends, row 2 gives (260 - 200) / (1020 - 400).
TEST(EnhancedDropdownFactorTest, TheChosenRowIsCentredWhenTheListIsLongEnough) {
    const struct {
        float t, b, h;
        int n;
        float v;
        int selected;
        float factor;
    } cases[] = {
        {0, 0, 100, 10, 400, 3, 0.25f}, {0, 0, 100, 10, 400, 0, 0},
        {0, 0, 100, 10, 400, 9, 1},     {0, 0, 100, 4, 400, 2, 0},
        {0, 0, 100, 2, 400, 1, 0},      {10, 10, 100, 10, 400, 2, 60.0f / 620},
        {0, 0, 100, 0, 400, 0, 0},      {0, 0, 100, 10, 400, -1, 0},
    };
    for (const auto& c : cases) {
        const float f = EnhancedDropdown::ScrollFactor(c.t, c.b, c.h, c.n, c.v, c.selected);
        // Four rows of 100 exactly fill the view, which leaves nothing to scroll. Dividing by that
        // zero would not give a finite number.
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_NEAR(f, c.factor, 1e-6f) << c.n << " rows, row " << c.selected;
    }
}

class EnhancedDropdownTest : public UiListTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, as the underlay is created under its canvas.
        UiListTest::SetUp();
        engine::Object* underlayObject = engine::Object::Create("Underlay", canvas);
        underlayObject->Transform().StretchToParent();
        underlayObject->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.3f});
        underlay = underlayObject->AddComponent<VnButton>();
        list = MakeList(engine::ScrollDirection::Vertical, {100, 300, 340, 400});
        engine::ScrollerCellTemplate row("row", {340, 100}, [](engine::Object& parent) {
            engine::Object* o = engine::Object::Create("Row", &parent);
            o->AddComponent<engine::Image>();
            return o->AddComponent<engine::ScrollerCell>();
        });
        dropdown = list->GetObject().AddComponent<EnhancedDropdown>(*underlay, *list, row);
        // Records the index handed to the filler, so the tests can tell which rows were filled and
        // in what order.
        dropdown->Init(10, [this](engine::ScrollerCell&, engine::Scroller&, std::int32_t data,
                                  std::int32_t) { filled.push_back(data); });
    }
    VnButton* underlay = nullptr;
    engine::Scroller* list = nullptr;
    EnhancedDropdown* dropdown = nullptr;
    std::vector<std::int32_t> filled;
};

TEST_F(EnhancedDropdownTest, ItStartsClosedOpensOnTheChosenRowAndTheUnderlayClosesIt) {
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_FALSE(underlay->GetObject().ActiveSelf());
    dropdown->ShowDropdown(5);
    EXPECT_TRUE(dropdown->IsShown());
    EXPECT_TRUE(underlay->GetObject().ActiveSelf());
    // Row 5's centre (550) stands in the middle of the 400 high view.
    EXPECT_FLOAT_EQ(list->ScrollPosition() + 200, 550);
    EXPECT_NE(std::find(filled.begin(), filled.end(), 5), filled.end());
    // Left of the list, which starts at x 100, so the underlay takes the press. The down and the
    // up together make the click.
    Pointer(engine::InputEventType::PointerDown, {20, 900});
    Pointer(engine::InputEventType::PointerUp, {20, 900});
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_FALSE(underlay->GetObject().ActiveSelf());
}

TEST_F(EnhancedDropdownTest, AShortListOpensAtTheTopAndTheBarIsDrawnAboveTheRows) {
    engine::Object* barObject = engine::Object::Create("Bar", &list->GetObject());
    auto* bar = barObject->AddComponent<engine::Scrollbar>();
    list->GetScrollRect().SetVerticalScrollbar(bar);
    // Puts the bar behind the rows on purpose, so that the last check proves the dropdown moved it
    // to the end, where it is drawn over them.
    barObject->SetAsFirstSibling();
    // Init may be called again with another row count. Three rows of 100 are shorter than the view
    // of 400, so even the last row opens at position 0.
    dropdown->Init(3, {});
    dropdown->ShowDropdown(2);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(barObject->SiblingIndex(), static_cast<int>(list->GetObject().ChildCount()) - 1);
}

TEST(EnhancedDropdownWindowTest, TheWindowCentresTheChosenRowInsideTheList) {
    const std::int32_t n = EnhancedDropdown::MaxWindowRows;
    // A list no longer than its window starts at 0, and so does one with no chosen row (-1).
    // Otherwise the start is the chosen row less half a window, held back near the end so that the
    // window stays full.
    EXPECT_EQ(EnhancedDropdown::WindowStartFor(10, 10, 5), 0);
    EXPECT_EQ(EnhancedDropdown::WindowStartFor(200000000, n, -1), 0);
    EXPECT_EQ(EnhancedDropdown::WindowStartFor(200000000, n, 100000000), 100000000 - n / 2);
    EXPECT_EQ(EnhancedDropdown::WindowStartFor(200000000, n, 199999999), 200000000 - n);
    // The largest 32-bit row count must still give an exact start, so no step of the calculation
    // may overflow.
    EXPECT_EQ(EnhancedDropdown::WindowStartFor(2147483647, n, 2147483646), 2147483647 - n);
}

// Two hundred million rows, as the resume list of the best infinite-trial score has: the
// list view holds a window, the filler gets whole-list indexes, and scrolling to the
// window's end moves the window on without losing the rows on screen.
TEST_F(EnhancedDropdownTest, AListOfTwoHundredMillionRowsOpensOnTheChosenRowAndScrollsOn) {
    constexpr std::int32_t kRows = 200000000;
    dropdown->Init(kRows, [this](engine::ScrollerCell&, engine::Scroller&, std::int32_t data,
                                 std::int32_t) { filled.push_back(data); });
    dropdown->ShowDropdown(kRows - 1);
    EXPECT_EQ(list->NumberOfCells(), EnhancedDropdown::MaxWindowRows);
    EXPECT_EQ(dropdown->WindowStart(), kRows - EnhancedDropdown::MaxWindowRows);
    ASSERT_FALSE(filled.empty());
    // Rows are filled from top to bottom, so the most recent entry is the lowest row in view.
    EXPECT_EQ(filled.back(), kRows - 1) << "the last row is in view";

    filled.clear();
    dropdown->ShowDropdown(123456789);
    EXPECT_NE(std::find(filled.begin(), filled.end(), 123456789), filled.end());
    const std::int32_t start = dropdown->WindowStart();
    list->SetScrollPositionImmediately(list->ScrollSize());  // to the window's end
    // Has to be worked out before the next frame, while the old start still matches the list's
    // indexes. Afterwards both have changed, and their sum must be the same row.
    const std::int32_t lastInView = start + list->EndDataIndex();
    Frames(1);
    EXPECT_GT(dropdown->WindowStart(), start) << "the window moved on";
    EXPECT_EQ(dropdown->WindowStart() + list->EndDataIndex(), lastInView)
        << "the same rows stay on screen";
}

}  // namespace
}  // namespace quorbit::testing

/*
 * Checks a drop-down's value, caption and events, and the list it opens: where it appears, how it
 * scrolls and how taps close it. The fixture records each announced value, so a test can tell a
 * silent change from a reported one. World y grows upwards here, so a list below the box has
 * smaller y values.
 */
#include "engine/widgets/Dropdown.h"

#include <gtest/gtest.h>

#include <vector>

#include "WidgetSceneTest.h"
#include "engine/list/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

class DropdownTest : public WidgetSceneTest {
protected:
    void SetUp() override {
        // Has to come first: the box below is placed on the canvas that the base fixture provides.
        WidgetSceneTest::SetUp();
        Object* o = Box(canvas, "Dropdown", {100, 700, 300, 60});
        dropdown = o->AddComponent<Dropdown>();
        Object* captionObject = Object::Create("Caption", o);
        caption = captionObject->AddComponent<Text>();
        dropdown->SetCaption(caption);
        dropdown->OnValueChanged = [this](int v) { values.push_back(v); };
    }
    std::vector<std::string> Options(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back("option " + std::to_string(i));
        return out;
    }
    // Reads the row's rectangle from the list's items, so the list must be open; at() throws if
    // there is no such row.
    Vec2 ItemCentre(int index) {
        return dropdown->Items()
            .at(static_cast<std::size_t>(index))
            ->Transform()
            .WorldRect()
            .Center();
    }

    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, TheValueIsClampedToTheOptionsAndShownInTheCaption) {
    dropdown->SetOptions(Options(3));
    EXPECT_EQ(caption->GetText(), "option 0");
    dropdown->SetValue(2);
    dropdown->SetValue(9);  // clamps to 2: no change, no event
    // Clamps to 0, which is a real change from 2 and is reported. The silent set that follows
    // alters the caption but adds nothing to the recorded values.
    dropdown->SetValue(-4);
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(values, (std::vector<int>{2, 0}));
    EXPECT_EQ(caption->GetText(), "option 1");
    // With no options left, the value falls back to 0 and the caption is emptied instead of
    // keeping the old text.
    dropdown->SetOptions({});
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(caption->GetText(), "");
}

TEST_F(DropdownTest, ATapOnAnOptionChoosesItAndATapElsewhereOnlyCloses) {
    dropdown->SetOptions(Options(4));
    // The middle of the box, which spans x 100 to 400 and y 700 to 760.
    Tap({250, 730});
    ASSERT_TRUE(dropdown->IsExpanded());
    ASSERT_EQ(dropdown->Items().size(), 4u);
    // The list opens below the drop-down, as wide as it.
    const Rect list = dropdown->ListObject()->Transform().WorldRect();
    EXPECT_FLOAT_EQ(list.YMax(), 700);
    EXPECT_FLOAT_EQ(list.width, 300);
    Tap(ItemCentre(2));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(values, (std::vector<int>{2}));

    Tap({250, 730});
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap({500, 100});  // outside the list
    EXPECT_FALSE(dropdown->IsExpanded());
    // Still the one event from the first choice: closing without choosing reports nothing.
    EXPECT_EQ(values.size(), 1u);
    // Gives the closed list and its blocker a frame to leave the canvas before they are looked up.
    Frames(1);
    EXPECT_EQ(canvas->Find("Dropdown List"), nullptr);
    EXPECT_EQ(canvas->Find("Dropdown Blocker"), nullptr);
}

TEST_F(DropdownTest, ALongListScrollsAndStartsAtTheTopWithABarAboveTheRows) {
    dropdown->SetOptions(Options(30));
    Object* created = nullptr;
    // Set before Show, which has to call it with the same object that ListObject returns.
    dropdown->OnListCreated = [&](Object& list) { created = &list; };
    dropdown->Show();
    ASSERT_EQ(created, dropdown->ListObject());
    auto* scroll = created->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);  // 1 is the top here
    // Thirty rows need more than the maximum height, so the list is capped and the remainder
    // scrolls.
    EXPECT_FLOAT_EQ(created->Transform().GetRect().height, dropdown->GetLook().maxListHeight);
    Object* bar = created->Find("Scrollbar");
    ASSERT_NE(bar, nullptr);
    // Later siblings lie on top, so the bar has to be the last child to stay above the rows.
    EXPECT_EQ(bar->SiblingIndex(), static_cast<int>(created->ChildCount()) - 1);
    // At 0, the bottom, the content has moved up by exactly the part that doesn't fit: the height
    // of all rows less the visible height.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(scroll->Content()->Transform().AnchoredPosition().y,
                    30 * dropdown->GetLook().itemHeight - dropdown->GetLook().maxListHeight);
}

TEST_F(DropdownTest, AListThatDoesNotFitBelowOpensAbove) {
    // The box spans y 50 to 110, which leaves only 50 units beneath it, too little for three rows.
    Object* low = Box(canvas, "Low", {100, 50, 300, 60});
    auto* lowDropdown = low->AddComponent<Dropdown>();
    lowDropdown->SetOptions(Options(3));
    lowDropdown->Show();
    const Rect list = lowDropdown->ListObject()->Transform().WorldRect();
    // The list's lower edge rests on the box's top, 50 + 60 = 110, and with only three rows its
    // height isn't capped.
    EXPECT_FLOAT_EQ(list.y, 110);
    EXPECT_FLOAT_EQ(list.height, 3 * lowDropdown->GetLook().itemHeight);
}

}  // namespace
}  // namespace engine::testing

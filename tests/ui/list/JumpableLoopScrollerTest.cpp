/*
 * Checks a pager that shows one page at a time from an endlessly looping list. The fixture builds
 * a list as wide as a page and attaches the pager to it, then records which page is reported and
 * which cells are filled. Jumps and swipes run over simulated frames, after which the tests
 * compare the displayed index with the scroll position folded into a single lap.
 */
#include "ui/list/JumpableLoopScroller.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiListTestSupport.h"

namespace quorbit::testing {
namespace {

class JumpableLoopScrollerTest : public UiListTest {
protected:
    // A page is 540 wide, exactly the list's width, so a page at rest fills the view and page n
    // starts at n x 540 within its lap.
    JumpableLoopScroller* MakePager(std::int32_t pages, std::int32_t start) {
        list = MakeList(engine::ScrollDirection::Horizontal, {0, 200, 540, 400});
        engine::ScrollerCellTemplate page("page", {540, 400}, [](engine::Object& parent) {
            return engine::Object::Create("Page", &parent)->AddComponent<engine::ScrollerCell>();
        });
        pager = list->GetObject().AddComponent<JumpableLoopScroller>(*list, page);
        pager->Init(
            start, pages, [this](std::int32_t shown) { reported.push_back(shown); },
            [this](engine::ScrollerCell&, engine::Scroller&, std::int32_t data, std::int32_t) {
                filled.push_back(data);
            });
        return pager;
    }
    std::int32_t Shown() const { return pager->DisplayedDataIndex(); }
    // Splits the way into six equal moves, so the list sees a steady drag and still has speed when
    // the finger lifts.
    void Swipe(float fromX, float toX) {
        Pointer(engine::InputEventType::PointerDown, {fromX, 400});
        for (int i = 1; i <= 6; ++i) {
            Pointer(engine::InputEventType::PointerMove, {fromX + (toX - fromX) * i / 6.0f, 400});
        }
        Pointer(engine::InputEventType::PointerUp, {toX, 400});
    }
    // The position along the loop, relative to page 0 of the middle lap.
    float PositionInLap() const {
        // Three pages make a lap of 1620, so an offset of -540 folds to 1080, the start of page 2.
        // Call this only with at least one page, since the loops below cannot end on a lap of 0.
        const float lap = 540.0f * static_cast<float>(list->NumberOfCells());
        float p = list->ScrollPosition() - list->GetScrollPositionForDataIndex(0);
        while (p < 0)
            p += lap;
        while (p >= lap)
            p -= lap;
        return p;
    }

    engine::Scroller* list = nullptr;
    JumpableLoopScroller* pager = nullptr;
    std::vector<std::int32_t> reported;
    std::vector<std::int32_t> filled;
};

TEST_F(JumpableLoopScrollerTest, StartsOnTheDefaultPageAndReportsItEveryFrame) {
    MakePager(3, 1);
    EXPECT_EQ(Shown(), 1);
    EXPECT_FLOAT_EQ(PositionInLap(), 540);
    Frames(5);
    // Exactly five entries for five frames: Init itself reports nothing, and an unchanged page is
    // reported again in each frame.
    EXPECT_EQ(reported, (std::vector<std::int32_t>(5, 1)));
    EXPECT_FALSE(filled.empty());
}

TEST_F(JumpableLoopScrollerTest, NextAndPrevGoRoundTheLoopAndAreIgnoredMidJump) {
    MakePager(3, 2);
    pager->ShowNextIndex();  // the last page goes on to page 0
    Frames(3);
    // If this call counted, the pager would end on page 1 instead of 0.
    pager->ShowNextIndex();  // mid-jump: ignored
    Frames(30);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FLOAT_EQ(PositionInLap(), 0);
    EXPECT_FALSE(list->IsJumping());

    // Prev on page 0 goes backwards to the last page: the position falls, never rises.
    float last = list->ScrollPosition();
    bool rose = false;
    pager->ShowPrevIndex();
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        const float now = list->ScrollPosition();
        const float step = now - last;
        // Going backwards, the position falls, but folding back into the loop lifts it by about a
        // lap, here 1620. Only a rise smaller than one page is real forward movement.
        if (step > 0 && step < 540)
            rose = true;  // a lap wrap is no movement
        last = now;
    }
    EXPECT_FALSE(rose);
    EXPECT_EQ(Shown(), 2);
    EXPECT_FLOAT_EQ(PositionInLap(), 1080);
    // Speed left over after the jump would carry the list off the page it has just reached.
    EXPECT_EQ(list->GetScrollRect().Velocity(), (engine::Vec2{0, 0}));
}

TEST_F(JumpableLoopScrollerTest, ADragAlwaysComesToRestOnAWholePage) {
    MakePager(3, 0);
    const struct {
        float from, to;
        std::int32_t page;
    } swipes[] = {
        {400, 300, 1},  // leftwards: on to the next page
        {200, 300, 0},  // rightwards: back to the page leaving on the left
        {200, 300, 2},  // rightwards on page 0: the last page
        {100, 380, 1},  // rightwards far, from page 2 to page 1
    };
    // The swipes are chained, each starting on the page the last one reached: 0, 1, 0, 2, 1. The
    // first moves only 100, less than half a page, and still turns it, so the direction of the
    // swipe decides and not the nearest page.
    for (const auto& s : swipes) {
        Swipe(s.from, s.to);
        Frames(40);
        EXPECT_EQ(Shown(), s.page) << s.from << " -> " << s.to;
        EXPECT_NEAR(PositionInLap(), 540.0f * static_cast<float>(s.page), 0.01f);
    }
    // Held still before letting go: the nearest page.
    Pointer(engine::InputEventType::PointerDown, {300, 400});
    for (int i = 1; i <= 4; ++i)
        Pointer(engine::InputEventType::PointerMove, {300 - 50.0f * i, 400});
    // Holding still lets the drag's speed die away. From page 1 the finger has moved 200 to the
    // left, less than half of 540, so the nearest page is still 1.
    Frames(5);
    Pointer(engine::InputEventType::PointerUp, {100, 400});
    Frames(40);
    EXPECT_EQ(Shown(), 1);
    EXPECT_NEAR(PositionInLap(), 540, 0.01f);
}

TEST_F(JumpableLoopScrollerTest, OnePageStaysOnItself) {
    MakePager(1, 0);
    // With a single page, next and previous both lead back to page 0, one lap of 540 away.
    pager->ShowNextIndex();
    Frames(30);
    pager->ShowPrevIndex();
    Frames(30);
    Swipe(400, 200);
    Frames(40);
    EXPECT_EQ(Shown(), 0);
    EXPECT_NEAR(PositionInLap(), 0, 0.01f);
    for (std::int32_t r : reported)
        EXPECT_EQ(r, 0);
}

TEST_F(JumpableLoopScrollerTest, APagerWithoutPagesReportsNothingAndIgnoresEverything) {
    MakePager(0, 0);
    pager->ShowNextIndex();
    pager->ShowPrevIndex();
    Swipe(400, 200);
    Frames(30);
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(filled.empty());
    // -1 stands for no page, as 0 would be a valid index.
    EXPECT_EQ(Shown(), -1);
}

}  // namespace
}  // namespace quorbit::testing

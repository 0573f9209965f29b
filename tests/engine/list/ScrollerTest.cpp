/*
 * Tests the recycling list from its data source to the cells on screen. A typical test sets up the
 * source and layout options, calls Reload to have them measured, then moves by position, jump,
 * velocity or drag and checks the position and the active cells. The tests cover reuse of cells,
 * clamping, padding and spacing, looping, timed jumps, empty and faulty sources, and scrolling
 * without allocation. Expected positions follow from simple sums of cell lengths minus the length
 * of the view.
 */
#include "engine/list/Scroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "AllocationCounter.h"
#include "ListTestSupport.h"
#include "engine/core/Exception.h"

namespace engine::testing {
namespace {

class ScrollerTest : public ListSceneTest {
protected:
    // 540 x 960, the whole screen.
    Scroller* FullScreenList(FixedSource& source,
                             ScrollDirection direction = ScrollDirection::Vertical) {
        Scroller* list = MakeList(direction, {0, 0, 540, 960});
        // Not reloaded here, so that a test can still set padding, spacing or looping before the
        // first layout.
        list->SetDataSource(&source);
        return list;
    }
};

TEST_F(ScrollerTest, ALongListMakesOnlyTheCellsInViewAndNeverShowsAStaleCell) {
    FixedSource source(10000, 100);
    Scroller* list = FullScreenList(source);
    list->Reload(0);
    const int visible = static_cast<int>(list->ActiveCells().size());
    EXPECT_EQ(visible, 10);  // 960 / 100, the last one cut
    EXPECT_FLOAT_EQ(list->ScrollSize(), 10000 * 100 - 960);

    // End to end at 3,000 units per second.
    for (float p = 0; p <= list->ScrollSize(); p += 50) {
        list->SetScrollPosition(p);
        Frames(1);
        ExpectNoStaleCell(*list);
        // A view that starts inside a cell can touch one more: at position 50 it spans 50 to 1010,
        // which is cells 0 to 10, eleven in all.
        ASSERT_LE(static_cast<int>(list->ActiveCells().size()), visible + 1);
    }
    // Almost 20,000 positions were shown, so a limit of 12 built cells holds only if cells that
    // leave the view are used again.
    EXPECT_LE(source.created, visible + 2);
    EXPECT_EQ(list->EndDataIndex(), 9999);
    // And back, with jumps of several views at once.
    for (float p = list->ScrollSize(); p >= 0; p -= 2500) {
        // 2500 is more than two views, so no cell stays in view from one jump to the next. No
        // frame is stepped, so the cells must already be right when the call returns.
        list->SetScrollPosition(p);
        ExpectNoStaleCell(*list);
    }
    EXPECT_LE(source.created, visible + 2);
}

TEST_F(ScrollerTest, ReloadShowsTheNormalizedPositionClamped) {
    FixedSource source(100, 100);
    Scroller* list = FullScreenList(source);
    const float size = 100 * 100 - 960;
    // The scrollable length is 10000 - 960 = 9040. Values outside 0 to 1 go to the nearer end, and
    // NaN goes to the start.
    const struct {
        float normalized;
        float position;
    } cases[] = {{0, 0},  {0.5f, size / 2}, {1, size},
                 {-1, 0}, {2, size},        {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        list->Reload(c.normalized);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), c.position) << c.normalized;
        ExpectNoStaleCell(*list);
    }
}

TEST_F(ScrollerTest, ReloadInPlaceKeepsThePositionAndAsksEveryCellInViewAgain) {
    FixedSource source(100, 100);
    Scroller* list = FullScreenList(source);
    list->Reload(0);
    list->SetScrollPosition(1234);
    const auto before = list->ActiveCells().size();
    // Cleared so that only the requests made by ReloadInPlace are counted; they must equal the
    // number of cells in view.
    source.asked = 0;
    list->ReloadInPlace();
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 1234);
    EXPECT_EQ(static_cast<std::size_t>(source.asked), before);
    ExpectNoStaleCell(*list);

    // Fewer entries than the old position needs: the position clamps to the new end.
    source.count = 15;
    list->ReloadInPlace();
    // 15 entries are 1500 long, so the last possible position is 540, below the 1234 held before.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 1500 - 960);
    ExpectNoStaleCell(*list);
}

TEST_F(ScrollerTest, ThePositionIsClampedAndAShortListCannotScroll) {
    FixedSource source(20, 100);
    Scroller* list = FullScreenList(source);
    list->Reload(0);
    // 20 entries of 100 in a 960 view leave 2000 - 960 = 1040 to scroll; positions beyond either
    // end land on that end.
    const struct {
        float set;
        float expected;
    } cases[] = {{-50, 0}, {0, 0}, {500, 500}, {1040, 1040}, {5000, 1040}};
    for (const auto& c : cases) {
        list->SetScrollPosition(c.set);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), c.expected) << c.set;
    }
    // Here NaN is refused with an exception, unlike in Reload, which accepts it as the start.
    EXPECT_THROW(list->SetScrollPosition(std::numeric_limits<float>::quiet_NaN()),
                 ArgumentOutOfRangeException);

    source.count = 3;
    list->Reload(1);
    // 300 units of content in a 960 view give -660. Setting a position and asking for the
    // normalized one must cope with that and answer 0.
    EXPECT_LE(list->ScrollSize(), 0);
    list->SetScrollPosition(200);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    EXPECT_FLOAT_EQ(list->NormalizedScrollPosition(), 0);
    // A drag cannot move it for good either: it springs back to the start.
    Drag({270, 500}, {270, 800}, 5);
    // One and a half seconds for the spring to settle.
    Frames(90);
    EXPECT_NEAR(list->ScrollPosition(), 0, 0.01f);
}

TEST_F(ScrollerTest, SettingThePositionAtOnceStopsInertia) {
    FixedSource source(100, 100);
    Scroller* list = FullScreenList(source);
    list->Reload(0);
    list->GetScrollRect().SetVelocity({0, 2000});
    Frames(2);
    EXPECT_GT(list->ScrollPosition(), 0);
    list->SetScrollPositionImmediately(300);
    Frames(10);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 300);

    list->GetScrollRect().SetVelocity({0, 2000});
    // Only SetScrollPositionImmediately clears the velocity; this call places the content and lets
    // it run on from there.
    list->SetScrollPosition(300);  // inertia goes on
    Frames(2);
    EXPECT_GT(list->ScrollPosition(), 300);
}

TEST_F(ScrollerTest, QueriesCountPaddingAndSpacing) {
    FixedSource source(50, 100);
    Scroller* list = FullScreenList(source);
    // The order is left, right, top, bottom: a vertical list uses the last two as its leading and
    // trailing padding, a horizontal one the first two.
    list->SetPadding({0, 0, 10, 20});
    list->SetSpacing(5);
    list->Reload(0);
    EXPECT_FLOAT_EQ(list->PaddingBefore(), 10);
    EXPECT_FLOAT_EQ(list->PaddingAfter(), 20);
    // 50 cells have only 49 gaps between them: 10 + 5000 + 245 + 20 - 960 = 4315.
    EXPECT_FLOAT_EQ(list->ScrollSize(), 10 + 50 * 100 + 49 * 5 + 20 - 960);
    for (int i : {0, 1, 7, 49})
        EXPECT_FLOAT_EQ(list->GetScrollPositionForCellViewIndex(i), 10 + i * 105.0f);
    EXPECT_FLOAT_EQ(list->GetScrollPositionForDataIndex(7), 10 + 7 * 105.0f);
    // Cell 0 covers 10 to 110, and the gap up to 115 still counts as part of it, so 114.9 gives 0
    // and 115 gives 1. Positions before the first or past the last cell give that cell.
    const struct {
        float position;
        int cell;
    } cases[] = {{-500, 0}, {0, 0}, {10, 0}, {114.9f, 0}, {115, 1}, {10 + 49 * 105.0f, 49},
                 {1e9f, 49}};
    for (const auto& c : cases)
        EXPECT_EQ(list->GetCellViewIndexAtPosition(c.position), c.cell) << c.position;

    list->SetScrollPosition(1000);  // cells 9 (955..1055) to 18 (1900..2000)
    EXPECT_EQ(list->StartDataIndex(), 9);
    EXPECT_EQ(list->EndDataIndex(), 18);
    EXPECT_EQ(list->StartCellViewIndex(), 9);
    ASSERT_NE(list->GetCellViewAtDataIndex(12), nullptr);
    EXPECT_EQ(list->GetCellViewAtDataIndex(12)->DataIndex(), 12);
    // Entry 30 exists but is out of view, so no cell stands for it and the answer is null.
    EXPECT_EQ(list->GetCellViewAtDataIndex(30), nullptr);
    ExpectNoStaleCell(*list);
}

TEST_F(ScrollerTest, AHorizontalListGrowsRightwardsFromItsLeadingEdge) {
    FixedSource source(10, 200);
    Scroller* list = MakeList(ScrollDirection::Horizontal, {20, 100, 500, 300});
    list->SetDataSource(&source);
    list->SetPadding({15, 5, 0, 0});
    list->Reload(0);
    list->SetScrollPosition(230);
    // The content's local x is the distance from its start.
    EXPECT_FLOAT_EQ(list->Content().Transform().AnchoredPosition().x, -230);
    EXPECT_FLOAT_EQ(list->Content().Transform().WorldPosition().x, 20 - 230);
    ScrollerCell* second = list->GetCellViewAtDataIndex(1);
    ASSERT_NE(second, nullptr);
    // Leading padding 15 plus the first cell of 200 gives 215. It does not change with scrolling,
    // as it is the content that moves and not the cell within it.
    EXPECT_FLOAT_EQ(second->GetObject().Transform().LocalPosition().x, 215);
    EXPECT_FLOAT_EQ(second->GetObject().Transform().WorldPosition().x, 20 - 230 + 215);
    EXPECT_FLOAT_EQ(list->ScrollSize(), 15 + 2000 + 5 - 500);
    ExpectNoStaleCell(*list);
}

TEST_F(ScrollerTest, ALoopingListWrapsIndicesAndNeverRunsOutOfCells) {
    FixedSource source(5, 540);
    Scroller* list = MakeList(ScrollDirection::Horizontal, {0, 0, 540, 960});
    list->SetDataSource(&source);
    list->SetLoop(true);
    list->Reload(0);
    EXPECT_EQ(list->NumberOfCells(), 5);
    // The entries are laid out three times over, which leaves a spare lap on both sides of the
    // middle one.
    EXPECT_EQ(list->NumberOfCellViews(), 15);
    // Negative indices count back from the end: -1 and -6 are both entry 4. A plain % would give
    // -1 for them in C++.
    const struct {
        int index;
        int entry;
    } wraps[] = {{-1, 4}, {5, 0}, {-6, 4}, {-5, 0}, {12, 2}, {0, 0}};
    for (const auto& w : wraps)
        EXPECT_EQ(list->DataIndexOf(w.index), w.entry) << w.index;

    const float lap = 5 * 540;
    // Forwards three laps and back again, a fifth of a page per frame.
    for (int step = 0; step < 75; ++step) {
        list->SetScrollPosition(list->ScrollPosition() + 108);
        // After each move the position is brought back by whole laps into one lap's range, 1350 up
        // to 4050, far from both ends of the laid out cells.
        ASSERT_GE(list->ScrollPosition(), lap * 0.5f);
        ASSERT_LT(list->ScrollPosition(), lap * 1.5f);
        ExpectNoStaleCell(*list);
        ASSERT_FALSE(list->ActiveCells().empty());
    }
    // 150 steps of 108 are 16200 units or six laps, so the way back passes the start and goes
    // three laps further.
    for (int step = 0; step < 150; ++step) {
        list->SetScrollPosition(list->ScrollPosition() - 108);
        ASSERT_GE(list->ScrollPosition(), lap * 0.5f);
        ExpectNoStaleCell(*list);
    }
    // The view is as long as one cell, so at most two are in sight at a time and few need to be
    // built.
    EXPECT_LE(source.created, 4);
    // The shown entry follows the position around the loop.
    list->SetScrollPositionImmediately(list->GetScrollPositionForDataIndex(3));
    // Adding half a page asks for the cell in the middle of the view, where a rounding error at a
    // cell's edge cannot pick the neighbour.
    EXPECT_EQ(list->DataIndexOf(list->GetCellViewIndexAtPosition(list->ScrollPosition() + 270)), 3);
}

TEST_F(ScrollerTest, LoopJumpsGoTheAskedWayRoundAndArriveOnTheEntry) {
    FixedSource source(5, 540);
    Scroller* list = MakeList(ScrollDirection::Horizontal, {0, 0, 540, 960});
    list->SetDataSource(&source);
    list->SetLoop(true);
    // Pages are counted along the asked way round: from 0 to entry 4, Shortest is one page back
    // and Forward is four pages on. From 3 to 1 forwards passes 4 and 0, three pages. Targets
    // outside 0 to 4 wrap, so 5 means entry 0.
    const struct {
        int from;
        int to;
        LoopJumpDirection direction;
        float pages;  // signed distance travelled
    } cases[] = {
        {0, 1, LoopJumpDirection::Shortest, 1},   {0, 4, LoopJumpDirection::Shortest, -1},
        {0, -1, LoopJumpDirection::Shortest, -1}, {4, 5, LoopJumpDirection::Shortest, 1},
        {0, -1, LoopJumpDirection::Forward, 4},   {0, 1, LoopJumpDirection::Backward, -4},
        {2, 2, LoopJumpDirection::Forward, 0},    {3, 1, LoopJumpDirection::Forward, 3},
    };
    for (const auto& c : cases) {
        list->Reload(0);
        // Without a duration the jump is over when the call returns, so the start can be read on
        // the next line.
        list->JumpToDataIndex(c.from);
        const float start = list->ScrollPosition();
        float travelled = 0;
        float last = start;
        int done = 0;
        list->JumpToDataIndex(
            c.to, 0, 0, true, Ease::OutSine, 0.3f, [&] { ++done; }, c.direction);
        // 30 frames are half a second, longer than the jump of 0.3.
        for (int f = 0; f < 30; ++f) {
            Frames(1);
            float step = list->ScrollPosition() - last;
            // A wrap moves the position by a whole lap; it is no travel.
            if (step > 1350)
                step -= 2700;
            // Half a lap of 2700 separates the two cases: the longest jump here, 2160 units over
            // 0.3 seconds, moves far less than 1350 in one frame.
            if (step < -1350)
                step += 2700;
            travelled += step;
            last = list->ScrollPosition();
        }
        EXPECT_EQ(done, 1) << c.from << " -> " << c.to;
        EXPECT_NEAR(travelled, c.pages * 540, 0.5f) << c.from << " -> " << c.to;
        EXPECT_EQ(list->DataIndexOf(list->GetCellViewIndexAtPosition(list->ScrollPosition() + 270)),
                  list->DataIndexOf(c.to));
        ExpectNoStaleCell(*list);
    }
}

TEST_F(ScrollerTest, AJumpOfNoDurationArrivesAtOnceAndAnEasedOneTakesItsTime) {
    FixedSource source(100, 100);
    Scroller* list = FullScreenList(source);
    list->Reload(0);
    int done = 0;
    list->JumpToDataIndex(40, 0, 0, true, Ease::Linear, 0, [&] { ++done; });
    // With a duration of 0 the completion runs inside the call, before any frame.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(list->IsJumping());
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 4000);

    list->JumpToDataIndex(10, 0, 0, true, Ease::OutSine, 0.3f, [&] { ++done; });
    EXPECT_TRUE(list->IsJumping());
    // 0.3 seconds are 18 frames, so the jump is still under way after 17 and must end on the next
    // one.
    Frames(17);
    EXPECT_TRUE(list->IsJumping());
    EXPECT_GT(list->ScrollPosition(), 1000);
    Frames(1);
    EXPECT_FALSE(list->IsJumping());
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 1000);

    // Past the end a jump stops at the end; offsets move the target.
    list->JumpToDataIndex(99);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    list->SetSpacing(10);
    list->Reload(0);
    list->JumpToDataIndex(20, 0.5f, 0.5f, true);
    // Entry 20 starts at 20 * 110 = 2200. The view offset takes off half the view, 480, and the
    // cell offset adds half of a cell with its spacing, 55, which gives 1775.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 20 * 110 - 480 + 55);
    list->JumpToDataIndex(20, 0, 1, false);
    // The false leaves the spacing out of the cell offset, so a whole cell adds 100 and not 110.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 20 * 110 + 100);
}

TEST_F(ScrollerTest, ADragStartCancelsAJumpWithoutItsCompletion) {
    FixedSource source(100, 100);
    Scroller* list = FullScreenList(source);
    list->Reload(0);
    int done = 0;
    list->JumpToDataIndex(50, 0, 0, true, Ease::Linear, 1, [&] { ++done; });
    // The jump lasts 60 frames, so the drag begins with most of it still to come.
    Frames(10);
    ASSERT_TRUE(list->IsJumping());
    Drag({270, 400}, {270, 600}, 5, false);
    EXPECT_FALSE(list->IsJumping());
    Pointer(InputEventType::PointerUp, {270, 600});
    // Longer than the 50 or so frames the jump had left, so a jump that was only paused, or still
    // running unseen, would have called its completion by now.
    Frames(90);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(std::isfinite(list->ScrollPosition()));
}

TEST_F(ScrollerTest, AnEmptyListHasNoCellsAndAnswersEveryQuery) {
    FixedSource source(0, 100);
    Scroller* list = FullScreenList(source);
    // Looping is on because wrapping an index divides by the number of entries, which is zero
    // here.
    list->SetLoop(true);
    list->Reload(0.5f);
    EXPECT_TRUE(list->ActiveCells().empty());
    EXPECT_EQ(list->StartDataIndex(), -1);
    EXPECT_EQ(list->EndDataIndex(), -1);
    // An index by position gives 0 even without cells, while the data index queries give -1.
    EXPECT_EQ(list->GetCellViewIndexAtPosition(100), 0);
    EXPECT_EQ(list->GetCellViewAtDataIndex(0), nullptr);
    EXPECT_EQ(list->DataIndexOf(-1), -1);
    int done = 0;
    list->JumpToDataIndex(3, 0, 0, true, Ease::Linear, 0.3f, [&] { ++done; });
    // There is nothing to travel to, so the completion runs at once despite the duration; a caller
    // waiting for it is not left hanging.
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

TEST_F(ScrollerTest, ABadDataSourceIsNamedInTheError) {
    FixedSource source(-1, 100);
    Scroller* list = FullScreenList(source);
    EXPECT_THROW(list->Reload(0), InvalidOperationException);
    source.count = 3;
    // Only the middle entry is bad, so checking the first length alone would not find it.
    source.lengthOf = [](int i) {
        return i == 1 ? std::numeric_limits<float>::quiet_NaN() : 100.0f;
    };
    EXPECT_THROW(list->Reload(0), InvalidOperationException);

    class NoCells : public FixedSource {
    public:
        NoCells() : FixedSource(3, 100) {}
        ScrollerCell* GetCellView(Scroller&, int, int) override { return nullptr; }
    } none;
    list->SetDataSource(&none);
    try {
        list->Reload(0);
        FAIL() << "no error";
    } catch (const InvalidOperationException& e) {
        // The message must name the entry whose cell was missing, so that the faulty source can be
        // found.
        EXPECT_NE(std::string(e.what()).find("entry 0"), std::string::npos) << e.what();
    }
}

TEST_F(ScrollerTest, NothingIsAllocatedWhileTheListScrolls) {
    FixedSource source(10000, 100);
    Scroller* list = FullScreenList(source);
    list->Reload(0);
    // Warm up: one pass over the list makes every cell the view will ever need.
    for (float p = 0; p <= 3000; p += 50) {
        list->SetScrollPosition(p);
        Frames(1);
    }
    // Back to the start with no speed left, so the measured part goes over ground the warm-up has
    // already prepared.
    list->SetScrollPositionImmediately(0);
    Frames(2);
    AllocationCounter counter;
    auto probe = std::make_unique<int>(1);  // the counter does count
    // Without this check a counter that was not hooked up would also report nothing, and the test
    // would pass for the wrong reason.
    EXPECT_EQ(counter.Count(), 1u);
    // Freeing is not counted, so the total stays at 1 and that is what the final check expects.
    probe.reset();
    for (int f = 0; f < 120; ++f) {
        list->SetScrollPosition(list->ScrollPosition() + 50);
        Frames(1);
    }
    list->GetScrollRect().SetVelocity({0, 4000});
    Frames(120);  // inertia
    // Count() covers all threads while the counter lives, so an allocation on a worker thread
    // during these 240 frames would fail the test too.
    EXPECT_EQ(counter.Count(), 1u);
    // The loop alone ends at 120 * 50 = 6000; being further on proves that inertia did move the
    // list while allocations were counted.
    EXPECT_GT(list->ScrollPosition(), 6000);
}

}  // namespace
}  // namespace engine::testing

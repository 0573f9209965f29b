/*
 * Checks sorting a list by drag, where a copy of the grabbed cell follows the finger while copies
 * of its neighbours slide into their new places. The owner holds the entries and serves as both
 * the list's data source and the sort's delegate; it swaps entries when told and hides cells that
 * a copy covers. Tests press, begin a sort, move and release through pointer events, then run
 * frames to let the animations land. The owner's records, the copies and the static touch blocker
 * count show the outcome.
 */
#include "ui/list/SortScrollListUi.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "UiListTestSupport.h"
#include "engine/ui/Image.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::testing {
namespace {

// Keeps what the tests read back: the entry last filled in, -1 before that, and an alpha of 0
// while the cell is hidden.
class SlotCell : public engine::ScrollerCell {
public:
    int shows = -1;
    float alpha = 1;
};

// The owner: ten entries in a horizontal list of cells 100 wide.
class Owner : public engine::IScrollerDataSource, public ISortScrollListDelegate {
public:
    Owner() : entries(10) {
        std::iota(entries.begin(), entries.end(), 0);
        cellTemplate = engine::ScrollerCellTemplate("slot", {100, 200}, [](engine::Object& parent) {
            return engine::Object::Create("Slot", &parent)->AddComponent<SlotCell>();
        });
    }
    int GetNumberOfCells(engine::Scroller&) override { return static_cast<int>(entries.size()); }
    float GetCellViewSize(engine::Scroller&, int) override { return 100; }
    // Cells can be rebuilt in the middle of a sort, and a recycled one keeps its old alpha. Asking
    // the sort here keeps covered places hidden. The sort is null until Build sets it, and then
    // cells are visible.
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int index, int) override {
        auto* cell = static_cast<SlotCell*>(scroller.Dequeue(cellTemplate));
        InitCell(*cell, index, std::nullopt);
        cell->alpha = sort && !sort->IsEntityCellVisible(index) ? 0 : 1;
        return cell;
    }
    // Fills the list's own cells as well as the sort's copies. Only calls that carry animation
    // data pass a status on to the cell.
    void InitCell(engine::ScrollerCell& cell, std::int32_t index,
                  const AnimationData& data) override {
        static_cast<SlotCell&>(cell).shows = entries[static_cast<std::size_t>(index)];
        if (data)
            SetCurrentAnimationStatus(cell, *data);
    }
    void SetEntityCellVisibility(std::int32_t index, bool visible) override {
        // An index scrolled out of view has no cell, so there is nothing to change.
        if (auto* cell = static_cast<SlotCell*>(list->GetCellViewAtDataIndex(index)))
            cell->alpha = visible ? 1 : 0;
    }
    void SetCurrentAnimationStatus(engine::ScrollerCell&,
                                   const SortScrollListCellAnimationBaseData&) override {
        ++applied;
    }
    AnimationData GetCurrentAnimationStatus(engine::ScrollerCell& cell) override {
        return SortScrollListCellAnimationBaseData(static_cast<SlotCell&>(cell).shows * 0.1f, 1.0f);
    }
    // Swaps the data only and refills no cell. The place at after now belongs to the dragged
    // entry, whose copy is drawn there, so its cell is hidden.
    void SwapCell(std::int32_t before, std::int32_t after) override {
        swaps.emplace_back(before, after);
        std::swap(entries[static_cast<std::size_t>(before)],
                  entries[static_cast<std::size_t>(after)]);
        SetEntityCellVisibility(after, false);
    }
    void OnFinishSort() override {
        ++finished;
        // Taken during the callback, since the count may already be lower once the frame is over.
        // -1 means the callback never ran.
        blockerAtFinish = TouchBlockerCounter::BlockingCount();
    }
    SlotCell* CellOf(int index) const {
        return static_cast<SlotCell*>(list->GetCellViewAtDataIndex(index));
    }

    std::vector<int> entries;
    engine::ScrollerCellTemplate cellTemplate;
    engine::Scroller* list = nullptr;
    SortScrollListUi* sort = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> swaps;
    int finished = 0;
    int applied = 0;
    int blockerAtFinish = -1;
};

class SortScrollListUiTest : public UiListTest {
protected:
    // The list covers x 0..500 at y 300..500; the markers stand at x forward and backward.
    void Build(float forward = 480, float backward = 20) {
        owner.list = MakeList(engine::ScrollDirection::Horizontal, {0, 300, 500, 200});
        owner.list->SetDataSource(&owner);
        engine::Object* forwardMarker = Marker("Forward", {forward, 400});
        engine::Object* backwardMarker = Marker("Backward", {backward, 400});
        container = Marker("Following", {0, 400});
        sort = canvas->AddComponent<SortScrollListUi>(*owner.list, *forwardMarker, *backwardMarker,
                                                      owner.cellTemplate, *container);
        owner.sort = sort;
        sort->Init(owner);
        // The reload comes last because it calls GetCellView, which needs the data source and
        // consults the sort.
        owner.list->Reload(0);
    }
    // Presses on entry's cell and starts the sort there, as the owner does on pointer down.
    void Grab(int index, engine::Vec2 at) {
        Pointer(engine::InputEventType::PointerDown, at);
        if (auto* cell = owner.CellOf(index))
            cell->alpha = 0;
        sort->BeginSort(at, index);
    }
    void MoveTo(engine::Vec2 at) { Pointer(engine::InputEventType::PointerMove, at); }
    void Drop(engine::Vec2 at) { Pointer(engine::InputEventType::PointerUp, at); }
    engine::Object* Copy(const std::string& name) const { return container->Find(name); }

    Owner owner;
    SortScrollListUi* sort = nullptr;
    engine::Object* container = nullptr;
};

TEST_F(SortScrollListUiTest, EveryEntryIsVisibleUntilASortBegins) {
    Build();
    // Runs one past both ends: -1 and 10 are no entries, yet they count as visible too.
    for (int i = -1; i <= 10; ++i)
        EXPECT_TRUE(sort->IsEntityCellVisible(i)) << i;
    EXPECT_FALSE(sort->IsDragging());
    ASSERT_NE(sort->DraggingDummyCell(), nullptr);
    EXPECT_EQ(sort->DraggingDummyCell()->GetObject().Name(), "DraggingDummyCell");
    EXPECT_FALSE(sort->DraggingDummyCell()->GetObject().ActiveSelf());
    EXPECT_EQ(container->SiblingIndex(), static_cast<int>(canvas->ChildCount()) - 1);
}

TEST_F(SortScrollListUiTest, AFingerThreeCellsOnGivesThreeSwapsInOrderAndThreeSlidingCopies) {
    Build(2000, -2000);
    Grab(2, {250, 400});
    EXPECT_TRUE(sort->IsDragging());
    EXPECT_FALSE(sort->IsEntityCellVisible(2));
    EXPECT_EQ(static_cast<SlotCell*>(sort->DraggingDummyCell())->shows, 2);
    // From x 250 to 550 the finger goes from index 2 to 5 in a single move. The sort must report
    // this as three swaps of neighbours, as one swap of 2 and 5 would throw entry 5 back to place
    // 2.
    MoveTo({550, 400});
    using Swap = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(owner.swaps, (std::vector<Swap>{{2, 3}, {3, 4}, {4, 5}}));
    EXPECT_EQ(owner.entries, (std::vector<int>{0, 1, 3, 4, 5, 2, 6, 7, 8, 9}));
    ASSERT_EQ(sort->AnimatingDummyCellDataList().size(), 3u);
    // Copies are named after the place they start from; those from 3, 4 and 5 slide to 2, 3 and 4.
    for (int start : {3, 4, 5}) {
        engine::Object* copy = Copy("AnimatingDummyCell:" + std::to_string(start));
        ASSERT_NE(copy, nullptr) << start;
        EXPECT_EQ(copy->GetComponent<SlotCell>()->shows, start);  // filled before the swap
    }
    // The dragged entry's place and the places the copies head for are hidden.
    EXPECT_FALSE(sort->IsEntityCellVisible(5));
    for (int i : {2, 3, 4})
        EXPECT_FALSE(sort->IsEntityCellVisible(i)) << i;
    EXPECT_TRUE(sort->IsEntityCellVisible(6));
    // After 0.3 s each copy has landed, handed its look to the list's cell and gone.
    Frames(20);
    EXPECT_TRUE(sort->AnimatingDummyCellDataList().empty());
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(owner.CellOf(i)->alpha, 1) << i;
        EXPECT_EQ(owner.CellOf(i)->shows, owner.entries[static_cast<std::size_t>(i)]);
    }
    // The copy's record goes when it lands, while its object is looked up only after one more
    // frame.
    Frames(1);
    EXPECT_EQ(Copy("AnimatingDummyCell:3"), nullptr);
}

TEST_F(SortScrollListUiTest, ForthAndBackReusesTheSameCopy) {
    Build(2000, -2000);
    Grab(2, {250, 400});
    MoveTo({350, 400});
    ASSERT_EQ(sort->AnimatingDummyCellDataList().size(), 1u);
    engine::Object* copy = Copy("AnimatingDummyCell:3");
    ASSERT_NE(copy, nullptr);
    Frames(5);
    // Turning back over the same border swaps 3 and 2 again. The copy still on its way to 2 is
    // turned round to head for 3, so a second one for the same entry is not made.
    MoveTo({250, 400});
    using Swap = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(owner.swaps, (std::vector<Swap>{{2, 3}, {3, 2}}));
    ASSERT_EQ(sort->AnimatingDummyCellDataList().size(), 1u);
    EXPECT_EQ(sort->AnimatingDummyCellDataList()[0].AnimatingDummyCell.Get(),
              copy->GetComponent<SlotCell>());
    EXPECT_EQ(sort->AnimatingDummyCellDataList()[0].CellIndexAfterSorting, 3);
    // The handle reads as null once the object is destroyed, whereas the raw copy pointer must not
    // be used after that.
    const engine::Handle<engine::Object> alive(copy);
    // The slide takes about 18 frames. The copy started 21 frames ago and is still on its way, so
    // the turn gave it a full 0.3 s again.
    Frames(16);
    EXPECT_NEAR(copy->Transform().LocalPosition().x, 300, 20);  // nearly back at its old place
    Frames(4);
    EXPECT_FALSE(alive.Get());  // landed and gone
    EXPECT_EQ(owner.CellOf(3)->alpha, 1);
    EXPECT_EQ(owner.CellOf(3)->shows, 3);
    EXPECT_EQ(owner.entries, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(SortScrollListUiTest, TheListScrollsByAQuarterOfTheDistancePastAMarker) {
    Build(480, 20);
    Grab(2, {250, 400});
    MoveTo({470, 400});  // between the markers
    EXPECT_FLOAT_EQ(owner.list->ScrollPosition(), 0);
    MoveTo({520, 400});  // 40 past the forward one
    // The finger is at 520 and the marker at 480, so the list scrolls by 40 / 4 = 10 in this
    // frame.
    EXPECT_FLOAT_EQ(owner.list->ScrollPosition(), 10);
    // The finger need not move for this: two more frames at rest add 10 each, from 10 to 30.
    Frames(2);
    EXPECT_FLOAT_EQ(owner.list->ScrollPosition(), 30);
    MoveTo({0, 400});  // 20 past the backward one
    // 20 past the backward marker gives a step of -5, from 30 to 25.
    EXPECT_FLOAT_EQ(owner.list->ScrollPosition(), 25);
}

TEST_F(SortScrollListUiTest, AFingerFarPastTheEndNeverStepsPastTheLastEntry) {
    Build(480, 20);
    Grab(2, {250, 400});
    // The finger is 1620 past the marker, a step of 405 a frame. Ten cells of 100 in a view of 500
    // leave 500 to scroll, so the end is reached in the second frame and the position must be held
    // there.
    MoveTo({480 + 3 * 540, 400});
    Frames(30);
    EXPECT_FLOAT_EQ(owner.list->ScrollPosition(), owner.list->ScrollSize());
    ASSERT_FALSE(owner.swaps.empty());
    for (const auto& [before, after] : owner.swaps) {
        EXPECT_GE(after, 0);
        EXPECT_LE(after, 9);
    }
    EXPECT_EQ(owner.swaps.back().second, 9);
    EXPECT_EQ(owner.entries.back(), 2);
    // The dragged copy stays within the cells' margins.
    const float local = sort->DraggingDummyCell()->GetObject().Transform().LocalPosition().x;
    // The last of ten cells starts at 900, so the copy may not go beyond it, however far off the
    // finger is.
    EXPECT_LE(local, 900);
    // The same the other way: entry 2 is carried from the last place through all the others to the
    // first.
    MoveTo({-3 * 540, 400});
    Frames(30);
    EXPECT_FLOAT_EQ(owner.list->ScrollPosition(), 0);
    EXPECT_EQ(owner.entries.front(), 2);
    EXPECT_GE(sort->DraggingDummyCell()->GetObject().Transform().LocalPosition().x, 0);
}

TEST_F(SortScrollListUiTest, TheDropBlocksTouchesLandsThenFinishesAndFreesTheBlockerOnce) {
    Build(2000, -2000);
    Grab(1, {150, 400});
    // x 260 lies over index 2, so entry 1 trades places with entry 2 and has to land at index 2.
    MoveTo({260, 400});
    Drop({260, 400});
    Frames(1);  // the release is seen at the end of the frame after the finger lifts
    EXPECT_FALSE(sort->IsDragging());
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    // Letting go gives the list its own scrolling back, on the horizontal axis only.
    EXPECT_TRUE(owner.list->GetScrollRect().Horizontal());
    EXPECT_FALSE(owner.list->GetScrollRect().Vertical());
    int frames = 1;
    // The limit of 40 ends the loop if the finish never comes. The count starts at 1 for the frame
    // already run since the drop.
    while (owner.finished == 0 && frames < 40) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);  // 0.5 s
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(owner.blockerAtFinish, 1);  // still up while the owner finishes
    // Lowered at the end of the frame the drop landed in.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_FALSE(sort->DraggingDummyCell()->GetObject().ActiveSelf());
    EXPECT_EQ(owner.CellOf(2)->alpha, 1);
    EXPECT_EQ(owner.CellOf(2)->shows, 1);
    // Another 60 frames would reveal a second finish or a second reduction.
    Frames(60);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(SortScrollListUiTest, ASceneUnloadedMidDropLeavesTheBlockerAtZero) {
    Build(2000, -2000);
    Grab(1, {150, 400});
    MoveTo({260, 400});
    Drop({260, 400});
    // Three frames are well short of the drop's 0.5 s, so the scene is replaced while the blocker
    // is still up.
    Frames(3);
    ASSERT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    engine::Runtime::Instance().Scenes().Register("Other", [](engine::Scene&) {});
    engine::Runtime::Instance().Scenes().LoadImmediate("Other", engine::LoadSceneMode::Single);
    Frames(2);
    // The count is static and outlives the scene, so an unfinished drop has to lower it on the way
    // out, or touches would stay blocked in the next scene.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    // An interrupted drop does not count as a finished sort.
    EXPECT_EQ(owner.finished, 0);
}

TEST_F(SortScrollListUiTest, CellsRemadeMidSortStayHidden) {
    Build(2000, -2000);
    Grab(3, {350, 400});
    MoveTo({455, 400});  // entry 3 now at 4, its copy of 4 heading for 3
    // The reload fetches its cells through GetCellView, so their alpha now comes from
    // IsEntityCellVisible and not from earlier hide calls. Index 2 takes no part in the sort and
    // stays visible.
    owner.list->ReloadInPlace();
    EXPECT_EQ(owner.CellOf(4)->alpha, 0);
    EXPECT_EQ(owner.CellOf(3)->alpha, 0);
    EXPECT_EQ(owner.CellOf(2)->alpha, 1);
}

TEST_F(SortScrollListUiTest, ASortOnACellOffScreenIsIgnored) {
    Build();
    Pointer(engine::InputEventType::PointerDown, {250, 400});
    // Index 8 covers x 800 to 900 while the list shows 0 to 500, so it has no cell to drag. The
    // call must leave the list's scrolling on, as no release would follow to restore it.
    sort->BeginSort({250, 400}, 8);
    EXPECT_FALSE(sort->IsDragging());
    EXPECT_TRUE(owner.list->GetScrollRect().Horizontal());
}

}  // namespace
}  // namespace quorbit::testing

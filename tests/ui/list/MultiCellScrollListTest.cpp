/*
 * Checks a grid built on a one-dimensional scroller, where each scroller cell is a row, or a
 * column, holding several sub cells. The grid asks its delegate for the number of entries and
 * entries per row, then has it fill the sub cells in use and hide the spare ones. The tests set
 * those numbers first, call Init and then Reload, and compare the delegate's records and the
 * cells' world rects with the expected layout.
 */
#include "ui/list/MultiCellScrollList.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "UiListTestSupport.h"
#include "engine/core/Exception.h"
#include "ui/list/MultiCellScrollListParentCell.h"

namespace quorbit::testing {
namespace {

// Delegate that keeps the index of each sub cell it is asked to fill, show or hide, in the order
// of the calls. Tests set total and perRow before Init.
class Grid : public IMultiCellScrollListDelegate {
public:
    std::int32_t NumberOfTotalSubCells() override { return total; }
    std::int32_t NumberOfSubCellsPerParentCell() override { return perRow; }
    void UpdateSubCell(MultiCellScrollListSubCell& cell) override {
        updated.push_back(cell.SubCellIndex());
    }
    void SetSubCellVisibility(MultiCellScrollListSubCell& cell, bool isVisible) override {
        (isVisible ? shown : hidden).push_back(cell.SubCellIndex());
        cell.GetObject().SetActive(isVisible);
    }
    std::int32_t total = 0;
    std::int32_t perRow = 5;
    std::vector<std::int32_t> updated, shown, hidden;
};

class MultiCellScrollListTest : public UiListTest {
protected:
    MultiCellScrollList* MakeGrid(bool vertical = true) {
        // The list starts out horizontal, so the vertical direction found later must have been set
        // by the grid.
        engine::Scroller* list = MakeList(engine::ScrollDirection::Horizontal, {20, 100, 500, 700});
        MultiCellScrollListSubCell::Template sub{
            {100, 120}, [](engine::Object& parent) {
                return engine::Object::Create("Sub", &parent)
                    ->AddComponent<MultiCellScrollListSubCell>();
            }};
        return list->GetObject().AddComponent<MultiCellScrollList>(*list, sub, vertical);
    }
    Grid grid;
};

// 11 entries at 5 a row need 3 rows, and a negative total counts as none. INT_MAX leaves a
// remainder of 1 when divided by 7, hence the extra row. Rounding up by adding perRow - 1 first
// would overflow int here.
TEST_F(MultiCellScrollListTest, RowsAreTheCeilingOfEntriesOverEntriesPerRow) {
    const struct {
        std::int32_t total, perRow, rows;
    } cases[] = {{11, 5, 3},
                 {10, 5, 2},
                 {1, 5, 1},
                 {0, 5, 0},
                 {-7, 5, 0},
                 {INT_MAX, 7, INT_MAX / 7 + 1},
                 {INT_MAX, 1, INT_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(MultiCellScrollList::NumberOfRows(c.total, c.perRow), c.rows)
            << c.total << " / " << c.perRow;
    }
}

TEST_F(MultiCellScrollListTest, InitRefusesFewerThanOneEntryPerRow) {
    MultiCellScrollList* list = MakeGrid();
    // The row count divides by this value, so Init has to reject 0 and below before any layout is
    // done.
    for (std::int32_t perRow : {0, -1}) {
        grid.perRow = perRow;
        EXPECT_THROW(list->Init(grid), engine::ArgumentOutOfRangeException) << perRow;
    }
}

TEST_F(MultiCellScrollListTest, TheLastRowShowsItsEntriesAndHidesTheRestWithoutFillingThem) {
    MultiCellScrollList* list = MakeGrid();
    grid.total = 11;
    list->Init(grid);
    list->Scroller().Reload(0);
    EXPECT_EQ(list->Scroller().Direction(), engine::ScrollDirection::Vertical);
    EXPECT_EQ(list->Scroller().NumberOfCells(), 3);
    // Three rows have 15 places for 11 entries. An exact match means each entry is filled once
    // over Init and Reload together, and places 11 to 14 are hidden without an update, which would
    // ask for entries that do not exist.
    EXPECT_EQ(grid.updated, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(grid.hidden, (std::vector<std::int32_t>{11, 12, 13, 14}));
    // The set drops repeats: an entry may be shown more than once, but all 11 must appear.
    EXPECT_EQ(std::set<std::int32_t>(grid.shown.begin(), grid.shown.end()).size(), 11u);
    // Rows are a sub cell high; sub cells stand side by side from the left.
    auto* third =
        static_cast<MultiCellScrollListParentCell*>(list->Scroller().GetCellViewAtDataIndex(2));
    ASSERT_NE(third, nullptr);
    EXPECT_FLOAT_EQ(list->Scroller().GetScrollPositionForCellViewIndex(2), 240);
    ASSERT_EQ(third->SubCellList().size(), 5u);
    EXPECT_FLOAT_EQ(third->Size(), 500);
    for (int i = 0; i < 5; ++i) {
        const engine::Rect r =
            third->SubCellList()[static_cast<std::size_t>(i)]->GetObject().Transform().WorldRect();
        EXPECT_FLOAT_EQ(r.x, 20 + 100.0f * i);
        EXPECT_FLOAT_EQ(r.width, 100);
        // The list spans y 100 to 800 with y pointing up. Two rows of 120 lie above this one, so
        // its top is at 560.
        EXPECT_FLOAT_EQ(r.YMax(), 800 - 240);
    }
}

TEST_F(MultiCellScrollListTest, NoEntriesMakeNoRowsAndFillNothing) {
    MultiCellScrollList* list = MakeGrid();
    grid.total = 0;
    list->Init(grid);
    list->Scroller().Reload(0);
    // Not even an empty row may be made, so the delegate is never asked to fill a sub cell.
    EXPECT_EQ(list->Scroller().NumberOfCells(), 0);
    EXPECT_TRUE(grid.updated.empty());
    EXPECT_TRUE(list->Scroller().ActiveCells().empty());
}

TEST_F(MultiCellScrollListTest, AHorizontalGridStacksSubCellsDownwards) {
    MultiCellScrollList* list = MakeGrid(false);
    // 7 entries at 3 a column make 3 columns with 9 places, so places 7 and 8 are spare. The
    // columns take 300 of the list's 500 width, so the last one is built and its spare places are
    // hidden too.
    grid.total = 7;
    grid.perRow = 3;
    list->Init(grid);
    list->Scroller().Reload(0);
    EXPECT_EQ(list->Scroller().Direction(), engine::ScrollDirection::Horizontal);
    EXPECT_FLOAT_EQ(list->Scroller().GetScrollPositionForCellViewIndex(1), 100);  // column width
    auto* first =
        static_cast<MultiCellScrollListParentCell*>(list->Scroller().GetCellViewAtDataIndex(0));
    ASSERT_NE(first, nullptr);
    const float top = first->GetObject().Transform().WorldRect().YMax();
    // Sub cells are 120 tall, so the three tops lie 0, 120 and 240 below the column's top.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(first->SubCellList()[static_cast<std::size_t>(i)]
                            ->GetObject()
                            .Transform()
                            .WorldRect()
                            .YMax(),
                        top - 120.0f * i);
    }
    EXPECT_EQ(grid.hidden, (std::vector<std::int32_t>{7, 8}));
}

}  // namespace
}  // namespace quorbit::testing

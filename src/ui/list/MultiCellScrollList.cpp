/*
 * Presents the owner's flat run of entries to a recycling list as rows with a fixed number of sub
 * cells. Init must come first and keeps a bare pointer to the owner, which therefore has to
 * outlive its use here. The entries per row are read once in Init, while the total is asked for
 * again at each count and each row fill.
 */
#include "ui/list/MultiCellScrollList.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "ui/list/MultiCellScrollListParentCell.h"

namespace quorbit {

MultiCellScrollList::MultiCellScrollList(engine::Scroller& scroller,
                                         MultiCellScrollListSubCell::Template subCell,
                                         bool isVertical)
    : _scroller(&scroller), _subCell(std::move(subCell)), _isVertical(isVertical) {}

engine::Scroller& MultiCellScrollList::Scroller() const {
    engine::Scroller* s = _scroller.Get();
    if (!s)
        throw engine::InvalidOperationException("The grid's list view is gone");
    return *s;
}

void MultiCellScrollList::Init(IMultiCellScrollListDelegate& multiCellDelegate) {
    // Checked before anything is stored, so a refused owner leaves the earlier binding as it was.
    const std::int32_t perRow = multiCellDelegate.NumberOfSubCellsPerParentCell();
    if (perRow < 1) {
        throw engine::ArgumentOutOfRangeException("NumberOfSubCellsPerParentCell",
                                                  std::to_string(perRow));
    }
    _multiCellDelegate = &multiCellDelegate;
    _perRow = perRow;
    engine::Scroller& scroller = Scroller();
    scroller.SetDirection(_isVertical ? engine::ScrollDirection::Vertical
                                      : engine::ScrollDirection::Horizontal);
    // Bound last, so that the list finds the owner and the row length in place when it asks for
    // cells.
    scroller.SetDataSource(this);
}

std::int32_t MultiCellScrollList::NumberOfRows(std::int32_t total, std::int32_t perRow) {
    if (total <= 0 || perRow < 1)
        return 0;
    // In 64 bits, so that the largest total cannot overflow the sum.
    const std::int64_t rows =
        (static_cast<std::int64_t>(total) + perRow - 1) / static_cast<std::int64_t>(perRow);
    return static_cast<std::int32_t>(rows);
}

int MultiCellScrollList::GetNumberOfCells(engine::Scroller&) {
    // Without an owner there are no rows, which is why GetCellView uses the delegate without a
    // check.
    if (!_multiCellDelegate)
        return 0;
    return NumberOfRows(_multiCellDelegate->NumberOfTotalSubCells(), _perRow);
}

float MultiCellScrollList::GetCellViewSize(engine::Scroller&, int) {
    return _isVertical ? _subCell.size.y : _subCell.size.x;
}

const engine::ScrollerCellTemplate& MultiCellScrollList::ParentCellTemplate() {
    // Built on first use. The factory reads the row length when it runs, and a row keeps the
    // number of sub cells it was built with, so the entries per row must stay constant.
    if (!_parentCell.IsSet()) {
        // The row template: as large as a sub cell, holding a row of them.
        _parentCell = engine::ScrollerCellTemplate(
            "", _subCell.size, [this](engine::Object& parent) -> engine::ScrollerCell* {
                engine::Object* row = engine::Object::Create("ParentCell", &parent);
                row->Transform().SetSizeDelta(_subCell.size);
                auto* cell = row->AddComponent<MultiCellScrollListParentCell>();
                cell->Setup(_isVertical, _perRow, _subCell);
                return cell;
            });
    }
    return _parentCell;
}

engine::ScrollerCell* MultiCellScrollList::GetCellView(engine::Scroller& scroller, int dataIndex,
                                                       int) {
    // The cast holds because this template's factory makes nothing but parent cells.
    auto* row = static_cast<MultiCellScrollListParentCell*>(scroller.Dequeue(ParentCellTemplate()));
    const std::int32_t total = _multiCellDelegate->NumberOfTotalSubCells();
    const auto& subCells = row->SubCellList();
    for (std::size_t i = 0; i < subCells.size(); ++i) {
        MultiCellScrollListSubCell& sub = *subCells[i];
        const std::int64_t index =
            static_cast<std::int64_t>(dataIndex) * _perRow + static_cast<std::int64_t>(i);
        // The index is set before the owner is called, since the owner reads it from the cell.
        // With 4 per row and 10 entries, row 2 covers 8 to 11: 8 and 9 are shown, 10 and 11
        // hidden.
        sub.SetSubCellIndex(static_cast<std::int32_t>(index));
        if (index < total) {
            // Shown explicitly, as a recycled row may have had this sub cell hidden.
            _multiCellDelegate->SetSubCellVisibility(sub, true);
            _multiCellDelegate->UpdateSubCell(sub);
        } else {
            _multiCellDelegate->SetSubCellVisibility(sub, false);
        }
    }
    return row;
}

}  // namespace quorbit

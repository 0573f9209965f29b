// One row of a grid list: a cell of the recycling list holding a fixed number of sub
// cells side by side across the scrolling axis.
#pragma once

#include <vector>

#include "engine/list/ScrollerCell.h"
#include "ui/list/MultiCellScrollListSubCell.h"

namespace quorbit {

class MultiCellScrollListParentCell : public engine::ScrollerCell {
public:
    // Empties the row and makes perRow sub cells from the template: side by side to the
    // right in a vertical list, stacked downwards in a horizontal one.
    void Setup(bool isVertical, int perRow, const MultiCellScrollListSubCell::Template& subCell);

    const std::vector<MultiCellScrollListSubCell*>& SubCellList() const { return _subCellList; }
    // The length of one sub cell across the scrolling axis.
    float SubCellSize() const { return _subCellSize; }
    // The row's length across the scrolling axis.
    float Size() const { return _subCellSize * static_cast<float>(_subCellList.size()); }

    std::string TypeName() const override { return "quorbit::MultiCellScrollListParentCell"; }

private:
    std::vector<MultiCellScrollListSubCell*> _subCellList;
    float _subCellSize = 0;
};

}  // namespace quorbit

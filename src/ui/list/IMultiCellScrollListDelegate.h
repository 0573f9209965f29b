// The owner of a grid list: the number of entries and per row, and how a sub cell shows
// an entry or hides.
#pragma once

#include <cstdint>

namespace quorbit {

class MultiCellScrollListSubCell;

class IMultiCellScrollListDelegate {
public:
    virtual ~IMultiCellScrollListDelegate() = default;
    virtual std::int32_t NumberOfTotalSubCells() = 0;
    // Constant while the list lives.
    virtual std::int32_t NumberOfSubCellsPerParentCell() = 0;
    // Fill the cell for entry cell.SubCellIndex().
    virtual void UpdateSubCell(MultiCellScrollListSubCell& cell) = 0;
    virtual void SetSubCellVisibility(MultiCellScrollListSubCell& cell, bool isVisible) = 0;
};

}  // namespace quorbit

// The owner of a sortable list: it keeps the data, draws the cells and is told each single
// step of a reordering.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/list/SortScrollListCellAnimationBaseData.h"

namespace engine {
class ScrollerCell;
}

namespace quorbit {

class ISortScrollListDelegate {
public:
    using AnimationData = std::optional<SortScrollListCellAnimationBaseData>;

    virtual ~ISortScrollListDelegate() = default;
    // Make a cell view show the entry at cellIndex and apply the snapshot when given
    // (also called for the list's copies of cells).
    virtual void InitCell(engine::ScrollerCell& cell, std::int32_t cellIndex,
                          const AnimationData& animationData) = 0;
    // Show or hide the list's own cell of an entry, when it is on screen.
    virtual void SetEntityCellVisibility(std::int32_t cellIndex, bool isVisible) = 0;
    virtual void SetCurrentAnimationStatus(engine::ScrollerCell& cell,
                                           const SortScrollListCellAnimationBaseData& data) = 0;
    virtual AnimationData GetCurrentAnimationStatus(engine::ScrollerCell& cell) = 0;
    // The dragged entry moves from beforeCellIndex to the neighbouring afterCellIndex:
    // swap the two entries and hide the cell of afterCellIndex.
    virtual void SwapCell(std::int32_t beforeCellIndex, std::int32_t afterCellIndex) = 0;
    // The sort is over (the drop has landed).
    virtual void OnFinishSort() = 0;
};

}  // namespace quorbit

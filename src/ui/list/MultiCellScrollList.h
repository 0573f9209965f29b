// A grid over the recycling list: the list scrolls whole rows, each holding a fixed
// number of sub cells that the owner fills. It is the list's data source.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/list/Scroller.h"
#include "ui/list/IMultiCellScrollListDelegate.h"
#include "ui/list/MultiCellScrollListSubCell.h"

namespace quorbit {

class MultiCellScrollList : public engine::Component, public engine::IScrollerDataSource {
public:
    // The list view, the sub-cell template and whether the list scrolls vertically.
    MultiCellScrollList(engine::Scroller& scroller, MultiCellScrollListSubCell::Template subCell,
                        bool isVertical = true);

    // Binds the owner; entries per row below 1 are refused (they would divide by zero).
    void Init(IMultiCellScrollListDelegate& multiCellDelegate);

    engine::Scroller& Scroller() const;
    // ceiling(total / per row), 0 for no entries or fewer.
    static std::int32_t NumberOfRows(std::int32_t total, std::int32_t perRow);

    int GetNumberOfCells(engine::Scroller& scroller) override;
    float GetCellViewSize(engine::Scroller& scroller, int dataIndex) override;
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex,
                                      int cellIndex) override;

    std::string TypeName() const override { return "quorbit::MultiCellScrollList"; }

private:
    const engine::ScrollerCellTemplate& ParentCellTemplate();

    engine::Handle<engine::Scroller> _scroller;
    MultiCellScrollListSubCell::Template _subCell;
    bool _isVertical;
    IMultiCellScrollListDelegate* _multiCellDelegate = nullptr;
    std::int32_t _perRow = 1;
    engine::ScrollerCellTemplate _parentCell;
};

}  // namespace quorbit

/*
 * Builds the sub cells of one row from the owner's template and lays them out at fixed steps from
 * the row's top left corner.
 */
#include "ui/list/MultiCellScrollListParentCell.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"

namespace quorbit {

void MultiCellScrollListParentCell::Setup(bool isVertical, int perRow,
                                          const MultiCellScrollListSubCell::Template& subCell) {
    if (!subCell.build) {
        throw engine::InvalidOperationException("The grid's sub-cell template has no factory");
    }
    _subCellSize = isVertical ? subCell.size.x : subCell.size.y;
    _subCellList.clear();
    engine::Object& row = GetObject();
    // Counting down keeps the remaining indices valid even when a child leaves the row at once.
    for (std::size_t i = row.ChildCount(); i-- > 0;)
        engine::Object::Destroy(row.Child(i));
    for (int i = 0; i < perRow; ++i) {
        MultiCellScrollListSubCell* cell = subCell.build(row);
        if (!cell) {
            throw engine::InvalidOperationException("The grid's sub-cell template made no cell");
        }
        engine::Object& object = cell->GetObject();
        if (object.Parent() != &row)
            object.SetParent(&row);
        object.SetActive(true);
        engine::RectTransform& t = object.Transform();
        // With anchor and pivot at the top left, offsets run right and down from that corner: in a
        // horizontal list with sub cells 100 high, the third lies at (0, -200).
        t.SetAnchors({0, 1}, {0, 1});
        t.SetPivot({0, 1});
        t.SetSizeDelta(subCell.size);
        const float at = static_cast<float>(i) * _subCellSize;
        t.SetAnchoredPosition(isVertical ? engine::Vec2{at, 0} : engine::Vec2{0, -at});
        _subCellList.push_back(cell);
    }
}

}  // namespace quorbit

// Lets the player reorder the entries of a one-dimensional recycling list by dragging one
// entry along it. A copy of the dragged cell follows the finger, the list scrolls by
// itself near either end, and each entry the dragged one passes slides to its new place
// as a copy of its own. The owner keeps the data: it is told every single step and draws
// the cells. While the drop lands, touches are blocked; the blocker is lowered exactly
// once however the drop ends (landed, or its copy destroyed with the scene).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/list/Scroller.h"
#include "ui/list/ISortScrollListDelegate.h"

namespace quorbit {

class SortScrollListUi : public engine::Component {
public:
    struct AnimatingDummyCellData {
        std::int32_t CellIndexAtBeginning = 0;
        engine::Handle<engine::ScrollerCell> AnimatingDummyCell;
        std::int32_t CellIndexAfterSorting = 0;
    };

    static constexpr float ForceScrollSpeedUnit = 0.25f;
    static constexpr float AnimationDurationOnRelease = 0.5f;
    static constexpr float AnimationDurationOnSwap = 0.3f;

    // The list whose cells are reordered, the two markers beyond which it scrolls by
    // itself (forward: the one past which the scroll position grows), the owner's cell
    // template and the container that holds the copies and follows the list's content.
    SortScrollListUi(engine::Scroller& entityScroller, engine::Object& forwardForceScrollBorderPos,
                     engine::Object& backwardForceScrollBorderPos,
                     engine::ScrollerCellTemplate cellTemplate,
                     engine::Object& followingContainerRoot);

    void Init(ISortScrollListDelegate& sortScrollListDelegate);
    // Starts dragging the entry at cellIndex, grabbed at a world position; ignored while a
    // sort runs or when the entry's cell is off screen.
    void BeginSort(engine::Vec2 touchWorldPosition, std::int32_t cellIndex);
    // Whether the list's own cell of an entry should be drawn now.
    bool IsEntityCellVisible(std::int32_t cellIndex) const;
    bool IsDragging() const { return _currentCellIndexOfDraggedCell.has_value(); }

    engine::ScrollerCell* DraggingDummyCell() const { return _draggingDummyCell.Get(); }
    const std::vector<AnimatingDummyCellData>& AnimatingDummyCellDataList() const {
        return _animatingDummyCellDataList;
    }

    std::string TypeName() const override { return "quorbit::SortScrollListUi"; }

protected:
    void LateUpdate() override;

private:
    float Along(engine::Vec2 v) const { return _isHorizontal ? v.x : -v.y; }
    engine::Vec2 WithAlong(engine::Vec2 v, float along) const {
        return _isHorizontal ? engine::Vec2{along, v.y} : engine::Vec2{v.x, -along};
    }
    engine::Vec2 AlongOnly(float along) const { return WithAlong({0, 0}, along); }
    engine::Scroller& EntityScroller() const;
    float CellLength() const;
    void FollowContent();
    float EdgeScrollDistance(engine::Vec2 touchWorld) const;
    void PrepareCopy(engine::ScrollerCell& cell) const;
    void StepTo(std::int32_t target);
    void PlayDisplacedAnimation(std::int32_t b, std::int32_t a);
    void FinishDisplacedAnimation(std::int32_t cellIndexAtBeginning);
    void Release();
    void FinishDrop(std::int32_t index);
    void MoveAlong(engine::Object& object, float to, float duration,
                   std::function<void()> onComplete, std::function<void()> onKill);

    engine::Handle<engine::Scroller> _entityScroller;
    engine::Handle<engine::Object> _forwardForceScrollBorderPos;
    engine::Handle<engine::Object> _backwardForceScrollBorderPos;
    engine::ScrollerCellTemplate _cellTemplate;
    engine::Handle<engine::Object> _followingContainerRoot;

    engine::Handle<engine::ScrollerCell> _draggingDummyCell;
    std::int32_t _draggingDummyIndex = 0;
    ISortScrollListDelegate* _sortScrollListDelegate = nullptr;
    bool _isHorizontal = true;
    engine::Vec2 _touchWorldPosWhenDragging{0, 0};
    engine::Vec2 _distanceWorldDelta{0, 0};
    float _minDraggedCellPosition = 0;
    float _maxDraggedCellPosition = 0;
    std::optional<std::int32_t> _currentCellIndexOfDraggedCell;
    std::int32_t _cellIndexAtBeginningOfDraggedCell = 0;
    std::vector<AnimatingDummyCellData> _animatingDummyCellDataList;
};

}  // namespace quorbit

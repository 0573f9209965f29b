// The recycling scroll list: draws only the cells in view of a long list, reuses the
// cells that leave the view for those that enter it, can loop, and can jump to an entry
// with an easing. A data source gives the number of entries, each entry's length and
// the cell view of an entry (made with Dequeue). The scroll position is the distance
// from the start of the content (the top, or the left edge) to the start of the view,
// in [0, ScrollSize()]; the content's pivot sits on its leading edge, so a cell's local
// coordinate along the axis is its distance from the start (negated on the y axis).
//
// Looping: the cells are laid out three times over and the position is kept in the
// middle lap, so the view never runs out of cells; cell indices count all three laps
// and the data index of a cell is its cell index modulo the number of entries (as is
// the data index of any index handed in, so -1 and n wrap around).
//
// Nothing allocates while the list scrolls: cells are only made when the view needs
// more than it ever had, and the bookkeeping keeps its capacity.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/list/ScrollerCell.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCallback.h"

namespace engine {

class Object;
class ScrollRect;
class Scroller;

class IScrollerDataSource {
public:
    virtual ~IScrollerDataSource() = default;
    virtual int GetNumberOfCells(Scroller& scroller) = 0;
    // The length of an entry along the scrolling axis.
    virtual float GetCellViewSize(Scroller& scroller, int dataIndex) = 0;
    // The cell view of an entry, from scroller.Dequeue(template), filled for dataIndex.
    virtual ScrollerCell* GetCellView(Scroller& scroller, int dataIndex, int cellIndex) = 0;
};

enum class ScrollDirection { Vertical, Horizontal };
// Which way round the loop a jump goes in a looping list (a plain list ignores it).
enum class LoopJumpDirection { Shortest, Forward, Backward };

class Scroller : public Component {
public:
    struct Padding {
        float left = 0;
        float right = 0;
        float top = 0;
        float bottom = 0;
    };

    // Makes a list under parent: a viewport object (named name) that clips and takes
    // drags, with its ScrollRect, this Scroller and a content child. The caller sizes
    // the returned scroller's object.
    static Scroller* Create(Object& parent, const std::string& name, ScrollDirection direction);

    void SetDataSource(IScrollerDataSource* source) { _dataSource = source; }
    IScrollerDataSource* DataSource() const { return _dataSource; }

    ScrollDirection Direction() const { return _direction; }
    void SetDirection(ScrollDirection direction);
    const Padding& GetPadding() const { return _padding; }
    void SetPadding(const Padding& padding) { _padding = padding; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // The margins before and after the cells along the axis (top or left, bottom or
    // right).
    float PaddingBefore() const;
    float PaddingAfter() const;

    ScrollRect& GetScrollRect() const;
    Object& Content() const;

    // A cell of this template waiting for reuse, or a new one; active, under the content.
    ScrollerCell* Dequeue(const ScrollerCellTemplate& cellTemplate);

    // Asks the data source again for the count and lengths, puts every cell back and
    // shows the list at a normalized position (0 the start, 1 the end).
    void Reload(float normalizedPosition = 0);
    // Asks again for every entry and cell while keeping the scroll position.
    void ReloadInPlace();

    float ScrollPosition() const;
    // Moves the view; inertia goes on.
    void SetScrollPosition(float position);
    // Moves the view and stops all movement there.
    void SetScrollPositionImmediately(float position);
    // Content length minus view length; 0 or less means the list cannot scroll.
    float ScrollSize() const;
    float NormalizedScrollPosition() const;
    float ViewLength() const;
    // Entries of the data source.
    int NumberOfCells() const { return _dataCount; }
    // Places in the list (three laps of the entries when looping).
    int NumberOfCellViews() const { return _cellCount; }
    // The entry of any index: a non-negative modulo in a looping list, else unchanged.
    int DataIndexOf(int index) const;

    // Jumps so that entry dataIndex's leading edge comes to the view's start, moved back
    // by scrollerOffset view lengths and on by cellOffset cell lengths (with useSpacing
    // the spacing counts as part of the cell). A duration of 0 jumps at once; onDone runs
    // when the jump arrives (not when it is cancelled by a drag or a reload).
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0,
                         bool useSpacing = true, Ease ease = Ease::Linear, float duration = 0,
                         TweenCallback onDone = {},
                         LoopJumpDirection direction = LoopJumpDirection::Shortest);
    bool IsJumping() const { return _jumping; }
    void CancelJump();

    // The cell index at a scroll position, clamped to [0, NumberOfCellViews() - 1]
    // (0 for an empty list).
    int GetCellViewIndexAtPosition(float position) const;
    // The scroll position of a cell's leading edge (not clamped to the scroll size).
    float GetScrollPositionForCellViewIndex(int cellIndex) const;
    // The same for an entry (its place in the middle lap when looping).
    float GetScrollPositionForDataIndex(int dataIndex) const;
    // The cell in view that shows an entry, or nullptr.
    ScrollerCell* GetCellViewAtDataIndex(int dataIndex) const;
    // The first and last cell indices and entries in view; -1 when nothing is in view.
    int StartCellViewIndex() const;
    int EndCellViewIndex() const;
    int StartDataIndex() const;
    int EndDataIndex() const;
    // The cells in view, in cell index order.
    std::span<ScrollerCell* const> ActiveCells() const { return _active; }

    // A drag by hand ends, with the pointer's last movement.
    std::function<void(Vec2 lastDelta)> OnDragEnded;

    std::string TypeName() const override { return "engine::Scroller"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind();
    void ReloadAt(float value, bool absolute);
    void ApplyDirection();
    void OnContentMoved();
    void WrapIfLooping();
    void RefreshVisibleCells();
    void RecycleAll();
    void Recycle(ScrollerCell* cell);
    ScrollerCell* MakeCell(int cellIndex);
    void PlaceCell(ScrollerCell& cell) const;
    void SetContentLength(float length);
    void MoveTo(float position);
    float CellLength(int cellIndex) const;
    float LoopLength() const;
    float ClampPosition(float position) const;

    IScrollerDataSource* _dataSource = nullptr;
    Handle<ScrollRect> _scrollRect;
    Handle<Object> _content;
    ScrollDirection _direction = ScrollDirection::Vertical;
    Padding _padding;
    float _spacing = 0;
    bool _loop = false;

    int _dataCount = 0;
    int _cellCount = 0;
    std::vector<float> _sizes;    // per entry
    std::vector<float> _offsets;  // per cell, distance of its leading edge; one past the end
    float _contentLength = 0;

    std::vector<ScrollerCell*> _active;    // in cell index order, contiguous
    std::vector<ScrollerCell*> _recycled;  // inactive, waiting for reuse
    int _pendingDataIndex = -1;
    int _pendingCellIndex = -1;
    bool _refreshing = false;
    bool _refreshAgain = false;

    bool _jumping = false;
    float _jumpStart = 0;
    float _jumpDelta = 0;
    float _jumpDuration = 0;
    float _jumpElapsed = 0;
    Ease _jumpEase = Ease::Linear;
    TweenCallback _jumpDone;  // kept inside itself: a page turn allocates nothing
};

}  // namespace engine

/*
 * Keeps a looping horizontal list resting on whole pages and tells the owner which entry is in
 * view. Init must run first: it binds the list's data source, the drag callback and the owner's
 * functions, and until then the count is 0, so paging requests do nothing. Next, Prev and the end
 * of a drag all lead to MoveTo, which starts a timed jump. LateUpdate works out the shown entry
 * from the scroll position alone, so the reported entry also changes while a drag or jump is under
 * way.
 */
#include "ui/list/JumpableLoopScroller.h"

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/list/ScrollRect.h"

namespace quorbit {

JumpableLoopScroller::JumpableLoopScroller(engine::Scroller& scroller,
                                           engine::ScrollerCellTemplate pageTemplate)
    : _scroller(&scroller), _pageTemplate(std::move(pageTemplate)) {}

engine::Scroller& JumpableLoopScroller::Scroller() const {
    engine::Scroller* s = _scroller.Get();
    if (!s)
        throw engine::InvalidOperationException("The pager's list view is gone");
    return *s;
}

void JumpableLoopScroller::Init(std::int32_t defaultSelectedIndex, std::int32_t cellCount,
                                OnChangeDisplayedDataIndex onChangeDisplayedDataIndex,
                                OnInitCell onInitCell) {
    engine::Scroller& scroller = Scroller();
    scroller.SetDirection(engine::ScrollDirection::Horizontal);
    scroller.SetLoop(true);
    scroller.SetDataSource(this);
    _cellCount = cellCount < 0 ? 0 : cellCount;
    _onChangeDisplayedDataIndex = std::move(onChangeDisplayedDataIndex);
    _onInitCell = std::move(onInitCell);
    scroller.OnDragEnded = [this](engine::Vec2 lastDelta) { OnEndDrag(lastDelta); };
    // The count and the callbacks are stored before the reload, so cells built by it already use
    // them.
    scroller.Reload(0);
    if (_cellCount == 0)
        return;
    // A duration of 0 opens the pager on the page without a glide.
    scroller.JumpToDataIndex(defaultSelectedIndex, 0, 0, true, engine::Ease::Linear, 0, {},
                             engine::LoopJumpDirection::Shortest);
}

int JumpableLoopScroller::GetNumberOfCells(engine::Scroller&) {
    return _cellCount;
}

float JumpableLoopScroller::GetCellViewSize(engine::Scroller&, int) {
    return PageLength();
}

engine::ScrollerCell* JumpableLoopScroller::GetCellView(engine::Scroller& scroller, int dataIndex,
                                                        int cellIndex) {
    engine::ScrollerCell* cell = scroller.Dequeue(_pageTemplate);
    if (_onInitCell)
        _onInitCell(*cell, scroller, dataIndex, cellIndex);
    return cell;
}

std::int32_t JumpableLoopScroller::DisplayedDataIndex() const {
    engine::Scroller* scroller = _scroller.Get();
    if (!scroller || _cellCount == 0 || scroller->NumberOfCells() == 0)
        return -1;
    // Probing half a page in picks the nearest page. With pages 300 wide and no margins, position
    // 400 probes 550, inside cell 1 (300 to 600), while 460 probes 610, inside cell 2.
    const int shownCell =
        scroller->GetCellViewIndexAtPosition(scroller->ScrollPosition() + PageLength() / 2);
    return scroller->DataIndexOf(shownCell);
}

void JumpableLoopScroller::OnDestroy() {
    if (engine::Scroller* scroller = _scroller.Get()) {
        // The drag callback holds a bare this, so it must not outlive the pager. The data source
        // is cleared only while it is still this pager.
        scroller->OnDragEnded = nullptr;
        if (scroller->DataSource() == this)
            scroller->SetDataSource(nullptr);
    }
}

void JumpableLoopScroller::LateUpdate() {
    if (!_onChangeDisplayedDataIndex)
        return;
    const std::int32_t shown = DisplayedDataIndex();
    if (shown >= 0)
        _onChangeDisplayedDataIndex(shown);
}

// A request made during a jump is dropped, not queued.
void JumpableLoopScroller::MoveTo(std::int32_t index, engine::LoopJumpDirection direction) {
    engine::Scroller* scroller = _scroller.Get();
    if (!scroller || _cellCount == 0 || scroller->IsJumping())
        return;
    // The completion callback holds a handle, because the list may be gone by the time the jump
    // ends.
    engine::Handle<engine::Scroller> handle(scroller);
    // At rest, the position is set again to itself at once: nothing moves on from there.
    scroller->JumpToDataIndex(
        index, 0, 0, true, engine::Ease::OutSine, JumpDuration,
        [handle] {
            if (engine::Scroller* s = handle.Get()) {
                s->SetScrollPositionImmediately(s->ScrollPosition());
            }
        },
        direction);
}

void JumpableLoopScroller::ShowNextIndex() {
    const std::int32_t shown = DisplayedDataIndex();
    if (shown < 0)
        return;
    MoveTo(shown + 1, engine::LoopJumpDirection::Forward);
}

void JumpableLoopScroller::ShowPrevIndex() {
    const std::int32_t shown = DisplayedDataIndex();
    if (shown < 0)
        return;
    MoveTo(shown - 1, engine::LoopJumpDirection::Backward);
}

void JumpableLoopScroller::OnEndDrag(engine::Vec2 lastDelta) {
    engine::Scroller* scroller = _scroller.Get();
    if (!scroller || _cellCount == 0 || scroller->NumberOfCells() == 0)
        return;
    if (lastDelta.x != 0) {
        // The page now at the right edge of the view: going back means the one before it.
        const int atRight =
            scroller->GetCellViewIndexAtPosition(scroller->ScrollPosition() + PageLength());
        // With pages 300 wide, position 400 probes 700, inside cell 2: a drag to the right settles
        // on 1, a drag to the left on 2.
        const std::int32_t k = scroller->DataIndexOf(atRight);
        MoveTo(lastDelta.x > 0 ? k - 1 : k, engine::LoopJumpDirection::Shortest);
    } else {
        MoveTo(DisplayedDataIndex(), engine::LoopJumpDirection::Shortest);
    }
}

}  // namespace quorbit

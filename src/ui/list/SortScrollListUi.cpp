/*
 * Lets a finger drag one entry through a list and reorders the list one neighbour at a time. Init
 * binds the owner and makes the dummy; BeginSort turns the dummy into a copy of the touched entry,
 * and LateUpdate then moves it, scrolls near the ends and passes changes of place to StepTo. Each
 * step sends a copy of the displaced entry gliding to its new place and has the owner swap the
 * data. Release lets the dummy glide home, and FinishDrop hands over to the list's own cell. The
 * current index is set only between BeginSort and Release.
 */
#include "ui/list/SortScrollListUi.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/list/ScrollRect.h"
#include "engine/tween/Tweens.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/FrontCanvas.h"
#include "ui/list/ScrollerExtension.h"
#include "ui/util/TouchUtil.h"

namespace quorbit {

SortScrollListUi::SortScrollListUi(engine::Scroller& entityScroller,
                                   engine::Object& forwardForceScrollBorderPos,
                                   engine::Object& backwardForceScrollBorderPos,
                                   engine::ScrollerCellTemplate cellTemplate,
                                   engine::Object& followingContainerRoot)
    : _entityScroller(&entityScroller),
      _forwardForceScrollBorderPos(&forwardForceScrollBorderPos),
      _backwardForceScrollBorderPos(&backwardForceScrollBorderPos),
      _cellTemplate(std::move(cellTemplate)),
      _followingContainerRoot(&followingContainerRoot) {}

engine::Scroller& SortScrollListUi::EntityScroller() const {
    engine::Scroller* s = _entityScroller.Get();
    if (!s)
        throw engine::InvalidOperationException("The sortable list's list view is gone");
    return *s;
}

// The size of entry 0 stands for every entry, so the positions worked out here rely on cells of
// equal length. Without a data source it is 0.
float SortScrollListUi::CellLength() const {
    engine::Scroller& scroller = EntityScroller();
    engine::IScrollerDataSource* source = scroller.DataSource();
    return source ? source->GetCellViewSize(scroller, 0) : 0;
}

void SortScrollListUi::Init(ISortScrollListDelegate& sortScrollListDelegate) {
    _sortScrollListDelegate = &sortScrollListDelegate;
    // The direction is read once, so the list must have its final direction before Init.
    _isHorizontal = EntityScroller().Direction() == engine::ScrollDirection::Horizontal;
    engine::Object* container = _followingContainerRoot.Get();
    if (!container)
        throw engine::InvalidOperationException("The sortable list has no container");
    container->SetAsLastSibling();
    // A second Init keeps the dummy that is already there.
    if (!_draggingDummyCell.Get()) {
        engine::ScrollerCell* dummy = _cellTemplate.Build(*container);
        dummy->GetObject().SetName("DraggingDummyCell");
        if (dummy->GetObject().Parent() != container)
            dummy->GetObject().SetParent(container);
        dummy->GetObject().SetActive(false);
        _draggingDummyCell = dummy;
    }
}

void SortScrollListUi::FollowContent() {
    engine::Object* container = _followingContainerRoot.Get();
    engine::Scroller* scroller = _entityScroller.Get();
    if (!container || !scroller)
        return;
    // With the container on the content's position, a position in the list can be used directly as
    // a local position of a copy. This has to be renewed whenever the content has moved.
    container->Transform().SetWorldPosition(scroller->Content().Transform().WorldPosition());
}

void SortScrollListUi::PrepareCopy(engine::ScrollerCell& cell) const {
    engine::Scroller& scroller = EntityScroller();
    const engine::Rect content = scroller.Content().Transform().GetRect();
    const auto& padding = scroller.GetPadding();
    engine::RectTransform& t = cell.GetObject().Transform();
    // The pivot sits in the middle of the leading edge (left or top), so a copy's position along
    // the list is where its cell begins. Across the list it fills the content less its margins:
    // 500 wide with 20 on each side gives 460.
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (_isHorizontal) {
        t.SetPivot({0, 0.5f});
        t.SetSizeDelta({CellLength(), content.height - padding.top - padding.bottom});
    } else {
        t.SetPivot({0.5f, 1});
        t.SetSizeDelta({content.width - padding.left - padding.right, CellLength()});
    }
}

// Does nothing while a drag is on, before Init, or when the entry has no cell view to copy.
void SortScrollListUi::BeginSort(engine::Vec2 touchWorldPosition, std::int32_t cellIndex) {
    if (IsDragging() || !_sortScrollListDelegate)
        return;
    FollowContent();
    engine::Scroller& scroller = EntityScroller();
    engine::ScrollerCell* entity = scroller.GetCellViewAtDataIndex(cellIndex);
    engine::ScrollerCell* dummy = _draggingDummyCell.Get();
    if (!entity || !dummy)
        return;

    engine::ScrollRect& view = scroller.GetScrollRect();
    // Both axes are locked so that the same finger does not also scroll the list; Release unlocks
    // the list's own axis.
    view.SetHorizontal(false);
    view.SetVertical(false);

    const engine::Rect content = scroller.Content().Transform().GetRect();
    // The range for the dummy's leading edge. Content 1000 long with margins 20 and 30 and cells
    // of 100 gives 20 to 870.
    _minDraggedCellPosition = ScrollerExtension::PrependedPaddingSize(scroller);
    _maxDraggedCellPosition = (_isHorizontal ? content.width : content.height) -
                              ScrollerExtension::AppendedPaddingSize(scroller) - CellLength();
    // The current index is emptied on release, the dummy index survives it to name the landing
    // place, and the index at the beginning stays fixed as the reference for
    // PlayDisplacedAnimation.
    _currentCellIndexOfDraggedCell = cellIndex;
    _cellIndexAtBeginningOfDraggedCell = cellIndex;
    _draggingDummyIndex = cellIndex;

    PrepareCopy(*dummy);
    dummy->GetObject().SetActive(true);
    const engine::Vec2 entityWorld = entity->GetObject().Transform().WorldPosition();
    dummy->GetObject().Transform().SetWorldPosition(entityWorld);
    // Keeping the offset between cell and finger stops the cell from jumping to the finger when
    // the drag starts.
    _distanceWorldDelta = entityWorld - touchWorldPosition;
    _touchWorldPosWhenDragging = touchWorldPosition;
    _sortScrollListDelegate->InitCell(*dummy, cellIndex,
                                      _sortScrollListDelegate->GetCurrentAnimationStatus(*entity));
}

// During a drag, the list's own cell stays hidden for the dragged entry and for an entry whose
// copy is still gliding to that index, so neither is seen twice.
bool SortScrollListUi::IsEntityCellVisible(std::int32_t cellIndex) const {
    if (!IsDragging())
        return true;
    if (*_currentCellIndexOfDraggedCell == cellIndex)
        return false;
    return std::none_of(
        _animatingDummyCellDataList.begin(), _animatingDummyCellDataList.end(),
        [&](const AnimatingDummyCellData& d) { return d.CellIndexAfterSorting == cellIndex; });
}

// The signed distance past a marker, 0 between the two. With markers at 50 and 400 along the list,
// a finger at 430 gives 30 and one at 20 gives -30. Each distance is measured in the marker's
// parent space, and a marker that is gone counts as not passed.
float SortScrollListUi::EdgeScrollDistance(engine::Vec2 touchWorld) const {
    auto distancePast = [&](const engine::Handle<engine::Object>& marker) -> float {
        const engine::Object* m = marker.Get();
        if (!m)
            return 0;
        const engine::Object* parent = m->Parent();
        const engine::Vec2 local =
            parent ? parent->Transform().WorldToLocal(touchWorld) : touchWorld;
        return Along(local) - Along(m->Transform().LocalPosition());
    };
    const float forward = distancePast(_forwardForceScrollBorderPos);
    if (forward > 0)
        return forward;
    const float backward = distancePast(_backwardForceScrollBorderPos);
    return backward < 0 ? backward : 0;
}

void SortScrollListUi::LateUpdate() {
    FollowContent();
    if (!IsDragging())
        return;
    const auto phase = TouchUtil::GetTouchPhase();
    const auto position = TouchUtil::GetPosition();
    // A touch that has vanished, with no phase or no position, ends the drag just like a lifted
    // finger.
    if (!phase || *phase == TouchPhase::Ended || *phase == TouchPhase::Canceled || !position) {
        Release();
        return;
    }
    _touchWorldPosWhenDragging = *position;
    engine::Scroller& scroller = EntityScroller();

    // Near either end the list scrolls by itself, further the further past the marker
    // the finger is; the position stays within the list.
    const float d = EdgeScrollDistance(_touchWorldPosWhenDragging);
    if (d != 0) {
        scroller.SetScrollPosition(scroller.ScrollPosition() + ForceScrollSpeedUnit * d);
        // The scroll has moved the content, so the container must catch up before the dummy's
        // local position is worked out.
        FollowContent();
    }

    // The dummy follows the finger along the list, never past the cells' margins.
    engine::ScrollerCell* dummy = _draggingDummyCell.Get();
    const engine::Vec2 target = _touchWorldPosWhenDragging + _distanceWorldDelta;
    if (dummy) {
        engine::RectTransform& t = dummy->GetObject().Transform();
        const engine::Object* parent = dummy->GetObject().Parent();
        const engine::Vec2 local = parent ? parent->Transform().WorldToLocal(target) : target;
        // The inner max keeps the bounds in order, which std::clamp requires. Content of 100 with
        // margins of 20 and a cell of 80 gives an upper bound of 0, below the lower one of 20, and
        // the dummy then stays at 20.
        const float along = std::clamp(Along(local), _minDraggedCellPosition,
                                       std::max(_minDraggedCellPosition, _maxDraggedCellPosition));
        t.SetLocalPosition(WithAlong(t.LocalPosition(), along));
    }

    // The entry under the dummy, read from where the finger points and clamped to the
    // list, so that no step ever goes past the last entry.
    const engine::Vec2 inContent = scroller.Content().Transform().WorldToLocal(target);
    // Half a cell is added so that the place changes once the dragged cell is halfway over its
    // neighbour. With cells of 100 and no margins, 140 probes 190 and gives index 1, while 160
    // probes 210 and gives 2.
    const std::int32_t index =
        scroller.GetCellViewIndexAtPosition(Along(inContent) + CellLength() / 2);
    if (index != *_currentCellIndexOfDraggedCell)
        StepTo(index);
}

// A fast finger can pass several entries in one frame, but the owner is only ever told of
// neighbouring swaps: going from 2 to 5 becomes 2 to 3, 3 to 4 and 4 to 5.
void SortScrollListUi::StepTo(std::int32_t target) {
    const std::int32_t count = EntityScroller().NumberOfCellViews();
    if (count <= 0)
        return;
    target = std::clamp(target, 0, count - 1);
    const std::int32_t current = *_currentCellIndexOfDraggedCell;
    const std::int32_t unit = current < target ? 1 : -1;
    const std::int32_t steps = std::abs(target - current);
    // IsDragging is asked again before each step because the step reads the current index, which
    // is empty once the drag is over.
    for (std::int32_t i = 0; i < steps && IsDragging(); ++i) {
        const std::int32_t b = *_currentCellIndexOfDraggedCell;
        const std::int32_t a = b + unit;
        // Moved on first, since PlayDisplacedAnimation works from the new value.
        _currentCellIndexOfDraggedCell = a;
        _draggingDummyIndex = a;
        PlayDisplacedAnimation(b, a);
        _sortScrollListDelegate->SwapCell(b, a);
    }
}

void SortScrollListUi::MoveAlong(engine::Object& object, float to, float duration,
                                 std::function<void()> onComplete, std::function<void()> onKill) {
    engine::RectTransform& t = object.Transform();
    // List positions grow downwards in a vertical list while y grows upwards, so position 300
    // becomes y -300.
    auto tween = _isHorizontal ? engine::Tweens::LocalMoveX(t, to, duration)
                               : engine::Tweens::LocalMoveY(t, -to, duration);
    tween->SetEase(engine::Ease::Linear);
    TweenExtension::AddTo(tween, object);
    if (onComplete)
        tween->OnComplete(std::move(onComplete));
    if (onKill)
        tween->OnKill(std::move(onKill));
}

// The dragged entry goes from b to a, so the displaced one glides the other way, from a to b.
void SortScrollListUi::PlayDisplacedAnimation(std::int32_t b, std::int32_t a) {
    engine::Scroller& scroller = EntityScroller();
    const std::int32_t start = _cellIndexAtBeginningOfDraggedCell;
    const std::int32_t current = *_currentCellIndexOfDraggedCell;
    const bool outside = b < std::min(start, current) || b > std::max(start, current);
    // Finds the index the displaced entry had when the drag began, which identifies its copy
    // however often it is pushed about. With the start at 2, the step 2 to 3 gives b + 1 = 3.
    // After going on to 4, the step back from 4 to 3 leaves b outside the range 2 to 3 and gives
    // 4, and the step from 3 to 2 ends at the start and gives 3. Going backward from 2 to 1 gives
    // b - 1 = 1.
    const std::int32_t atBeginning =
        (current == start || outside) ? b : (current >= start ? b + 1 : b - 1);

    // A copy still gliding is used again, so a reversed drag turns it round where it is instead of
    // adding a second one.
    auto it =
        std::find_if(_animatingDummyCellDataList.begin(), _animatingDummyCellDataList.end(),
                     [&](const AnimatingDummyCellData& d) {
                         return d.CellIndexAtBeginning == atBeginning && d.AnimatingDummyCell.Get();
                     });
    if (it == _animatingDummyCellDataList.end()) {
        engine::Object* container = _followingContainerRoot.Get();
        if (!container)
            return;
        engine::ScrollerCell* copy = _cellTemplate.Build(*container);
        copy->GetObject().SetName("AnimatingDummyCell:" + std::to_string(atBeginning));
        if (copy->GetObject().Parent() != container)
            copy->GetObject().SetParent(container);
        copy->GetObject().SetActive(true);
        copy->GetObject().SetAsFirstSibling();
        PrepareCopy(*copy);
        // The owner has not swapped yet: index a still shows the displaced entry.
        engine::ScrollerCell* entityAtA = scroller.GetCellViewAtDataIndex(a);
        _sortScrollListDelegate->InitCell(
            *copy, a,
            entityAtA ? _sortScrollListDelegate->GetCurrentAnimationStatus(*entityAtA)
                      : ISortScrollListDelegate::AnimationData{});
        copy->GetObject().Transform().SetLocalPosition(
            AlongOnly(scroller.GetScrollPositionForCellViewIndex(a)));
        _animatingDummyCellDataList.push_back({atBeginning, copy, b});
        it = std::prev(_animatingDummyCellDataList.end());
    }
    // Updated for a reused copy too, because both IsEntityCellVisible and the landing read the
    // target from here.
    it->CellIndexAfterSorting = b;
    engine::ScrollerCell* copy = it->AnimatingDummyCell.Get();
    engine::Object& object = copy->GetObject();
    // Ends the earlier glide of a reused copy, so that two tweens do not pull it to different
    // places.
    TweenExtension::Kill(object);
    engine::Handle<SortScrollListUi> self(this);
    MoveAlong(
        object, scroller.GetScrollPositionForCellViewIndex(b), AnimationDurationOnSwap,
        [self, atBeginning] {
            if (SortScrollListUi* s = self.Get())
                s->FinishDisplacedAnimation(atBeginning);
        },
        nullptr);
}

void SortScrollListUi::FinishDisplacedAnimation(std::int32_t cellIndexAtBeginning) {
    auto it = std::find_if(_animatingDummyCellDataList.begin(), _animatingDummyCellDataList.end(),
                           [&](const AnimatingDummyCellData& d) {
                               return d.CellIndexAtBeginning == cellIndexAtBeginning;
                           });
    if (it == _animatingDummyCellDataList.end())
        return;
    const AnimatingDummyCellData data = *it;
    // Removed before the owner is called, so that IsEntityCellVisible no longer reports the entry
    // hidden on account of this copy.
    _animatingDummyCellDataList.erase(it);
    engine::ScrollerCell* copy = data.AnimatingDummyCell.Get();
    if (!copy)
        return;
    // The animation state has to be read before the copy is destroyed.
    const auto snapshot = _sortScrollListDelegate->GetCurrentAnimationStatus(*copy);
    engine::Object::Destroy(&copy->GetObject());
    engine::Scroller* scroller = _entityScroller.Get();
    if (!scroller)
        return;
    const std::int32_t b = data.CellIndexAfterSorting;
    // An entry scrolled out of view has no cell to hand over to.
    if (engine::ScrollerCell* entity = scroller->GetCellViewAtDataIndex(b)) {
        _sortScrollListDelegate->InitCell(*entity, b, snapshot);
        _sortScrollListDelegate->SetEntityCellVisibility(b, true);
    }
}

void SortScrollListUi::Release() {
    engine::Scroller& scroller = EntityScroller();
    const std::int32_t index = _draggingDummyIndex;
    engine::ScrollerCell* dummy = _draggingDummyCell.Get();

    // Ends the drag at once: later frames no longer move the dummy, which belongs to the drop
    // tween from here on.
    _currentCellIndexOfDraggedCell.reset();
    engine::ScrollRect& view = scroller.GetScrollRect();
    view.StopMovement();
    view.SetHorizontal(_isHorizontal);
    view.SetVertical(!_isHorizontal);
    // Returning before the blocker is added keeps adding and reducing in balance.
    if (!dummy)
        return;

    engine::Object& object = dummy->GetObject();
    TweenExtension::Kill(object);
    FrontCanvas::AddBlocker();
    engine::Handle<SortScrollListUi> self(this);
    // The blocker comes down in the kill hook, which runs exactly once whether the drop
    // lands or its copy dies first (a scene unloaded mid-drop).
    MoveAlong(
        object, scroller.GetScrollPositionForCellViewIndex(index), AnimationDurationOnRelease,
        [self, index] {
            if (SortScrollListUi* s = self.Get())
                s->FinishDrop(index);
        },
        [] { FrontCanvas::ReduceBlocker(); });
}

// Unlike the displaced copies, the dummy is only switched off, ready for the next sort. The owner
// hears that the sort is over even when the landing place has no cell view, as after the list has
// scrolled on.
void SortScrollListUi::FinishDrop(std::int32_t index) {
    engine::ScrollerCell* dummy = _draggingDummyCell.Get();
    if (!dummy || !_sortScrollListDelegate)
        return;
    const auto snapshot = _sortScrollListDelegate->GetCurrentAnimationStatus(*dummy);
    dummy->GetObject().SetActive(false);
    if (engine::Scroller* scroller = _entityScroller.Get()) {
        if (engine::ScrollerCell* entity = scroller->GetCellViewAtDataIndex(index)) {
            _sortScrollListDelegate->InitCell(*entity, index, snapshot);
            _sortScrollListDelegate->SetEntityCellVisibility(index, true);
        }
    }
    _sortScrollListDelegate->OnFinishSort();
}

}  // namespace quorbit

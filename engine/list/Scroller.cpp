/*
 * Shows a long list with few cell objects: a reload asks the data source for each entry's length
 * and stores running offsets, and only cells that overlap the view are taken from the pool or
 * built. Programmed moves go through the ScrollRect, whose change report leads back to
 * OnContentMoved, which first wraps a looping list and then refreshes the cells. A looping list is
 * laid out as three laps and held around the middle one, so it can scroll on either way. The
 * scroller has to be bound to its scroll view and reloaded before cells can appear. Positions
 * count from the top or left and grow towards the end of the list.
 */
#include "engine/list/Scroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/list/ScrollRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// The % operator keeps the sign of the dividend, so -1 % 5 is -1 and becomes 4 here. n must be
// above zero.
int NonNegativeModulo(int value, int n) {
    const int r = value % n;
    return r < 0 ? r + n : r;
}

}  // namespace

// Throws instead of returning null, so Dequeue can use the result unchecked.
ScrollerCell* ScrollerCellTemplate::Build(Object& parent) const {
    if (!_factory)
        throw InvalidOperationException("The cell template '" + _identifier + "' has no factory");
    ScrollerCell* cell = _factory(parent);
    if (!cell)
        throw InvalidOperationException("The cell template '" + _identifier + "' made no cell");
    return cell;
}

Scroller* Scroller::Create(Object& parent, const std::string& name, ScrollDirection direction) {
    Object* view = Object::Create(name, &parent);
    // A clear image takes the drags that land between cells; it draws nothing.
    Image* hitArea = view->AddComponent<Image>();
    hitArea->SetColor(Color::Clear());
    view->AddComponent<RectMask>();
    ScrollRect* scrollRect = view->AddComponent<ScrollRect>();
    Object* content = Object::Create("Content", view);
    scrollRect->SetContent(content);
    // Added after the scroll view and its content are in place, so that Bind finds them instead of
    // making its own. Bind returns early once both handles are live, which makes a second call
    // harmless.
    Scroller* scroller = view->AddComponent<Scroller>();
    scroller->Bind();
    scroller->SetDirection(direction);
    return scroller;
}

void Scroller::Awake() {
    Bind();
}

void Scroller::OnDestroy() {
    // The callbacks hold a raw pointer to this scroller, so they are cleared in case the scroll
    // view outlives it.
    if (ScrollRect* scrollRect = _scrollRect.Get()) {
        scrollRect->OnValueChanged = nullptr;
        scrollRect->OnDragStarted = nullptr;
        scrollRect->OnDragEnded = nullptr;
    }
}

void Scroller::Bind() {
    if (_scrollRect.Get() && _content.Get())
        return;
    ScrollRect* scrollRect = GetObject().GetComponent<ScrollRect>();
    if (!scrollRect)
        scrollRect = GetObject().AddComponent<ScrollRect>();
    Object* content = scrollRect->Content();
    if (!content) {
        content = Object::Create("Content", &GetObject());
        scrollRect->SetContent(content);
    }
    _scrollRect = scrollRect;
    _content = content;
    // A drag by hand cancels a running jump, since Update would otherwise pull the content away
    // from the finger each frame. OnDragEnded is looked up when the drag ends, so it can be
    // assigned after binding.
    scrollRect->OnValueChanged = [this](Vec2) { OnContentMoved(); };
    scrollRect->OnDragStarted = [this] { CancelJump(); };
    scrollRect->OnDragEnded = [this](Vec2 lastDelta) {
        if (OnDragEnded)
            OnDragEnded(lastDelta);
    };
    ApplyDirection();
}

ScrollRect& Scroller::GetScrollRect() const {
    ScrollRect* s = _scrollRect.Get();
    if (!s)
        throw InvalidOperationException("The scroller '" + GetObject().Name() +
                                        "' has no scroll view");
    return *s;
}

Object& Scroller::Content() const {
    Object* c = _content.Get();
    if (!c)
        throw InvalidOperationException("The scroller '" + GetObject().Name() + "' has no content");
    return *c;
}

void Scroller::SetDirection(ScrollDirection direction) {
    _direction = direction;
    ApplyDirection();
}

// Pins the content to the top or left edge with its pivot on that edge, which is what lets
// ScrollPosition read the anchored position directly. Changing the direction also puts the content
// back at its start and lays out the active cells along the new axis.
void Scroller::ApplyDirection() {
    ScrollRect* scrollRect = _scrollRect.Get();
    Object* content = _content.Get();
    if (!scrollRect || !content)
        return;
    const bool vertical = _direction == ScrollDirection::Vertical;
    scrollRect->SetVertical(vertical);
    scrollRect->SetHorizontal(!vertical);
    RectTransform& t = content->Transform();
    if (vertical) {
        t.SetAnchors({0, 1}, {1, 1});
        t.SetPivot({0.5f, 1});
        t.SetSizeDelta({0, _contentLength});
    } else {
        t.SetAnchors({0, 0}, {0, 1});
        t.SetPivot({0, 0.5f});
        t.SetSizeDelta({_contentLength, 0});
    }
    t.SetAnchoredPosition({0, 0});
    for (ScrollerCell* cell : _active)
        PlaceCell(*cell);
}

float Scroller::PaddingBefore() const {
    return _direction == ScrollDirection::Vertical ? _padding.top : _padding.left;
}

float Scroller::PaddingAfter() const {
    return _direction == ScrollDirection::Vertical ? _padding.bottom : _padding.right;
}

float Scroller::ViewLength() const {
    const Rect r = GetScrollRect().Viewport()->Transform().GetRect();
    return _direction == ScrollDirection::Vertical ? r.height : r.width;
}

// Negative when the content is shorter than the view, so callers test the sign before they divide
// or clamp.
float Scroller::ScrollSize() const {
    return _contentLength - ViewLength();
}

// Scrolling on moves the content up, towards positive y, but left, towards negative x; a content x
// of -250 is therefore position 250.
float Scroller::ScrollPosition() const {
    const Vec2 p = Content().Transform().AnchoredPosition();
    return _direction == ScrollDirection::Vertical ? p.y : -p.x;
}

float Scroller::NormalizedScrollPosition() const {
    const float size = ScrollSize();
    return size > 0 ? ScrollPosition() / size : 0;
}

float Scroller::ClampPosition(float position) const {
    // Non-finite values are refused here because an infinite position would keep the loops in
    // WrapIfLooping running for ever.
    if (!std::isfinite(position)) {
        throw ArgumentOutOfRangeException("position", std::to_string(position));
    }
    if (_loop && _dataCount > 0)
        return position;  // wrapped into the middle lap instead
    const float size = ScrollSize();
    if (size <= 0)
        return 0;
    return std::clamp(position, 0.0f, size);
}

// Leaves the cross axis alone and does not clamp; the setters pass the position through
// ClampPosition first. The scroll view keeps its velocity through this call, so whoever wants the
// content to rest there calls StopMovement as well.
void Scroller::MoveTo(float position) {
    const Vec2 current = Content().Transform().AnchoredPosition();
    const Vec2 target = _direction == ScrollDirection::Vertical ? Vec2{current.x, position}
                                                                : Vec2{-position, current.y};
    GetScrollRect().SetContentPosition(target);
}

void Scroller::SetScrollPosition(float position) {
    MoveTo(ClampPosition(position));
}

void Scroller::SetScrollPositionImmediately(float position) {
    GetScrollRect().StopMovement();
    MoveTo(ClampPosition(position));
}

int Scroller::DataIndexOf(int index) const {
    if (_loop && _dataCount > 0)
        return NonNegativeModulo(index, _dataCount);
    return index;
}

// Lengths are stored once per entry, and the modulo lets the cells of all three laps share them.
// Needs at least one entry, or the modulo would divide by zero.
float Scroller::CellLength(int cellIndex) const {
    return _sizes[static_cast<std::size_t>(NonNegativeModulo(cellIndex, _dataCount))];
}

// The distance from a cell to its twin in the next lap, including the spacing after the last
// entry: lengths 100, 200 and 50 with spacing 10 make a lap of 380.
float Scroller::LoopLength() const {
    if (!_loop || _dataCount == 0)
        return 0;
    return _offsets[static_cast<std::size_t>(_dataCount)] - _offsets[0];
}

void Scroller::SetContentLength(float length) {
    _contentLength = length;
    RectTransform& t = Content().Transform();
    const Vec2 size = t.SizeDelta();
    t.SetSizeDelta(_direction == ScrollDirection::Vertical ? Vec2{size.x, length}
                                                           : Vec2{length, size.y});
}

void Scroller::Reload(float normalizedPosition) {
    ReloadAt(normalizedPosition, false);
}

void Scroller::ReloadInPlace() {
    ReloadAt(ScrollPosition(), true);
}

// Takes either a scroll position, when absolute is set, or a fraction of the scrollable length.
// The active cells go back to the pool before the source is asked, because their indices refer to
// the old layout.
void Scroller::ReloadAt(float value, bool absolute) {
    if (!std::isfinite(value))
        value = 0;
    CancelJump();
    RecycleAll();
    const int count = _dataSource ? _dataSource->GetNumberOfCells(*this) : 0;
    if (count < 0) {
        throw InvalidOperationException("The data source of '" + GetObject().Name() + "' gave " +
                                        std::to_string(count) + " cells");
    }
    _dataCount = count;
    _cellCount = _loop ? count * 3 : count;
    _sizes.assign(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        const float size = _dataSource->GetCellViewSize(*this, i);
        if (!std::isfinite(size) || size < 0) {
            throw InvalidOperationException("The data source of '" + GetObject().Name() +
                                            "' gave cell " + std::to_string(i) + " the length " +
                                            std::to_string(size));
        }
        _sizes[static_cast<std::size_t>(i)] = size;
    }
    // One element more than there are cells, for the end of the last one. With padding 5, lengths
    // 100 and 200 and spacing 10, a list that does not loop gets the offsets 5, 115 and 315.
    _offsets.resize(static_cast<std::size_t>(_cellCount) + 1);
    float at = PaddingBefore();
    float shortest = 0;
    for (int c = 0; c < _cellCount; ++c) {
        _offsets[static_cast<std::size_t>(c)] = at;
        const float length = CellLength(c);
        shortest = c == 0 ? length : std::min(shortest, length);
        at += length + (c + 1 < _cellCount ? _spacing : 0);
    }
    _offsets[static_cast<std::size_t>(_cellCount)] = at + (_cellCount > 0 && _loop ? _spacing : 0);
    SetContentLength(at + PaddingAfter());

    // Enough room that scrolling never grows the lists: the cells one view can hold.
    const float view = ViewLength();
    std::size_t capacity = static_cast<std::size_t>(_cellCount);
    // A view of 300 with a shortest cell of 90 and spacing 10 gives 300 / 100 + 3 = 6 cells. When
    // length and spacing add up to zero the division is skipped and the cell count stands.
    if (shortest + _spacing > 0) {
        capacity = std::min(capacity, static_cast<std::size_t>(view / (shortest + _spacing)) + 3);
    }
    _active.reserve(capacity);
    _recycled.reserve(_recycled.size() + capacity);

    float position = value;
    if (!absolute) {
        // In a loop the fraction is of one lap, so 0.25 of a lap of 380 is 95, and the wrap then
        // brings it near the middle lap. Otherwise it is of the scroll size: 0.5 with content 1000
        // and view 300 gives 350.
        position = _loop && _dataCount > 0 ? std::clamp(value, 0.0f, 1.0f) * LoopLength()
                                           : value * std::max(0.0f, ScrollSize());
    }
    SetScrollPositionImmediately(position);
    // Run directly as well, because a reload may land on the position the content already had and
    // so bring no change report, yet the cells were all recycled.
    OnContentMoved();
}

void Scroller::OnContentMoved() {
    WrapIfLooping();
    RefreshVisibleCells();
}

void Scroller::WrapIfLooping() {
    const float lap = LoopLength();
    if (lap <= 0)
        return;
    // Keep the view within half a lap of the middle lap's start.
    const float low = _offsets[0] + lap * 0.5f;
    // The range is exactly one lap wide, so every position has one place in it. With a lap of 380
    // and no padding it is [190, 570): position 600 becomes 220 with laps at -1, and in a list of
    // three entries cell 4 becomes cell 1.
    const float high = low + lap;
    const float position = ScrollPosition();
    int laps = 0;
    float wrapped = position;
    while (wrapped < low) {
        wrapped += lap;
        ++laps;
    }
    while (wrapped >= high) {
        wrapped -= lap;
        --laps;
    }
    if (laps == 0)
        return;
    const float moved = wrapped - position;
    // ShiftContent also moves the reference of a drag under way, so the finger does not notice the
    // wrap.
    GetScrollRect().ShiftContent(_direction == ScrollDirection::Vertical ? Vec2{0, moved}
                                                                         : Vec2{-moved, 0});
    // Update works out each position from the jump's start, so the start has to wrap along with
    // the content.
    _jumpStart += moved;
    // The cells in view stay where they are on screen and now count in another lap.
    for (ScrollerCell* cell : _active) {
        cell->_cellIndex += laps * _dataCount;
        PlaceCell(*cell);
    }
}

// Does not take the cell out of _active; the caller does that. The object is already inactive when
// OnRecycled runs.
void Scroller::Recycle(ScrollerCell* cell) {
    cell->_inList = false;
    cell->GetObject().SetActive(false);
    cell->OnRecycled();
    _recycled.push_back(cell);
}

void Scroller::RecycleAll() {
    for (ScrollerCell* cell : _active)
        Recycle(cell);
    _active.clear();
}

ScrollerCell* Scroller::Dequeue(const ScrollerCellTemplate& cellTemplate) {
    ScrollerCell* cell = nullptr;
    for (std::size_t i = _recycled.size(); i-- > 0;) {
        ScrollerCell* candidate = _recycled[i];
        if (candidate->IsDestroyRequested()) {
            // Fills the gap with the last element, which is cheap but does not keep the pool's
            // order. That element comes from an index the backward loop has already checked, so no
            // candidate is missed.
            _recycled[i] = _recycled.back();
            _recycled.pop_back();
            continue;
        }
        if (candidate->_cellIdentifier == cellTemplate.Identifier()) {
            cell = candidate;
            _recycled[i] = _recycled.back();
            _recycled.pop_back();
            break;
        }
    }
    if (!cell) {
        cell = cellTemplate.Build(Content());
        cell->_cellIdentifier = cellTemplate.Identifier();
        if (cell->GetObject().Parent() != &Content())
            cell->GetObject().SetParent(&Content());
    }
    // MakeCell sets the pending indices before it asks the source, so the cell knows its entry
    // before it is activated and before the source fills it in.
    cell->_dataIndex = _pendingDataIndex;
    cell->_cellIndex = _pendingCellIndex;
    cell->GetObject().SetActive(true);
    return cell;
}

void Scroller::PlaceCell(ScrollerCell& cell) const {
    // A wrap can push cells at the end of the run past the first or last lap. They are left where
    // they are, and the next refresh recycles them because their index is out of range.
    if (cell._cellIndex < 0 || cell._cellIndex >= _cellCount)
        return;
    const float offset = _offsets[static_cast<std::size_t>(cell._cellIndex)];
    const float length = CellLength(cell._cellIndex);
    RectTransform& t = cell.GetObject().Transform();
    if (_direction == ScrollDirection::Vertical) {
        t.SetAnchors({0, 1}, {1, 1});
        t.SetPivot({0.5f, 1});
        // The anchors stretch the cell across the content, so a negative size delta cuts the
        // padding off. Left 20 and right 10 make it 30 narrower and shift its centre 5 to the
        // right. The offset is negated because y grows upwards.
        t.SetSizeDelta({-(_padding.left + _padding.right), length});
        t.SetAnchoredPosition({(_padding.left - _padding.right) * 0.5f, -offset});
    } else {
        t.SetAnchors({0, 0}, {0, 1});
        t.SetPivot({0, 0.5f});
        t.SetSizeDelta({length, -(_padding.top + _padding.bottom)});
        t.SetAnchoredPosition({offset, (_padding.bottom - _padding.top) * 0.5f});
    }
}

ScrollerCell* Scroller::MakeCell(int cellIndex) {
    const int dataIndex = DataIndexOf(cellIndex);
    _pendingDataIndex = dataIndex;
    _pendingCellIndex = cellIndex;
    ScrollerCell* cell = _dataSource->GetCellView(*this, dataIndex, cellIndex);
    _pendingDataIndex = -1;
    _pendingCellIndex = -1;
    if (!cell) {
        throw InvalidOperationException("The data source of '" + GetObject().Name() +
                                        "' gave no cell for entry " + std::to_string(dataIndex));
    }
    // Set again for a source that returns a cell it did not get from Dequeue; the parent and the
    // active state are put right below for the same reason.
    cell->_dataIndex = dataIndex;
    cell->_cellIndex = cellIndex;
    cell->_inList = true;
    if (cell->GetObject().Parent() != &Content())
        cell->GetObject().SetParent(&Content());
    if (!cell->GetObject().ActiveSelf())
        cell->GetObject().SetActive(true);
    PlaceCell(*cell);
    return cell;
}

void Scroller::RefreshVisibleCells() {
    // The data source and the cell hooks run inside this method and may scroll or reload the list.
    // Such a nested call only asks for another pass, so _active is not changed by two refreshes at
    // once. The guard object clears the flag on every way out, exceptions included.
    if (_refreshing) {
        _refreshAgain = true;
        return;
    }
    _refreshing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_refreshing};
    do {
        _refreshAgain = false;
        if (!_dataSource || _cellCount == 0) {
            RecycleAll();
            return;
        }
        const float start = ScrollPosition();
        const float end = start + ViewLength();
        // First cell whose far edge lies past the view's start, last whose leading edge
        // lies before the view's end.
        const auto begin = _offsets.begin();
        const auto cellsEnd = begin + _cellCount;
        // With offsets 0, 110 and 320 and lengths 100, 200 and 50, a view from 105 to 320 first
        // finds cell 0, which ends at 100, so the loop below moves on to cell 1. The cell that
        // starts exactly at 320 is left out, and last is 1 too.
        int first = static_cast<int>(std::upper_bound(begin, cellsEnd, start) - begin) - 1;
        first = std::max(first, 0);
        while (first < _cellCount &&
               _offsets[static_cast<std::size_t>(first)] + CellLength(first) <= start) {
            ++first;
        }
        const int last = static_cast<int>(std::lower_bound(begin, cellsEnd, end) - begin) - 1;

        // Put back what left the view; the active cells stay one contiguous run.
        while (!_active.empty() &&
               (_active.front()->_cellIndex < first || _active.front()->_cellIndex > last)) {
            Recycle(_active.front());
            _active.erase(_active.begin());
        }
        while (!_active.empty() &&
               (_active.back()->_cellIndex > last || _active.back()->_cellIndex < first)) {
            Recycle(_active.back());
            _active.pop_back();
        }
        // Happens when the view shows only spacing or padding. In this loop, continue goes to the
        // condition at the bottom, so a requested extra pass still runs.
        if (first > last)
            continue;
        if (_active.empty()) {
            for (int c = first; c <= last && !_refreshAgain; ++c)
                _active.push_back(MakeCell(c));
            continue;
        }
        // Growing outwards from both ends keeps the run ordered and without gaps, as the trimming
        // above and the Start and End getters expect. Once another pass is requested, first and
        // last are out of date, so filling stops early.
        for (int c = _active.front()->_cellIndex - 1; c >= first && !_refreshAgain; --c) {
            _active.insert(_active.begin(), MakeCell(c));
        }
        for (int c = _active.back()->_cellIndex + 1; c <= last && !_refreshAgain; ++c) {
            _active.push_back(MakeCell(c));
        }
    } while (_refreshAgain);
}

// Drops the callback without calling it: a jump that is cut short does not report that it is done.
void Scroller::CancelJump() {
    _jumping = false;
    _jumpDone = nullptr;
}

// Scrolls until the point at cellOffset along the cell meets the point at scrollerOffset along the
// view, both as fractions. Any earlier jump is cancelled, and an empty list reports done at once.
void Scroller::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset,
                               bool useSpacing, Ease ease, float duration, TweenCallback onDone,
                               LoopJumpDirection direction) {
    CancelJump();
    if (_dataCount == 0) {
        if (onDone)
            onDone();
        return;
    }
    const int entry = _loop ? DataIndexOf(dataIndex) : std::clamp(dataIndex, 0, _dataCount - 1);
    // Aims at the entry's copy in the middle lap; the distance is reduced to less than one lap
    // below, so the choice of copy does not change what is shown.
    const int cellIndex = _loop ? entry + _dataCount : entry;
    float cellLength = CellLength(cellIndex);
    if (useSpacing)
        cellLength += _spacing;
    // With both offsets at 0.5 the cell is centred: a cell at 490 of length 200 in a view of 300
    // gives 490 - 150 + 100 = 440, and the centres of both lie at 590.
    const float target = GetScrollPositionForCellViewIndex(cellIndex) -
                         scrollerOffset * ViewLength() + cellOffset * cellLength;
    const float from = ScrollPosition();
    float delta = 0;
    if (_loop) {
        const float lap = LoopLength();
        // Positions a whole lap apart look the same, so only the remainder counts. With a lap of
        // 380 and a difference of -100, forward is 280 and backward is -100; shortest picks -100,
        // since 280 is more than half a lap.
        delta = lap > 0 ? std::fmod(target - from, lap) : 0;
        if (delta < 0)
            delta += lap;  // now in [0, lap): the forward way
        switch (direction) {
            case LoopJumpDirection::Forward:
                break;
            case LoopJumpDirection::Backward:
                if (delta > 0)
                    delta -= lap;
                break;
            case LoopJumpDirection::Shortest:
                if (delta > lap * 0.5f)
                    delta -= lap;
                break;
        }
    } else {
        // Clamping before the distance is taken lets the ease run over the way the content can
        // really go, instead of stalling at the edge.
        delta = ClampPosition(target) - from;
    }
    GetScrollRect().StopMovement();
    // Written as a negation so that a NaN duration also jumps at once and does not reach the
    // division in Update.
    if (!(duration > 0)) {
        SetScrollPositionImmediately(from + delta);
        if (onDone)
            onDone();
        return;
    }
    _jumping = true;
    _jumpStart = from;
    _jumpDelta = delta;
    _jumpDuration = duration;
    _jumpElapsed = 0;
    _jumpEase = ease;
    _jumpDone = std::move(onDone);
}

void Scroller::Update() {
    if (!_jumping)
        return;
    _jumpElapsed += Time::UnscaledDeltaTime();
    const float t = std::min(_jumpElapsed / _jumpDuration, 1.0f);
    // Stopped in every frame of the jump, so that inertia or the elastic spring does not work
    // against the eased position.
    GetScrollRect().StopMovement();
    // Worked out from the start and not from the last frame, so rounding does not add up, and a
    // wrap during the jump only has to correct _jumpStart.
    MoveTo(_jumpStart + EvaluateEase(_jumpEase, t) * _jumpDelta);
    if (t < 1)
        return;
    // The jump's state is cleared before the callback runs, so the callback may start the next
    // jump without having it wiped afterwards.
    _jumping = false;
    auto done = std::move(_jumpDone);
    _jumpDone = nullptr;
    if (done)
        done();
}

// The spacing after a cell counts as part of that cell, and positions outside the list give the
// first or last cell. An empty list gives 0, which is then not a valid index.
int Scroller::GetCellViewIndexAtPosition(float position) const {
    if (_cellCount == 0)
        return 0;
    const auto begin = _offsets.begin();
    const int index =
        static_cast<int>(std::upper_bound(begin, begin + _cellCount, position) - begin) - 1;
    return std::clamp(index, 0, _cellCount - 1);
}

float Scroller::GetScrollPositionForCellViewIndex(int cellIndex) const {
    if (_cellCount == 0)
        return PaddingBefore();
    return _offsets[static_cast<std::size_t>(std::clamp(cellIndex, 0, _cellCount - 1))];
}

float Scroller::GetScrollPositionForDataIndex(int dataIndex) const {
    if (_dataCount == 0)
        return PaddingBefore();
    // A looping list answers with the middle lap's copy; without a loop, an index out of range is
    // clamped by the call below.
    const int cellIndex = _loop ? DataIndexOf(dataIndex) + _dataCount : dataIndex;
    return GetScrollPositionForCellViewIndex(cellIndex);
}

// Finds only entries that have an active cell, and returns null for the others. When a short loop
// shows an entry twice, the copy nearest the start of the view is returned.
ScrollerCell* Scroller::GetCellViewAtDataIndex(int dataIndex) const {
    const int entry = DataIndexOf(dataIndex);
    for (ScrollerCell* cell : _active) {
        if (cell->_dataIndex == entry)
            return cell;
    }
    return nullptr;
}

int Scroller::StartCellViewIndex() const {
    return _active.empty() ? -1 : _active.front()->_cellIndex;
}
int Scroller::EndCellViewIndex() const {
    return _active.empty() ? -1 : _active.back()->_cellIndex;
}
// In a loop the start can be greater than the end: with five entries, cells 8 to 10 show the
// entries 3, 4 and 0. With no active cells the result is -1.
int Scroller::StartDataIndex() const {
    return _active.empty() ? -1 : _active.front()->_dataIndex;
}
int Scroller::EndDataIndex() const {
    return _active.empty() ? -1 : _active.back()->_dataIndex;
}

}  // namespace engine

/*
 * Scrolls a content object inside a viewport by dragging, by gliding or springing back after
 * release, and by a scrollbar. Drags and LateUpdate work out a wanted position, correct it with
 * CalculateOffset and store it through SetContentPosition, which updates the scrollbar and reports
 * the move. Edges are measured in the viewport's local space, and their differences are added
 * directly to the anchored position, so both need the same scale and axes. LateUpdate derives the
 * velocity from movement between frames, which is why ShiftContent moves the reference points
 * along with the content.
 */
#include "engine/list/ScrollRect.h"

#include <cmath>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/list/Scrollbar.h"

namespace engine {
namespace {

float& Axis(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far a drag may pull the content past its edge: the further it is pulled, the less
// it follows, never more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0)
        return 0;
    const float magnitude = std::fabs(overStretch);
    // The result nears viewSize but stays below it: with a view of 550, a pull of 1000 gives (1 -
    // 1/2) * 550 = 275.
    const float pulled = (1 - 1 / (magnitude * 0.55f / viewSize + 1)) * viewSize;
    return overStretch < 0 ? -pulled : pulled;
}

// A critically damped spring towards target that settles in about smoothTime seconds.
float SpringTowards(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0)
        return current;
    // smoothTime must be above 0, since it is the divisor here.
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame cannot
    // make the spring blow up. With smoothTime 0.1 and dt 0.02, x is 0.4 and decay about 0.67.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        // The velocity is cleared as well, or it would carry the value past the target in the next
        // frame.
        result = target;
        velocity = 0;
    }
    return result;
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// Falls back to this component's own object, so callers need no null check.
Object* ScrollRect::Viewport() const {
    if (Object* v = _viewport.Get())
        return v;
    return &GetObject();
}

// The rate is the share of velocity left after one second. Above 1 it would make a glide speed up
// in LateUpdate, hence the upper limit.
void ScrollRect::SetDecelerationRate(float rate) {
    if (!(rate >= 0))
        rate = 0;  // also NaN
    _decelerationRate = rate > 1 ? 1 : rate;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const Rect r = Viewport()->Transform().GetRect();
    return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    Object* content = _content.Get();
    // Without content the view stands in, so that nothing is hidden and no correction results.
    if (!content)
        return ViewBounds();
    const RectTransform& view = Viewport()->Transform();
    const Affine2 toView = view.WorldMatrix().Inverse() * content->Transform().WorldMatrix();
    const Rect r = content->Transform().GetRect();
    // All four corners are mapped because under rotation or a negative scale the two extreme ones
    // may no longer give the minimum and maximum.
    const Vec2 corners[4] = {toView.Apply(r.Min()), toView.Apply({r.XMin(), r.YMax()}),
                             toView.Apply(r.Max()), toView.Apply({r.XMax(), r.YMin()})};
    Bounds b{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
    }
    // Content smaller than the view counts as the view's size, grown away from its pivot,
    // so that it rests against the edge its pivot marks.
    const Bounds v = ViewBounds();
    const Vec2 pivot = content->Transform().Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = Axis(b.max, axis) - Axis(b.min, axis);
        const float viewSize = Axis(v.max, axis) - Axis(v.min, axis);
        if (size < viewSize) {
            const float grow = viewSize - size;
            // With a view 100 high, content 60 high and pivot y 1, all 40 missing units are added
            // below, so the content rests against the top.
            Axis(b.min, axis) -= grow * Axis(pivot, axis);
            Axis(b.max, axis) += grow * (1 - Axis(pivot, axis));
        }
    }
    return b;
}

// Returns the correction that closes the gap between content and view edge after a move by delta,
// or zero where there is none. With the view at 0..100 and content at 0..300, a delta of 20 leaves
// a gap of 20 at the low edge and gives -20. ContentBounds is at least as large as the view, so
// one side at most can have a gap and the else-if is enough.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (_movement == MovementType::Unrestricted)
        return offset;
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? _horizontal : _vertical))
            continue;
        const float min = Axis(c.min, axis) + Axis(delta, axis);
        const float max = Axis(c.max, axis) + Axis(delta, axis);
        if (min > Axis(v.min, axis)) {
            Axis(offset, axis) = Axis(v.min, axis) - min;
        } else if (max < Axis(v.max, axis)) {
            Axis(offset, axis) = Axis(v.max, axis) - max;
        }
    }
    return offset;
}

Vec2 ScrollRect::ContentPosition() const {
    Object* content = _content.Get();
    return content ? content->Transform().AnchoredPosition() : Vec2{0, 0};
}

void ScrollRect::SetContentPosition(Vec2 position) {
    // A NaN would differ from every position, pass the equality test below and spread through the
    // transform into the bounds.
    if (!Finite(position)) {
        throw ArgumentOutOfRangeException(
            "position", std::to_string(position.x) + ", " + std::to_string(position.y));
    }
    Object* content = _content.Get();
    if (!content || content->Transform().AnchoredPosition() == position)
        return;
    content->Transform().SetAnchoredPosition(position);
    UpdateScrollbars();
    NotifyIfMoved();
}

// Moves the content without counting it as scrolling. The drag origin, the velocity reference and
// the last reported position move along, so a running drag continues smoothly, the velocity shows
// no jump and the shift itself is not reported as a move. A non-finite offset is ignored here, not
// thrown.
void ScrollRect::ShiftContent(Vec2 offset) {
    Object* content = _content.Get();
    if (!content || !Finite(offset))
        return;
    const Vec2 position = content->Transform().AnchoredPosition() + offset;
    content->Transform().SetAnchoredPosition(position);
    _contentStartPosition += offset;
    _previousPosition += offset;
    _lastReported = position;
}

// Gives 0 where the low edges meet and 1 where the high edges meet. With the view at 0..100 and
// content at -150..250, 300 units are hidden and the result is 150 / 300 = 0.5. Content pulled
// past an edge gives values outside 0..1, and an axis with nothing hidden gives 0.
Vec2 ScrollRect::NormalizedPosition() const {
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    Vec2 out{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden =
            (Axis(c.max, axis) - Axis(c.min, axis)) - (Axis(v.max, axis) - Axis(v.min, axis));
        if (hidden > 0)
            Axis(out, axis) = (Axis(v.min, axis) - Axis(c.min, axis)) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
    if (!(value >= 0))
        value = 0;  // also NaN
    if (value > 1)
        value = 1;
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden =
        (Axis(c.max, axis) - Axis(c.min, axis)) - (Axis(v.max, axis) - Axis(v.min, axis));
    if (hidden <= 0)
        return;
    // The inverse of NormalizedPosition: with 300 units hidden and the view starting at 0, a value
    // of 1 puts the content's low edge at -300.
    const float wantedMin = Axis(v.min, axis) - value * hidden;
    Vec2 position = ContentPosition();
    Axis(position, axis) += wantedMin - Axis(c.min, axis);
    SetContentPosition(position);
}

void ScrollRect::UpdateScrollbars() {
    Scrollbar* bar = _verticalScrollbar.Get();
    if (!bar || !_content.Get())
        return;
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    const float contentHeight = c.max.y - c.min.y;
    const float viewHeight = v.max.y - v.min.y;
    // The bar's size is the visible share of the content: a view of 200 over content of 800 gives
    // 0.25.
    bar->SetSize(contentHeight > 0 ? viewHeight / contentHeight : 1);
    bar->SetValueWithoutNotify(VerticalNormalizedPosition());
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    _verticalScrollbar = bar;
    if (!bar)
        return;
    // The callback holds a handle instead of a raw pointer, so it does nothing when the handle no
    // longer yields this component.
    bar->OnValueChanged = [handle = Handle<ScrollRect>(this)](float value) {
        if (ScrollRect* self = handle.Get())
            self->SetVerticalNormalizedPosition(value);
    };
    UpdateScrollbars();
}

void ScrollRect::NotifyIfMoved() {
    const Vec2 position = ContentPosition();
    if (_reported && position == _lastReported)
        return;
    // Stored before the callback runs, so a handler that sets the same position again does not
    // cause a second report.
    _reported = true;
    _lastReported = position;
    if (OnValueChanged)
        OnValueChanged(NormalizedPosition());
}

void ScrollRect::LateUpdate() {
    if (!_content.Get())
        return;
    // Unscaled time keeps the list scrolling while the game is paused by a time scale of 0.
    const float dt = Time::UnscaledDeltaTime();
    Vec2 offset = CalculateOffset({0, 0});
    if (!_dragging && (offset != Vec2{0, 0} || _velocity != Vec2{0, 0})) {
        Vec2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Axis(_velocity, axis);
            if (!(axis == 0 ? _horizontal : _vertical)) {
                v = 0;
                continue;
            }
            // Past an edge the spring replaces the glide and takes over its velocity, so the
            // content slows and returns without a jerk.
            if (_movement == MovementType::Elastic && Axis(offset, axis) != 0) {
                Axis(position, axis) =
                    SpringTowards(Axis(position, axis), Axis(position, axis) + Axis(offset, axis),
                                  v, _elasticity, dt);
                if (std::fabs(v) < 1)
                    v = 0;
            } else if (_inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: a rate of
                // 0.25 leaves half the velocity after half a second, however many frames that
                // took.
                v *= std::pow(_decelerationRate, dt);
                if (std::fabs(v) < 1)
                    v = 0;
                Axis(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (_movement == MovementType::Clamped) {
            // The offset must be taken again for the new position. If the content is 5 units from
            // its edge and the glide moves it 8, the correction is 3 units back, it stops at the
            // edge and that axis loses its velocity.
            offset = CalculateOffset(position - ContentPosition());
            for (int axis = 0; axis < 2; ++axis) {
                if (Axis(offset, axis) != 0)
                    Axis(_velocity, axis) = 0;
            }
            position += offset;
        }
        SetContentPosition(position);
    }
    if (_dragging && _inertia && dt > 0) {
        const Vec2 moved = (ContentPosition() - _previousPosition) / dt;
        // Blends in about a sixth of the measured speed at 60 frames a second, so one uneven frame
        // hardly changes the glide. Holding the pointer still lets the velocity fade before
        // release.
        const float k = std::min(dt * 10.0f, 1.0f);
        _velocity = Lerp(_velocity, moved, k);
    }
    // Must follow the velocity measurement above, which needs the position of the previous frame.
    _previousPosition = ContentPosition();
    UpdateScrollbars();
    NotifyIfMoved();
}

// Ends the drag, so later OnDrag calls are ignored until a new OnBeginDrag.
void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {0, 0};
}

// Returns false for a non-finite point, so callers skip the event instead of making
// SetContentPosition throw.
bool ScrollRect::PointerToViewportLocal(const PointerEventData& e, Vec2& out) const {
    out = Viewport()->Transform().WorldToLocal(e.position);
    return Finite(out);
}

// Stops a glide at once; content past an edge still springs or snaps back, since LateUpdate also
// acts on a nonzero offset.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    _velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !_content.Get())
        return;
    if (!PointerToViewportLocal(e, _pointerStartLocal))
        return;
    _contentStartPosition = ContentPosition();
    _dragging = true;
    _lastDragDelta = {0, 0};
    _lastDragFrame = Time::FrameCount();
    if (OnDragStarted)
        OnDragStarted();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || !IsActiveAndEnabled() || !_content.Get())
        return;
    Vec2 local;
    if (!PointerToViewportLocal(e, local))
        return;
    _lastDragDelta = e.delta;
    _lastDragFrame = Time::FrameCount();
    const Vec2 current = ContentPosition();
    // Measured from the start of the drag, not summed from deltas: in clamped movement, a pointer
    // that went 50 units too far must come back 50 before the content follows.
    Vec2 position = _contentStartPosition + (local - _pointerStartLocal);
    if (!_horizontal)
        position.x = current.x;
    if (!_vertical)
        position.y = current.y;
    const Vec2 offset = CalculateOffset(position - current);
    position += offset;
    if (_movement == MovementType::Elastic) {
        const Bounds v = ViewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            if (Axis(offset, axis) != 0) {
                // The offset has already put the content at its edge; subtracting the rubber
                // amount, which has the offset's sign, lets it out again in part. With a view of
                // 550, pulling 100 past the edge shows 50.
                Axis(position, axis) -=
                    RubberDelta(Axis(offset, axis), Axis(v.max, axis) - Axis(v.min, axis));
            }
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (!_dragging)
        return;
    _dragging = false;
    Vec2 lastDelta = e.delta;
    // A release event may carry no movement of its own. If the last drag was in frame 40, a
    // release in frame 41 reports that drag's delta, while one in frame 42 reports zero because
    // the pointer had come to rest.
    if (lastDelta == Vec2{0, 0} && Time::FrameCount() - _lastDragFrame <= 1)
        lastDelta = _lastDragDelta;
    if (OnDragEnded)
        OnDragEnded(lastDelta);
}

}  // namespace engine

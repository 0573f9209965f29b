/*
 * Scrolls a content rectangle by dragging and zooms the layer around it with the wheel. The event
 * handlers apply each step at once without looking at the limits; Update then adds the glide left
 * by the last drag and calls Clamp, which fixes the zoom first and the position after it.
 * Non-finite input is dropped on the way in, because one NaN in a position or scale would spread
 * through every later step.
 */
#include "ui/input/ScrollZoomInputUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"

namespace quorbit {
namespace {

bool Finite(engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The scale a transform's matrix gives each axis.
engine::Vec2 ScaleOf(const engine::Affine2& m) {
    // Uses lengths, so rotation does not matter: a quarter turn at scale 2 has a = 0 and b = 2 or
    // -2, and still gives 2. Mirroring is lost, as the result is never negative.
    return {std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
}

}  // namespace

void ScrollZoomInputUI::Setup(engine::RectTransform* scrollContent,
                              engine::RectTransform* zoomLayer, engine::RectTransform* viewport) {
    _scrollContent = scrollContent;
    _zoomLayer = zoomLayer;
    _viewport = viewport;
}

void ScrollZoomInputUI::SetZoomMax(float value) {
    // A bad value leaves the previous limit in place.
    if (std::isfinite(value) && value > 0)
        _zoomMax = value;
}

float ScrollZoomInputUI::CurrentZoomRate() const {
    return _zoomLayer ? _zoomLayer->LocalScale().x : 1.0f;
}

void ScrollZoomInputUI::ResizeContent(engine::Vec2 size) {
    if (_scrollContent && Finite(size))
        _scrollContent->SetSizeDelta({std::max(size.x, 0.0f), std::max(size.y, 0.0f)});
}

ScrollZoomInputUI::Box ScrollZoomInputUI::Viewport() const {
    if (_viewport) {
        const engine::Rect r = _viewport->WorldRect();
        return {r.Min(), {r.XMax(), r.YMax()}};
    }
    // Without a viewport the whole screen is the view, with world units taken as screen units.
    return {{0, 0}, {engine::Screen::Width(), engine::Screen::Height()}};
}

ScrollZoomInputUI::Box ScrollZoomInputUI::ContentBox() const {
    const engine::Rect r = _scrollContent->WorldRect();
    return {r.Min(), {r.XMax(), r.YMax()}};
}

// Gives the content's size as it would be at zoom 1. The zoom layer's own scale is left out: the
// parent's matrix covers everything above it, and the loop stops just below it. Content 400 wide
// with its own scale 0.5 under a parent scale of 2 gives 400 at any zoom. The content must sit
// below the zoom layer, or the loop climbs to the root and multiplies in unrelated scales. Both
// pointers must be set.
engine::Vec2 ScrollZoomInputUI::UnzoomedContentSize() const {
    const engine::Rect own = _scrollContent->GetRect();
    engine::Vec2 scale{1, 1};
    if (engine::Object* parent = _zoomLayer->Owner().Parent())
        scale = ScaleOf(parent->Transform().WorldMatrix());
    // The content's own scale, and any between it and the zoom layer.
    for (engine::Object* o = &_scrollContent->Owner(); o && o != &_zoomLayer->Owner();
         o = o->Parent()) {
        const engine::Vec2 local = o->Transform().LocalScale();
        scale = {scale.x * std::abs(local.x), scale.y * std::abs(local.y)};
    }
    return {own.width * scale.x, own.height * scale.y};
}

float ScrollZoomInputUI::PinchRate(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 d1,
                                   engine::Vec2 d2) {
    // Subtracting each delta gives where the pointers were before this step: a distance that grows
    // from 100 to 110 asks for a rate of 1.1, within the step limits. Distances under 1 would make
    // the ratio jump, so they leave the zoom alone.
    const float now = (p1 - p2).Length();
    const float before = ((p1 - d1) - (p2 - d2)).Length();
    if (!std::isfinite(now) || !std::isfinite(before) || now < 1 || before < 1)
        return 1;
    return std::clamp(now / before, MinStepRate, MaxStepRate);
}

float ScrollZoomInputUI::WheelRate(float notches) {
    if (!std::isfinite(notches))
        return 1;
    // Each notch multiplies, so 2 notches apply the rate twice and a negative number divides by
    // it; the clamp keeps one event from jumping too far.
    return std::clamp(std::pow(WheelRatePerNotch, notches), MinStepRate, MaxStepRate);
}

void ScrollZoomInputUI::Zoom(float rate) {
    if (!_zoomLayer || !std::isfinite(rate) || rate <= 0)
        return;
    const float next = CurrentZoomRate() * rate;
    if (std::isfinite(next) && next > 0)
        _zoomLayer->SetLocalScale(next);
}

void ScrollZoomInputUI::MoveContent(engine::Vec2 delta) {
    if (!_scrollContent || !Finite(delta))
        return;
    // Movement on an axis that does not scroll is dropped, so a slanted drag still moves along the
    // other.
    if (!_isHorizontal)
        delta.x = 0;
    if (!_isVertical)
        delta.y = 0;
    _scrollContent->SetWorldPosition(_scrollContent->WorldPosition() + delta);
}

// The lowest zoom is the one at which the content just covers the view on every scrolling axis. A
// view of 800 x 600 and content of 1000 x 400 need 0.8 across and 1.5 down, so 1.5 is the floor
// when both axes scroll.
void ScrollZoomInputUI::Clamp() {
    if (!_scrollContent || !_zoomLayer)
        return;
    const Box view = Viewport();
    const engine::Vec2 viewSize = view.max - view.min;
    const engine::Vec2 base = UnzoomedContentSize();
    const float zoomY = _isVertical && base.y > 0 ? viewSize.y / base.y : 0;
    const float zoomX = _isHorizontal && base.x > 0 ? viewSize.x / base.x : 0;
    float lowest = _isHorizontal ? std::max(zoomY, zoomX) : zoomY;
    // Content with no size on the axes that scroll covers nothing at any zoom.
    if (!std::isfinite(lowest) || lowest <= 0)
        lowest = std::min(1.0f, _zoomMax);
    // Covering the view wins over the zoom limit, and the upper bound must not fall below the
    // lower one, which std::clamp requires.
    const float highest = std::max(_zoomMax, lowest);
    float zoom = CurrentZoomRate();
    zoom = std::isfinite(zoom) ? std::clamp(zoom, lowest, highest) : lowest;
    _zoomLayer->SetLocalScale(zoom);

    // Read only after the scale is set, since the zoom changes the content's world box.
    const Box content = ContentBox();
    engine::Vec2 shift{0, 0};
    if (_isHorizontal) {
        // Closes a gap at one edge: with a view from 0 to 800 and content from -300 to 700, the
        // shift is 100 and the content ends at 800. If both edges show a gap, the max edge is the
        // one aligned.
        if (view.max.x > content.max.x)
            shift.x = view.max.x - content.max.x;
        else if (content.min.x > view.min.x)
            shift.x = view.min.x - content.min.x;
    }
    if (_isVertical) {
        if (view.max.y > content.max.y)
            shift.y = view.max.y - content.max.y;
        else if (content.min.y > view.min.y)
            shift.y = view.min.y - content.min.y;
    }
    if (shift.x != 0 || shift.y != 0)
        _scrollContent->SetWorldPosition(_scrollContent->WorldPosition() + shift);
}

void ScrollZoomInputUI::ForceMoveToEdge(EdgeType edge) {
    if (!_scrollContent)
        return;
    const Box view = Viewport();
    // A glide still running would carry the content away from the edge in the next Update.
    _isInertialScrolling = false;
    _inertialScrollVelocity = {0, 0};
    const Box content = ContentBox();
    const engine::Vec2 size = content.max - content.min;
    engine::Vec2 p = _scrollContent->WorldPosition();
    switch (edge) {
        case EdgeType::Top:
            // Half the size is used because the position is taken as the content's centre. For a
            // view from 0 to 600 and content 1000 high, the centre goes to 100 and the content
            // spans -400 to 600.
            p.y = view.max.y - size.y / 2;
            break;
        case EdgeType::Bottom:
            p.y = view.min.y + size.y / 2;
            break;
        case EdgeType::Right:
            p.x = view.max.x - size.x / 2;
            break;
        case EdgeType::Left:
            p.x = view.min.x + size.x / 2;
            break;
    }
    if (Finite(p))
        _scrollContent->SetWorldPosition(p);
}

// A press stops the glide and clears both gesture flags, so nothing is left over from an earlier
// gesture.
void ScrollZoomInputUI::OnPointerDown(engine::PointerEventData&) {
    _isInertialScrolling = false;
    _inertialScrollVelocity = {0, 0};
    _isPinching = false;
    _isManualScrolling = false;
}

void ScrollZoomInputUI::OnInitializePotentialDrag(engine::PointerEventData&) {
    _isInertialScrolling = false;
    _inertialScrollVelocity = {0, 0};
}

void ScrollZoomInputUI::OnDrag(engine::PointerEventData& e) {
    // One pointer: the mouse is the finger (a pinch needs two, which this input never has).
    if (_isPinching)
        return;
    // This flag keeps the wheel out during the drag and lets OnEndDrag start the glide.
    _isManualScrolling = true;
    MoveContent(e.delta);
}

void ScrollZoomInputUI::OnEndDrag(engine::PointerEventData& e) {
    if (_isManualScrolling && Finite(e.delta)) {
        // The last drag step becomes the distance moved in each Update: a final delta of 5 goes on
        // at 5 per frame until a press, a new drag or ForceMoveToEdge stops it.
        _inertialScrollVelocity = e.delta;
        _isInertialScrolling = true;
    }
    _isPinching = false;
    _isManualScrolling = false;
}

void ScrollZoomInputUI::OnScroll(engine::PointerEventData& e) {
    // The wheel stands in for a pinch and, like one, never joins a drag.
    if (_isManualScrolling)
        return;
    Zoom(WheelRate(e.scrollDelta));
}

void ScrollZoomInputUI::Update() {
    if (_isInertialScrolling)
        MoveContent(_inertialScrollVelocity);
    // Runs even when nothing moved, so a change of content size, viewport or zoom limit is
    // corrected too, and comes after the glide so that no frame ends past an edge.
    Clamp();
}

}  // namespace quorbit

/*
 * Works out rectangles, positions and matrices on demand from the anchors, the pivot and the chain
 * of parents. Nothing is cached, so a change to a parent shows in the next query of its
 * descendants. Sizes come down from the screen through ParentRect and GetRect, and
 * SetLocalPosition inverts LocalPosition's formula to store an anchored position.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool RectTransform::IsScreenRoot() const {
    return _owner.Parent() == nullptr && _owner.GetComponent<Canvas>() != nullptr;
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _pivot = {0.5f, 0.5f};
    // With left 10 and right 30 in a parent 200 wide, the size delta of -40 gives a width of 160,
    // and the offset of -10 puts the centre at 90 from the left edge, leaving 10 and 30 at the
    // sides.
    _sizeDelta = {-(left + right), -(bottom + top)};
    _anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::AnchorAt(Vec2 point, Vec2 size, Vec2 pivot) {
    _anchorMin = point;
    _anchorMax = point;
    _pivot = pivot;
    _sizeDelta = size;
    _anchoredPosition = {0, 0};
}

Rect RectTransform::ParentRect() const {
    if (const Object* parent = _owner.Parent()) return parent->Transform().GetRect();
    return {0, 0, Screen::Width(), Screen::Height()};
}

Rect RectTransform::GetRect() const {
    Vec2 size;
    if (IsScreenRoot()) {
        size = {Screen::Width(), Screen::Height()};
    } else {
        const Rect parent = ParentRect();
        size = {parent.width * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
                parent.height * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
    }
    // The pivot is the local origin: pivot 0.5 and width 100 give x from -50 to 50.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    // The pivot also picks the point between the two anchors: anchors 0.2 and 0.6 with pivot 0.5
    // refer to 0.4 of the parent's width.
    const float ax = _anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x;
    const float ay = _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y;
    return {parentRect.x + parentRect.width * ax, parentRect.y + parentRect.height * ay};
}

Vec2 RectTransform::LocalPosition() const {
    if (IsScreenRoot()) return {Screen::Width() * _pivot.x, Screen::Height() * _pivot.y};
    return AnchorReference(ParentRect()) + _anchoredPosition;
}

void RectTransform::SetLocalPosition(Vec2 p) {
    // A screen root's position follows from the screen size and its pivot, so there is nothing to
    // store; SetWorldPosition has no effect on it either.
    if (IsScreenRoot()) return;
    _anchoredPosition = p - AnchorReference(ParentRect());
}

Affine2 RectTransform::LocalMatrix() const {
    return Affine2::TRS(LocalPosition(), _localRotation, _localScale);
}

Affine2 RectTransform::WorldMatrix() const {
    const Affine2 local = LocalMatrix();
    if (const Object* parent = _owner.Parent()) return parent->Transform().WorldMatrix() * local;
    return local;
}

Vec2 RectTransform::WorldPosition() const {
    const Affine2 m = WorldMatrix();
    // The pivot is the local origin, so the translation alone is its world position.
    return {m.tx, m.ty};
}

void RectTransform::SetWorldPosition(Vec2 p) {
    if (const Object* parent = _owner.Parent()) {
        SetLocalPosition(parent->Transform().WorldMatrix().Inverse().Apply(p));
    } else {
        SetLocalPosition(p);
    }
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    const Rect r = GetRect();
    const Affine2 m = WorldMatrix();
    return {m.Apply({r.XMin(), r.YMin()}), m.Apply({r.XMin(), r.YMax()}),
            m.Apply({r.XMax(), r.YMax()}), m.Apply({r.XMax(), r.YMin()})};
}

Rect RectTransform::WorldRect() const {
    const auto c = WorldCorners();
    // Rotation can bring any corner to an extreme, so all four are compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

}  // namespace engine

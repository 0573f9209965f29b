// Position, size and orientation of an Object in the UI. Anchors are fractions of the
// parent's rectangle, the pivot is a fraction of the object's own rectangle, and the
// anchored position is the pivot's offset from the anchor reference point. A root
// object that carries a Canvas covers the whole logical screen.
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace engine {

class Object;

class RectTransform {
public:
    explicit RectTransform(Object& owner) : _owner(owner) {}

    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    Vec2 LocalScale() const { return _localScale; }
    float LocalRotation() const { return _localRotation; }

    void SetAnchorMin(Vec2 v) { _anchorMin = v; }
    void SetAnchorMax(Vec2 v) { _anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    void SetPivot(Vec2 v) { _pivot = v; }
    void SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; }
    void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
    void SetLocalScale(Vec2 v) { _localScale = v; }
    void SetLocalScale(float uniform) { _localScale = {uniform, uniform}; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }

    // Stretch to fill the parent, with the given insets (left, bottom, right, top).
    void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Anchor at one point of the parent (anchors min = max = point), with a size.
    void AnchorAt(Vec2 point, Vec2 size, Vec2 pivot = {0.5f, 0.5f});

    // The rectangle in local space, relative to the pivot.
    Rect GetRect() const;
    // The parent's rectangle in the parent's local space (the screen for a root canvas).
    Rect ParentRect() const;

    // Position of the pivot in the parent's local space.
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 p);

    // Position of the pivot in world space (logical screen pixels, y up).
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 p);

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> WorldCorners() const;
    // Axis-aligned bounds of the world corners.
    Rect WorldRect() const;

    // Converts a world point into this object's local space (relative to its pivot).
    Vec2 WorldToLocal(Vec2 world) const;

    Object& Owner() const { return _owner; }

private:
    Vec2 AnchorReference(const Rect& parentRect) const;
    bool IsScreenRoot() const;

    Object& _owner;
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{0, 0};
    Vec2 _sizeDelta{100, 100};
    Vec2 _localScale{1, 1};
    float _localRotation = 0;
};

}  // namespace engine

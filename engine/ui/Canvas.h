// A Canvas groups a subtree for drawing. Root canvases, and nested canvases that
// override sorting, are drawn in order of their sort order; ties keep scene order and
// then tree order. Everything else draws in tree order (children over parents).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    // A root canvas, or a nested one that overrides sorting, starts its own draw batch.
    bool IsSortingRoot() const;

    std::string TypeName() const override { return "engine::Canvas"; }
    unsigned Roles() const override { return kRoleCanvas; }

private:
    int _sortOrder = 0;
    bool _overrideSorting = false;
};

// Fades a subtree (alpha multiplies down the tree) and can stop it from taking input.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    std::string TypeName() const override { return "engine::CanvasGroup"; }
    unsigned Roles() const override { return kRoleCanvasGroup; }

private:
    float _alpha = 1;
    bool _blocksRaycasts = true;
    bool _interactable = true;
    bool _ignoreParentGroups = false;
};

// Clips the drawing and the input of its subtree to its own rectangle, grown or shrunk
// by a padding (left, bottom, right, top; positive shrinks).
class RectMask : public Component {
public:
    unsigned Roles() const override { return kRoleRectMask; }
    void SetPadding(float left, float bottom, float right, float top) {
        _padding[0] = left;
        _padding[1] = bottom;
        _padding[2] = right;
        _padding[3] = top;
    }
    const float* Padding() const { return _padding; }
    // The soft edge per axis: content fades linearly to nothing over half this width
    // inside each edge of the clipping rectangle (0: a hard edge).
    void SetSoftness(Vec2 softness) { _softness = softness; }
    Vec2 Softness() const { return _softness; }
    bool IsSoft() const { return _softness.x > 0 || _softness.y > 0; }
    // The clipping rectangle in world space.
    Rect WorldClipRect() const;

    std::string TypeName() const override { return "engine::RectMask"; }

private:
    float _padding[4] = {0, 0, 0, 0};
    Vec2 _softness{0, 0};
};

}  // namespace engine

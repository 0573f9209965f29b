// Base of everything that draws in the UI: a colour, whether it takes input, and a
// draw operation in world space. The group alpha of the CanvasGroups above it is
// passed in when it draws.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Draw.h"

namespace engine {

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // A second colour multiplied over the first while drawing; buttons tint their graphic
    // by state with it, so the graphic's own colour stays what its owner set.
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    Color DrawColor() const { return _color * _tint; }
    unsigned Roles() const override { return kRoleGraphic; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    // Draws the graphic; groupAlpha is the product of the CanvasGroup alphas above it.
    virtual void Draw(DrawContext& context, float groupAlpha) = 0;
    // Whether a world point hits this graphic (its rectangle by default).
    virtual bool HitTest(Vec2 worldPoint) const;
    // Whether drawing it with this group alpha paints every pixel of the world rectangle
    // opaquely, so that nothing drawn before shows (false unless a graphic knows better).
    virtual bool CoversOpaquely(const Rect& worldRect, float groupAlpha) const {
        (void)worldRect;
        (void)groupAlpha;
        return false;
    }

    std::string TypeName() const override { return "engine::Graphic"; }

private:
    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
};

}  // namespace engine

// A scroll view: moves a content rectangle inside a viewport by drag, with inertia and a
// clamped or elastic edge, and reports every change of position. Time is unscaled, so a
// paused game still scrolls. Nothing here allocates once the view is set up.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Object;
class Scrollbar;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Object* Content() const { return _content.Get(); }
    void SetContent(Object* content) { _content = content; }
    // The clipping rectangle the content moves in; the view's own object when unset.
    Object* Viewport() const;
    void SetViewport(Object* viewport) { _viewport = viewport; }

    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }

    MovementType Movement() const { return _movement; }
    void SetMovement(MovementType type) { _movement = type; }
    // Seconds the elastic edge takes to spring back.
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = seconds > 0 ? seconds : 0.0001f; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool value) { _inertia = value; }
    // The fraction of the velocity kept after one second; 1 keeps the speed for ever.
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate);

    // Content units per second; positive x moves the content right, positive y up.
    Vec2 Velocity() const { return _velocity; }
    void SetVelocity(Vec2 velocity) { _velocity = velocity; }
    // Stops inertia and the elastic spring at once.
    void StopMovement() { _velocity = {0, 0}; }
    bool IsDragging() const { return _dragging; }

    Scrollbar* VerticalScrollbar() const { return _verticalScrollbar.Get(); }
    // The bar follows the content, and dragging the bar moves the content.
    void SetVerticalScrollbar(Scrollbar* bar);

    // 0 = left or bottom, 1 = right or top; 0 as well when the content fits the view.
    Vec2 NormalizedPosition() const;
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }

    // The content's anchored position; setting it reports a change but keeps the velocity.
    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 position);
    // Moves the content and the reference of a drag under way by the same offset, so the
    // drag goes on seamlessly (a looping list wraps its content this way).
    void ShiftContent(Vec2 offset);

    // Every change of the content's position, with the normalized position.
    std::function<void(Vec2 normalized)> OnValueChanged;
    // A drag by hand begins (after the event system's drag threshold).
    std::function<void()> OnDragStarted;
    // A drag by hand ends; lastDelta is the pointer's movement in the last frame of the
    // drag, (0, 0) when it held still before lifting.
    std::function<void(Vec2 lastDelta)> OnDragEnded;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    std::string TypeName() const override { return "engine::ScrollRect"; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    // Content and view bounds in the viewport's local space.
    struct Bounds {
        Vec2 min, max;
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move so that it covers the view (per axis, 0 inside).
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetNormalizedAxis(int axis, float value);
    void UpdateScrollbars();
    void NotifyIfMoved();
    bool PointerToViewportLocal(const PointerEventData& e, Vec2& out) const;

    Handle<Object> _content;
    Handle<Object> _viewport;
    Handle<Scrollbar> _verticalScrollbar;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movement = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;

    Vec2 _velocity{0, 0};
    bool _dragging = false;
    Vec2 _pointerStartLocal{0, 0};
    Vec2 _contentStartPosition{0, 0};
    Vec2 _previousPosition{0, 0};
    bool _hasPrevious = false;
    Vec2 _lastReported{0, 0};
    bool _reported = false;
    Vec2 _lastDragDelta{0, 0};
    std::int64_t _lastDragFrame = -1;
};

}  // namespace engine

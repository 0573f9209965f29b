// Moving and zooming a large content rectangle inside a viewport: a drag moves it, a pinch
// (on the desktop: the mouse wheel, 1.1 per notch) zooms it, a released drag glides on at
// its last speed, and every frame the zoom and position are clamped so that the content
// covers the viewport on the axes that may scroll.
//
// Rates are kept sane: each pinch or wheel step is clamped to 0.5..2, a pinch whose
// fingers are under 1 unit apart does nothing, the covering zoom comes from the content's
// unscaled size (so a zoom can never collapse to 0 and stay there), and only finite
// values are ever stored.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/PointerEvents.h"

namespace quorbit {

class ScrollZoomInputUI : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IInitializePotentialDragHandler,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler,
                          public engine::IScrollHandler {
public:
    enum class EdgeType { Top = 0, Bottom = 1, Right = 2, Left = 3 };
    static constexpr float MinStepRate = 0.5f;
    static constexpr float MaxStepRate = 2.0f;
    static constexpr float WheelRatePerNotch = 1.1f;

    // The content that moves, the layer whose uniform scale is the zoom (the content lies
    // in it) and the visible window (null: the whole screen).
    void Setup(engine::RectTransform* scrollContent, engine::RectTransform* zoomLayer,
               engine::RectTransform* viewport);

    bool IsVertical() const { return _isVertical; }
    bool IsHorizontal() const { return _isHorizontal; }
    float ZoomMax() const { return _zoomMax; }
    void SetIsVertical(bool value) { _isVertical = value; }
    void SetIsHorizontal(bool value) { _isHorizontal = value; }
    void SetZoomMax(float value);

    float CurrentZoomRate() const;
    void ResizeContent(engine::Vec2 size);
    void ForceMoveToEdge(EdgeType edge);
    // The clamping of a frame (runs by itself every frame; tests call it).
    void Clamp();
    bool IsInertialScrolling() const { return _isInertialScrolling; }

    // The zoom step of two touches: current distance over the previous one, 1 when either
    // is under 1 unit, clamped to 0.5..2.
    static float PinchRate(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 d1, engine::Vec2 d2);
    // The zoom step of wheel notches: 1.1 per notch, clamped to 0.5..2.
    static float WheelRate(float notches);
    // Multiplies the zoom by a step rate (already clamped).
    void Zoom(float rate);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnScroll(engine::PointerEventData& e) override;

    std::string TypeName() const override { return "quorbit::ScrollZoomInputUI"; }

protected:
    void Update() override;

private:
    struct Box {
        engine::Vec2 min, max;
    };
    Box Viewport() const;
    Box ContentBox() const;
    void MoveContent(engine::Vec2 delta);
    // The content's size at zoom 1 in world units (its own size times every scale above
    // it but the zoom).
    engine::Vec2 UnzoomedContentSize() const;

    engine::RectTransform* _scrollContent = nullptr;
    engine::RectTransform* _zoomLayer = nullptr;
    engine::RectTransform* _viewport = nullptr;
    bool _isVertical = true;
    bool _isHorizontal = true;
    float _zoomMax = 2;
    bool _isPinching = false;
    bool _isManualScrolling = false;
    bool _isInertialScrolling = false;
    engine::Vec2 _inertialScrollVelocity;
};

}  // namespace quorbit

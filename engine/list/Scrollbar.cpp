/*
 * Maps a value and a size, both kept in [0, 1], to the handle's anchors, and maps drags back to a
 * value. The setters move the handle silently, while OnDrag also calls OnValueChanged, so a view
 * can update the bar without an echo. OnBeginDrag has to run first, as it sets the grab offset
 * that ValueAt subtracts.
 */
#include "engine/list/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace engine {
namespace {

float Clamp01(float v) {
    if (!(v >= 0))
        return 0;  // also NaN
    return v > 1 ? 1 : v;
}

}  // namespace

void Scrollbar::SetHandle(Object* handle) {
    _handle = handle;
    UpdateHandle();
}

void Scrollbar::SetSize(float size) {
    const float clamped = Clamp01(size);
    if (clamped == _size)
        return;
    _size = clamped;
    UpdateHandle();
}

void Scrollbar::SetValueWithoutNotify(float value) {
    const float clamped = Clamp01(value);
    if (clamped == _value)
        return;
    _value = clamped;
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    Object* handle = _handle.Get();
    if (!handle)
        return;
    RectTransform& t = handle->Transform();
    // The handle travels only over the part of the bar it leaves free: size 0.25 and value 0.5
    // give anchors from 0.375 to 0.625.
    const float bottom = _value * (1 - _size);
    t.SetAnchors({0, bottom}, {1, bottom + _size});
    t.SetSizeDelta({0, 0});
    t.SetAnchoredPosition({0, 0});
}

float Scrollbar::ValueAt(Vec2 worldPoint) const {
    const Rect r = Transform().GetRect();
    const float local = Transform().WorldToLocal(worldPoint).y - _grabOffset;
    const float travel = r.height * (1 - _size);
    // A handle that fills the bar has no travel, so the value stays and the division by zero is
    // avoided.
    if (travel <= 0)
        return _value;
    return Clamp01((local - r.y - r.height * _size * 0.5f) / travel);
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    // Grabbing the handle keeps the grab point under the finger; elsewhere the handle's
    // centre jumps to the finger.
    _grabOffset = 0;
    if (Object* handle = _handle.Get()) {
        const Rect hr = handle->Transform().WorldRect();
        if (hr.Contains(e.pressPosition)) {
            const Rect r = Transform().GetRect();
            const float centre = r.y + r.height * (_value * (1 - _size) + _size * 0.5f);
            _grabOffset = Transform().WorldToLocal(e.pressPosition).y - centre;
        }
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    const float value = ValueAt(e.position);
    if (value == _value)
        return;
    _value = value;
    UpdateHandle();
    if (OnValueChanged)
        OnValueChanged(_value);
}

}  // namespace engine

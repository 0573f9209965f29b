/*
 * Turns pointer presses, drags and setter calls into one clamped value and mirrors it in the
 * anchors of the fill and the handle. Value changes all end in Set, which clamps, stores, moves
 * the visuals and only then may raise the event. Pointer input reaches it through SetFromPointer
 * and SetNormalizedValue, after MayDrag has agreed. A drag counts only after an accepted press,
 * which _pressed remembers until the pointer goes up.
 */
#include "engine/widgets/Slider.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Slider::SetRange(float minValue, float maxValue) {
    if (!std::isfinite(minValue))
        minValue = 0;
    if (!std::isfinite(maxValue) || maxValue < minValue)
        maxValue = minValue;
    _min = minValue;
    _max = maxValue;
    // The stored value is clamped again for the new range. Even a value that stays the same needs
    // this call, because its place along the slider moves: 5 stands at 0.5 in 0..10 but at 0.25 in
    // 0..20.
    Set(_value, false);
}

void Slider::SetWholeNumbers(bool value) {
    _wholeNumbers = value;
    Set(_value, false);
}

float Slider::Clamp(float value) const {
    // NaN would pass both comparisons of the final clamp unchanged, so it is replaced first.
    if (!std::isfinite(value))
        value = _min;
    float lo = _min, hi = _max;
    if (_wholeNumbers) {
        // Halves go to the even neighbour, as every rounding of the game does.
        value = std::nearbyint(value);
        // The ends move inwards to whole numbers: a range of 0.5 to 3.7 allows 1 to 3.
        lo = std::ceil(_min);
        hi = std::floor(_max);
        if (hi < lo)
            hi = lo;
    }
    return value < lo ? lo : (value > hi ? hi : value);
}

void Slider::Set(float value, bool notify) {
    const float clamped = Clamp(value);
    const bool changed = clamped != _value;
    _value = clamped;
    UpdateVisuals();
    // The callback comes last, so a handler that reads the slider or sets it again finds the new
    // value already stored.
    if (changed && notify && OnValueChanged)
        OnValueChanged(_value);
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    const float span = _max - _min;
    if (!(span > 0))
        return 0;  // a slider from 1 to 1 stands at its start
    return (_value - _min) / span;
}

void Slider::SetNormalizedValue(float normalized) {
    if (!std::isfinite(normalized))
        normalized = 0;
    Set(_min + (_max - _min) * normalized, true);
}

void Slider::SetFillRect(Object* fill) {
    _fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(Object* handle) {
    _handle = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    if (Object* fill = _fill.Get()) {
        RectTransform& t = fill->Transform();
        // The anchors span 0 to n of the parent's width; with no extra width and no x offset, the
        // fill covers exactly that fraction. The vertical layout is kept.
        t.SetAnchors({0, t.AnchorMin().y}, {n, t.AnchorMax().y});
        t.SetSizeDelta({0, t.SizeDelta().y});
        t.SetAnchoredPosition({0, t.AnchoredPosition().y});
    }
    if (Object* handle = _handle.Get()) {
        RectTransform& t = handle->Transform();
        // Both x anchors meet at n, and the size is left alone, so the handle keeps its own width.
        t.SetAnchors({n, t.AnchorMin().y}, {n, t.AnchorMax().y});
        t.SetAnchoredPosition({0, t.AnchoredPosition().y});
    }
}

bool Slider::MayDrag() const {
    if (!_interactable || !IsActiveAndEnabled())
        return false;
    for (const Object* o = &GetObject(); o; o = o->Parent()) {
        if (auto* group = o->GetComponent<CanvasGroup>()) {
            if (!group->Interactable())
                return false;
            // This group has already been asked; only the groups above it are skipped.
            if (group->IgnoreParentGroups())
                break;
        }
    }
    return true;
}

void Slider::SetFromPointer(const PointerEventData& e) {
    const Rect r = Transform().GetRect();
    if (!(r.width > 0))
        return;
    // Local space takes the slider's own placement into account. With a rectangle from x = -50 and
    // 200 wide, a local x of 0 gives 50 / 200 = 0.25.
    const float x = Transform().WorldToLocal(e.position).x;
    float normalized = (x - r.x) / r.width;
    normalized = normalized < 0 ? 0 : (normalized > 1 ? 1 : normalized);
    SetNormalizedValue(normalized);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag())
        return;
    _pressed = true;
    SetFromPointer(e);
}

void Slider::OnPointerUp(PointerEventData&) {
    _pressed = false;
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // The handle follows the finger at once, with no drag threshold.
    if (MayDrag())
        e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
    if (!_pressed || !MayDrag())
        return;
    SetFromPointer(e);
}

}  // namespace engine

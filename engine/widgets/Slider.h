// A horizontal slider: a value between a minimum and a maximum (optionally whole
// numbers), shown by a fill and a handle, set by pressing or dragging along the slider.
// Setting the value raises OnValueChanged when it changes; SetValueWithoutNotify does
// not. Changing the range clamps the value silently, so an owner that sets the range and
// then its value sees exactly one event of its own.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Object;

class Slider : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    // Sets both ends; a maximum below the minimum is raised to it.
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool value);

    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // (value - min) / (max - min); 0 when the range is empty.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }

    // The fill grows from the left edge to the value; the handle stands at the value.
    // Both are children of the slider (or of its children), placed by their anchors.
    void SetFillRect(Object* fill);
    void SetHandleRect(Object* handle);

    std::function<void(float value)> OnValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    std::string TypeName() const override { return "engine::Slider"; }

protected:
    void OnEnable() override { UpdateVisuals(); }

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    bool MayDrag() const;
    void SetFromPointer(const PointerEventData& e);

    float _min = 0;
    float _max = 1;
    bool _wholeNumbers = false;
    float _value = 0;
    bool _interactable = true;
    bool _pressed = false;
    Handle<Object> _fill;
    Handle<Object> _handle;
};

}  // namespace engine

// A vertical scroll bar: a handle whose length shows how much of the content is in view
// and whose place shows where the view is (0 = bottom, 1 = top). Dragging the handle
// reports a new value.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Object;

class Scrollbar : public Component, public IBeginDragHandler, public IDragHandler {
public:
    // The handle object, a child of the bar; the bar sets its anchors.
    void SetHandle(Object* handle);
    Object* Handle() const { return _handle.Get(); }

    float Value() const { return _value; }
    // The handle's length as a fraction of the bar, in [0, 1].
    float Size() const { return _size; }
    void SetSize(float size);
    void SetValueWithoutNotify(float value);

    // A drag on the bar moves the handle and reports the value.
    std::function<void(float value)> OnValueChanged;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    std::string TypeName() const override { return "engine::Scrollbar"; }

private:
    void UpdateHandle();
    float ValueAt(Vec2 worldPoint) const;

    engine::Handle<Object> _handle;
    float _value = 0;
    float _size = 1;
    float _grabOffset = 0;
};

}  // namespace engine

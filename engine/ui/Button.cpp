/*
 * Pointer handlers and setters change a few flags or colours, and UpdateVisual then works out the
 * tint afresh from all of them, so no tint state is stored here. Presses and clicks are refused
 * while the button or a canvas group above it is not interactable; enter, exit and release are
 * recorded regardless.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::ClickEvent::Invoke() const {
    // A listener may add or remove listeners; the ones present at the click run.
    const auto listeners = _listeners;
    for (const auto& l : listeners) {
        // Calling an empty std::function throws, so empty listeners are skipped.
        if (l)
            l();
    }
}

void Button::SetInteractable(bool interactable) {
    if (_interactable == interactable)
        return;
    _interactable = interactable;
    // Dropping the press keeps the pressed tint from returning if the button is enabled again
    // mid-hold. The inside flag stays, so highlighting can return.
    if (!interactable)
        _pointerDown = false;
    UpdateVisual();
}

bool Button::IsInteractable() const {
    if (!_interactable)
        return false;
    for (const Object* o = &GetObject(); o; o = o->Parent()) {
        if (auto* group = o->GetComponent<CanvasGroup>()) {
            if (!group->Interactable())
                return false;
            // The group's own flag was checked first; this only shields the button from groups
            // further up.
            if (group->IgnoreParentGroups())
                break;
        }
    }
    return true;
}

Graphic* Button::TargetGraphic() const {
    // Setting a null target clears the flag and brings back the object's own Graphic.
    if (_hasTarget)
        return static_cast<Graphic*>(_target.Get());
    return GetObject().GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    _target = Handle<Component>(graphic);
    _hasTarget = graphic != nullptr;
    UpdateVisual();
}

void Button::SetColors(const ColorBlock& colors) {
    _colors = colors;
    UpdateVisual();
}

void Button::UpdateVisual() {
    Graphic* target = TargetGraphic();
    if (!target)
        return;
    Color tint = _colors.normal;
    // Disabled wins over pressed, and pressed over highlighted; a press held outside the button
    // shows normal.
    if (!IsInteractable()) {
        tint = _colors.disabled;
    } else if (_pointerDown && _pointerInside) {
        tint = _colors.pressed;
    } else if (_pointerInside) {
        tint = _colors.highlighted;
    }
    target->SetTint(tint);
}

void Button::OnDisable() {
    _pointerDown = false;
    _pointerInside = false;
    UpdateVisual();
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    _pointerDown = true;
    _pointerInside = true;
    UpdateVisual();
}

void Button::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    UpdateVisual();
}

void Button::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    UpdateVisual();
}

void Button::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    UpdateVisual();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    _onClick.Invoke();
}

}  // namespace engine

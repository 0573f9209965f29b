// Pointer event data and the handler interfaces a component implements to receive
// them. Events go to the nearest object, from the hit object up to the root, that has
// a component implementing the handler.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Object;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Object* pointerEnter = nullptr;     // object under the pointer (the hit)
    Object* pointerPress = nullptr;     // object that took the press (click receiver)
    Object* rawPointerPress = nullptr;  // the hit object at press time
    Object* pointerDrag = nullptr;      // object that takes drag events
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    double pressTime = 0;
    // A scroll (the mouse wheel): notches, positive away from the user; 0 otherwise.
    float scrollDelta = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// The mouse wheel over the object: hit-tested like a press, and like a press it reaches
// nothing while the touch blocker is up.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// Text typed while a component holds the text focus (EventSystem::SetTextFocus). Only
// the focused component receives these.
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    // Committed text: typed characters, an input method's result or a paste.
    virtual void OnTextInput(const std::string& text) = 0;
    // The input method's text still being composed; empty when composing ended.
    virtual void OnTextComposition(const std::string& text) = 0;
    virtual void OnTextBackspace() = 0;
    virtual void OnTextSubmit() = 0;
    // The focus moved elsewhere (a press outside, another field, or it was cleared).
    virtual void OnTextFocusLost() = 0;
};

}  // namespace engine

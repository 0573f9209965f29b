// Turns input events into pointer and back-key events. Only one pointer is tracked.
// Events are queued and handled one at a time, each one hit-tested after the handlers
// of the one before have run. A click needs the release over the pressed object; a
// drag taken by another object (a scroll view above the button) cancels the click.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Component;
class Object;

enum class InputEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    Back,
    FocusLost,
    FocusGained,
    // Text for the component holding the text focus (the text is in `text`).
    TextInput,
    TextComposition,
    TextBackspace,
    TextSubmit,
    // The mouse wheel at `position`, `amount` notches (positive away from the user).
    Scroll,
    // A function key pressed ("F1" .. "F12" in `text`), for developer tools.
    Key,
};

struct InputEvent {
    InputEvent(InputEventType type, Vec2 position = {}, std::string text = {})
        : type(type), position(position), text(std::move(text)) {}

    InputEventType type;
    Vec2 position;     // logical world coordinates (y up)
    std::string text;  // TextInput and TextComposition
    float amount = 0;  // Scroll

    static InputEvent Scroll(Vec2 at, float notches) {
        InputEvent e(InputEventType::Scroll, at);
        e.amount = notches;
        return e;
    }
};

class EventSystem {
public:
    void Enqueue(const InputEvent& event) { _queue.push_back(event); }
    // Handles every queued event (the runtime calls it at the start of a frame).
    void ProcessQueued();

    // While this returns true, a virtual blocker lies over the whole screen: presses hit
    // it and reach nothing, and a release cannot click. A press already held still gets
    // its release.
    void SetBlockerQuery(std::function<bool()> isBlocked) { _isBlocked = std::move(isBlocked); }
    bool IsBlocked() const { return _isBlocked && _isBlocked(); }

    std::function<void()> OnBackKey;
    // Function keys ("F12"); nothing listens in a release build.
    std::function<void(const std::string& key)> OnFunctionKey;
    std::function<void(bool focused)> OnFocusChanged;

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // Pointer state for polling (touch utilities): held now, went down or up this frame.
    bool IsPointerHeld() const { return _held; }
    bool PointerWentDownThisFrame() const { return _downFrame == _frame; }
    bool PointerWentUpThisFrame() const { return _upFrame == _frame; }
    Vec2 PointerPosition() const { return _data.position; }
    // Object currently pressed (for widgets that watch their own press).
    Object* PressedObject() const { return _press.Get(); }
    // Touches on the screen: the one tracked pointer while it is held.
    int PointerCount() const { return _held ? 1 : 0; }
    // Stops sending drag events of the press in progress (a long press took the touch,
    // so the scroll view around the button stops following the finger). A drag already
    // under way gets its end-drag first.
    void ClearPointerDrag();

    // The text focus: at most one component (implementing ITextInputHandler) takes the
    // text events; the platform's text input (the on-screen keyboard, the input method)
    // runs exactly while one holds it. A press outside the focused object, a new focus
    // or nullptr takes it away (the old one hears OnTextFocusLost); so does the focused
    // component going away or being disabled, noticed at the next frame's events.
    void SetTextFocus(Component* receiver);
    Component* TextFocus() const { return _textFocus.GetIfExists(); }
    bool IsTextInputActive() const { return _textInputActive; }
    // Starts (true) or stops (false) the platform's text input; the SDL layer installs it.
    static void InstallTextInputSwitch(std::function<void(bool active)> onSwitch) {
        TextInputSwitch() = std::move(onSwitch);
    }

    void Reset();
    ~EventSystem();

private:
    static std::function<void(bool)>& TextInputSwitch();
    void SetTextInputActive(bool active);
    void DropLostTextFocus();
    template <class Fn>
    void DeliverText(Fn&& fn);
    void HandleDown(Vec2 p);
    void HandleMove(Vec2 p);
    void HandleUp(Vec2 p);
    void HandleScroll(Vec2 p, float amount);
    void UpdateEnter(Object* hit);
    Object* RaycastOrBlocker(Vec2 p, bool& blocked) const;

    std::deque<InputEvent> _queue;
    std::function<bool()> _isBlocked;
    float _dragThreshold = 10;
    PointerEventData _data;
    Handle<Object> _enter;
    Handle<Object> _press;
    Handle<Object> _rawPress;
    Handle<Object> _drag;
    Handle<Component> _textFocus;
    bool _textInputActive = false;
    bool _held = false;
    std::int64_t _frame = 0;
    std::int64_t _downFrame = -1;
    std::int64_t _upFrame = -1;
};

// Finds the nearest object from `start` up whose components implement Handler.
template <class Handler>
Object* FindEventHandler(Object* start);

}  // namespace engine

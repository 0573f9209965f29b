/*
 * Turns queued input into calls on the components of UI objects. ProcessQueued takes events in
 * order; pointer events are raycast to an object, and the nearest ancestor with a matching handler
 * receives the call, while text events go straight to the focused component. A press records its
 * target and possible drag object, which later moves and the release rely on until the release
 * clears them. Handlers run through Execute or RunGuarded and may change the tree or this state,
 * so objects are held by handle and fetched again between steps.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTree.h"

namespace engine {

// Searches from the start object up through its parents and returns the first with an enabled
// component implementing Handler. Objects or components already marked for destruction are passed
// over, but their parents are still searched. A null start gives null.
template <class Handler>
Object* FindEventHandler(Object* start) {
    for (Object* o = start; o; o = o->Parent()) {
        if (o->IsDestroyRequested()) continue;
        for (const auto& c : o->Components()) {
            if (c->IsDestroyRequested() || !c->Enabled()) continue;
            if (dynamic_cast<Handler*>(c.get())) return o;
        }
    }
    return nullptr;
}

namespace {

// Calls the handler on every enabled component of the object that implements it.
template <class Handler, class Fn>
void Execute(Object* target, Fn&& fn) {
    if (!target) return;
    // A handler may destroy the target or a later component in the list, so both are checked again
    // before each call.
    Handle<Object> alive(target);
    const auto comps = target->Components();
    // Copy the list: a handler may add components.
    std::vector<Handle<Component>> list;
    list.reserve(comps.size());
    for (const auto& c : comps) list.emplace_back(c.get());
    for (auto& h : list) {
        Component* c = h.Get();
        if (!c || c->IsDestroyRequested() || !c->Enabled() || !alive.Get()) continue;
        if (auto* handler = dynamic_cast<Handler*>(c)) RunGuarded([&] { fn(*handler); });
    }
}

}  // namespace

// The template body lives in this source file, so other files can link only against the handler
// types instantiated here. Using another type elsewhere needs its own line.
template Object* FindEventHandler<IPointerClickHandler>(Object*);
template Object* FindEventHandler<IPointerDownHandler>(Object*);
template Object* FindEventHandler<IDragHandler>(Object*);
template Object* FindEventHandler<IScrollHandler>(Object*);

// One switch is shared by all event systems. Being a function-local static, it is created on first
// use and can be set before any event system exists.
std::function<void(bool)>& EventSystem::TextInputSwitch() {
    static std::function<void(bool)> onSwitch;
    return onSwitch;
}

EventSystem::~EventSystem() {
    // The platform's text input must not outlive the runtime that owned the focus.
    SetTextInputActive(false);
}

void EventSystem::SetTextInputActive(bool active) {
    // The switch hears only real changes, so callers may repeat a state freely.
    if (active == _textInputActive)
        return;
    _textInputActive = active;
    if (const auto& onSwitch = TextInputSwitch())
        onSwitch(active);
}

void EventSystem::SetTextFocus(Component* receiver) {
    // A component that cannot take text counts as null, which clears the focus.
    if (receiver && !dynamic_cast<ITextInputHandler*>(receiver))
        receiver = nullptr;
    Component* old = _textFocus.GetIfExists();
    // Focusing the current receiver again only makes sure text input is on; it gets no focus-lost
    // call.
    if (old == receiver && receiver) {
        SetTextInputActive(true);
        return;
    }
    // The new focus is in place before the old receiver is told, so a focus change made inside
    // OnTextFocusLost is not overwritten afterwards.
    _textFocus = receiver;
    SetTextInputActive(receiver != nullptr);
    if (old) {
        if (auto* handler = dynamic_cast<ITextInputHandler*>(old))
            RunGuarded([&] { handler->OnTextFocusLost(); });
    }
}

// Ends text input when the focused component is gone, disabled or inactive. One that still exists
// is told, after the focus is cleared; for one that is gone only the input is switched off.
void EventSystem::DropLostTextFocus() {
    if (!_textInputActive)
        return;
    Component* focus = _textFocus.GetIfExists();
    if (focus && focus->IsActiveAndEnabled())
        return;
    _textFocus.Reset();
    SetTextInputActive(false);
    if (focus) {
        if (auto* handler = dynamic_cast<ITextInputHandler*>(focus))
            RunGuarded([&] { handler->OnTextFocusLost(); });
    }
}

template <class Fn>
void EventSystem::DeliverText(Fn&& fn) {
    // An earlier event in the same batch may have disabled the field, so focus is checked again
    // for each text event.
    DropLostTextFocus();
    Component* focus = _textFocus.GetIfExists();
    if (auto* handler = focus ? dynamic_cast<ITextInputHandler*>(focus) : nullptr)
        RunGuarded([&] { fn(*handler); });
}

// Forgets the pointer state without sending release, exit or end-drag calls; only the text
// receiver is told that it lost focus. With _held false, a release arriving later is ignored.
void EventSystem::Reset() {
    SetTextFocus(nullptr);
    _queue.clear();
    _data = {};
    _enter.Reset();
    _press.Reset();
    _rawPress.Reset();
    _drag.Reset();
    _held = false;
}

Object* EventSystem::RaycastOrBlocker(Vec2 p, bool& blocked) const {
    // The flag lets callers tell blocked input from a pointer over nothing, as both return null.
    blocked = IsBlocked();
    if (blocked) return nullptr;
    return UiTree::Raycast(p);
}

void EventSystem::ProcessQueued() {
    _frame = Time::FrameCount();
    DropLostTextFocus();
    while (!_queue.empty()) {
        // The event is copied and removed before dispatch, so a handler may clear the queue.
        // Events queued by a handler are handled by this same loop.
        const InputEvent e = _queue.front();
        _queue.pop_front();
        switch (e.type) {
            case InputEventType::PointerDown: HandleDown(e.position); break;
            case InputEventType::PointerMove: HandleMove(e.position); break;
            case InputEventType::PointerUp: HandleUp(e.position); break;
            case InputEventType::Scroll:
                HandleScroll(e.position, e.amount);
                break;
            case InputEventType::Key:
                if (OnFunctionKey)
                    OnFunctionKey(e.text);
                break;
            case InputEventType::Back:
                if (OnBackKey) OnBackKey();
                break;
            case InputEventType::FocusLost:
                if (OnFocusChanged) OnFocusChanged(false);
                break;
            case InputEventType::FocusGained:
                if (OnFocusChanged) OnFocusChanged(true);
                break;
            case InputEventType::TextInput:
                DeliverText([&](ITextInputHandler& h) { h.OnTextInput(e.text); });
                break;
            case InputEventType::TextComposition:
                DeliverText([&](ITextInputHandler& h) { h.OnTextComposition(e.text); });
                break;
            case InputEventType::TextBackspace:
                DeliverText([](ITextInputHandler& h) { h.OnTextBackspace(); });
                break;
            case InputEventType::TextSubmit:
                DeliverText([](ITextInputHandler& h) { h.OnTextSubmit(); });
                break;
        }
    }
}

void EventSystem::UpdateEnter(Object* hit) {
    Object* current = _enter.Get();
    if (current == hit) return;
    // Exit from the old object up to (not including) the common ancestor, enter likewise.
    auto isAncestorOrSelf = [](Object* a, Object* of) {
        for (Object* o = of; o; o = o->Parent()) {
            if (o == a) return true;
        }
        return false;
    };
    // With A the parent of B and D, and C inside B, moving from C to D sends exit to C then B, and
    // enter to D; A hears nothing. A null hit sends exit all the way to the root.
    for (Object* o = current; o && !isAncestorOrSelf(o, hit); o = o->Parent()) {
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(_data); });
    }
    for (Object* o = hit; o && !isAncestorOrSelf(o, current); o = o->Parent()) {
        Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(_data); });
    }
    _enter = hit;
    _data.pointerEnter = hit;
}

// Ends the drag early but leaves the press and _held alone, so the release still reaches the
// pressed object while further moves drag nothing.
void EventSystem::ClearPointerDrag() {
    Object* drag = _drag.Get();
    if (drag && _data.dragging) {
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(_data); });
    }
    _data.dragging = false;
    _drag.Reset();
    _data.pointerDrag = nullptr;
}

void EventSystem::HandleDown(Vec2 p) {
    if (_held) HandleUp(_data.position);  // a lost release: finish the old press first
    _held = true;
    _downFrame = _frame;
    _data.position = p;
    _data.pressPosition = p;
    _data.delta = {0, 0};
    _data.dragging = false;
    // Restored on each press, before OnInitializePotentialDrag, where a handler can turn it off
    // for this press alone.
    _data.useDragThreshold = true;
    _data.pressTime = Time::UnscaledTime();
    bool blocked = false;
    Object* hit = RaycastOrBlocker(p, blocked);
    UpdateEnter(hit);
    _data.eligibleForClick = hit != nullptr;
    _rawPress = hit;
    _data.rawPointerPress = hit;
    // A press anywhere but on the focused text field takes its focus away.
    if (Component* focus = _textFocus.GetIfExists()) {
        bool inside = false;
        for (Object* o = hit; o && !inside; o = o->Parent())
            inside = o == &focus->GetObject();
        if (!inside)
            SetTextFocus(nullptr);
    }

    // Runs after the focus check above, so a field that takes focus in its own OnPointerDown keeps
    // it.
    Object* downTarget = FindEventHandler<IPointerDownHandler>(hit);
    Execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(_data); });
    // An object with only a click handler is still recorded as pressed, because HandleUp clicks
    // only the recorded object.
    Object* press = downTarget ? downTarget : FindEventHandler<IPointerClickHandler>(hit);
    _press = press;
    _data.pointerPress = press;

    Object* drag = FindEventHandler<IDragHandler>(hit);
    _drag = drag;
    _data.pointerDrag = drag;
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(_data); });
}

void EventSystem::HandleMove(Vec2 p) {
    _data.delta = p - _data.position;
    _data.position = p;
    bool blocked = false;
    Object* hit = RaycastOrBlocker(p, blocked);
    UpdateEnter(hit);
    if (!_held) return;
    Object* drag = _drag.Get();
    if (!drag) return;
    if (!_data.dragging) {
        // Distance is measured from the press, so small moves add up. With a threshold of 10, a
        // press at (100, 100) moved to (106, 108) is exactly 10 away and starts the drag.
        const bool pastThreshold =
            !_data.useDragThreshold || (p - _data.pressPosition).Length() >= _dragThreshold;
        if (!pastThreshold) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(_data); });
        _data.dragging = true;
        // A drag taken by another object (a scroll view above a button) ends the press.
        if (_press.Get() && _press.Get() != drag) {
            Object* press = _press.Get();
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_data); });
            _data.eligibleForClick = false;
            _press.Reset();
            _data.pointerPress = nullptr;
            _rawPress.Reset();
        }
    }
    // Fetched again because the handlers just called may have ended the drag. Otherwise the move
    // that begins a drag also delivers its first OnDrag.
    if (Object* d = _drag.Get()) {
        Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(_data); });
    }
}

void EventSystem::HandleScroll(Vec2 p, float amount) {
    bool blocked = false;
    Object* hit = RaycastOrBlocker(p, blocked);
    if (blocked)
        return;
    Object* target = FindEventHandler<IScrollHandler>(hit);
    if (!target)
        return;
    // Scrolling works on a copy, so it leaves the position and delta of a press or drag in
    // progress untouched.
    PointerEventData data = _data;
    data.position = p;
    data.delta = {0, 0};
    data.scrollDelta = amount;
    data.pointerEnter = hit;
    Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::HandleUp(Vec2 p) {
    if (!_held) return;
    _held = false;
    _upFrame = _frame;
    _data.delta = p - _data.position;
    _data.position = p;
    bool blocked = false;
    Object* hit = RaycastOrBlocker(p, blocked);

    Object* press = _press.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_data); });
    Object* clickTarget = FindEventHandler<IPointerClickHandler>(hit);
    // The release must resolve to the same click handler as the press. Pressing a button's label
    // and releasing on its icon still clicks, since both lead up to the button.
    if (press && _data.eligibleForClick && !blocked && clickTarget == press) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(_data); });
    }
    if (Object* drag = _drag.Get(); drag && _data.dragging) {
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(_data); });
    }
    // Cleared only after the release, click and end-drag calls, whose handlers can still read the
    // press and drag from the event data.
    _data.dragging = false;
    _data.eligibleForClick = false;
    _press.Reset();
    _rawPress.Reset();
    _drag.Reset();
    _data.pointerPress = nullptr;
    _data.rawPointerPress = nullptr;
    _data.pointerDrag = nullptr;
    UpdateEnter(hit);
}

}  // namespace engine

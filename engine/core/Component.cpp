/*
 * Turns changes of activity into hook calls, with flags that keep a hook from running twice in a
 * row. Object passes activity down through NotifyActiveChanged and SetEnabled feeds the same path,
 * so Awake precedes OnEnable, and OnDisable only follows an OnEnable that ran.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

RectTransform& Component::Transform() const { return _object->Transform(); }

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _object && _object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_object && _object->ActiveInHierarchy() && _awoken) NotifyActiveChanged(enabled);
}

std::string Component::TypeName() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

void Component::RunAwake() {
    if (_awoken || _destroyed) return;
    // Set before the hook, so that a SetEnabled call inside Awake cannot run Awake again.
    _awoken = true;
    Awake();
}

void Component::RunStartIfNeeded() {
    if (_started || _destroyed || !IsActiveAndEnabled()) return;
    _started = true;
    Start();
}

void Component::NotifyActiveChanged(bool nowActive) {
    if (_destroyed) return;
    if (nowActive) {
        RunAwake();
        // Awake may have disabled or destroyed this component, so its state is read only after
        // RunAwake.
        if (_enabled && !_enabledNotified && !IsDestroyRequested()) {
            _enabledNotified = true;
            OnEnable();
        }
    } else if (_enabledNotified) {
        _enabledNotified = false;
        OnDisable();
    }
}

}  // namespace engine

// Base of every behaviour attached to an Object. The runtime calls the hooks in this
// order: Awake once (when the object is first active), OnEnable each time it becomes
// active and enabled, Start once before its first Update, then Update and LateUpdate
// every frame, OnDisable, and OnDestroy once when it is freed at the end of a frame.
#pragma once

#include <string>

#include "engine/core/Handle.h"

namespace engine {

class Object;
class RectTransform;

// The roles the UI tree looks for (Component::Roles).
enum ComponentRole : unsigned {
    kRoleGraphic = 1u,
    kRoleCanvas = 2u,
    kRoleCanvasGroup = 4u,
    kRoleRectMask = 8u,
};

class Component : public Lifetime {
public:
    ~Component() override = default;

    Object& GetObject() const { return *_object; }
    RectTransform& Transform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The type name used in object paths ("engine::Image"); overridable for clarity.
    virtual std::string TypeName() const;
    // What the UI tree asks of every component of every object each frame, answered
    // without a dynamic_cast (a failed one compares type names): ComponentRole bits.
    virtual unsigned Roles() const { return 0; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Runtime;
    friend class SceneManager;

    void RunAwake();
    void RunStartIfNeeded();
    void NotifyActiveChanged(bool nowActive);

    Object* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledNotified = false;  // OnEnable ran and OnDisable has not
    bool _destroyed = false;
};

}  // namespace engine

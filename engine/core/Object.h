// An object of a scene: a name, an active flag, a RectTransform, components and
// children. Parents own their children and scenes own their root objects. Destroy
// marks an object and frees it at the end of the frame.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"

namespace engine {

class Scene;

class Object : public Lifetime {
public:
    ~Object() override;

    // Creates an object under a parent (inheriting its scene).
    static Object* Create(std::string name, Object* parent);
    // Creates a root object of a scene.
    static Object* CreateRoot(std::string name, Scene& scene);
    // Marks an object and its subtree; they are freed at the end of the frame.
    static void Destroy(Object* object);
    // Moves a root object to the persistent scene, which no scene load unloads.
    static void DontDestroyOnLoad(Object* object);

    const std::string& Name() const { return _name; }
    // Renaming to the name an object already has changes (and allocates) nothing: cells
    // renamed on each refill mostly keep their names.
    void SetName(std::string_view name) {
        if (name != _name)
            _name.assign(name);
    }
    void SetName(const char* name) { SetName(std::string_view(name)); }
    void SetName(const std::string& name) { SetName(std::string_view(name)); }
    void SetName(std::string&& name) {
        if (name != _name)
            _name = std::move(name);
    }

    Object* Parent() const { return _parent; }
    Scene* GetScene() const { return _scene; }
    Object* Root();

    std::size_t ChildCount() const { return _children.size(); }
    Object* Child(std::size_t index) const { return _children.at(index).get(); }
    // Finds a descendant by a "/"-separated path of names.
    Object* Find(std::string_view path) const;

    // Moves this object under another parent (or to the root of its scene with nullptr).
    // With worldPositionStays the world position is kept; otherwise the anchored
    // position is kept.
    void SetParent(Object* parent, bool worldPositionStays = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    RectTransform& Transform() { return _transform; }
    const RectTransform& Transform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (c->_destroyed) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    // GetComponent<T> for a type that tells its role (Component::Roles): the first live
    // component with that role, found without a dynamic_cast.
    template <class T>
    T* GetComponentWithRole(unsigned role) const {
        for (const auto& c : _components) {
            if (c->_destroyed) continue;
            if (c->Roles() & role) return static_cast<T*>(c.get());
        }
        return nullptr;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->_parent) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : _components) {
            if (c->_destroyed) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }

    std::span<const std::unique_ptr<Component>> Components() const { return _components; }
    std::span<const std::unique_ptr<Object>> Children() const { return _children; }

    // Destroys one component at the end of the frame.
    static void DestroyComponent(Component* component);

private:
    friend class Scene;
    friend class SceneManager;
    friend class Runtime;

    Object(std::string name, Scene* scene);

    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool nowActive);
    void MarkSubtreeDestroyed();
    void SetSceneRecursive(Scene* scene);
    // Calls OnDisable/OnDestroy on the subtree's components (deepest first).
    void RunDestroyHooks();
    // The end of a Destroy or DestroyComponent, at the end of the frame (the runtime
    // calls them with what is still alive).
    static void FinishDestroy(Object* object);
    static void FinishDestroyComponent(Component* component);
    // Removes freed children and components (end of frame).
    void SweepDestroyed();

    std::string _name;
    Scene* _scene = nullptr;
    Object* _parent = nullptr;
    std::vector<std::unique_ptr<Object>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    RectTransform _transform;
    bool _activeSelf = true;
    bool _destroyHooksRun = false;
};

}  // namespace engine

/*
 * Keeps the tree of objects, in which a parent's child list or a scene's root list owns each
 * object, and turns changes to that tree into component hooks. Activity flows from SetActive,
 * SetParent and Attach to the components through NotifyActiveChanged. Destruction takes two steps:
 * Destroy marks the subtree and queues its top with the Runtime, and FinishDestroy runs the hooks
 * and then erases the object from its list, which frees it. Callers get raw pointers and own none
 * of them.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Object::Object(std::string name, Scene* scene)
    : _name(std::move(name)), _scene(scene), _transform(*this) {}

Object::~Object() {
    // Children first, then components, so that no component outlives its object.
    _children.clear();
    _components.clear();
}

Object* Object::Create(std::string name, Object* parent) {
    if (!parent) throw InvalidOperationException("Object::Create needs a parent");
    std::unique_ptr<Object> object(new Object(std::move(name), parent->_scene));
    Object* raw = object.get();
    raw->_parent = parent;
    parent->_children.push_back(std::move(object));
    return raw;
}

Object* Object::CreateRoot(std::string name, Scene& scene) {
    std::unique_ptr<Object> object(new Object(std::move(name), &scene));
    Object* raw = object.get();
    scene._roots.push_back(std::move(object));
    return raw;
}

Object* Object::Root() {
    Object* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->_parent) {
        if (!o->_activeSelf) return false;
    }
    return true;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Components care about the effective state only: under an inactive parent both was and now
    // are false, so the flag changes and no hook runs.
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    const bool now = ActiveInHierarchy();
    if (was != now && !(_scene && _scene->_building)) PropagateActive(now);
}

void Object::PropagateActive(bool nowActive) {
    if (IsDestroyRequested() && nowActive) return;
    // The loops use indices because a hook may attach components or children, and growing the list
    // would invalidate iterators. A component attached meanwhile may be notified twice, which the
    // flags in Component absorb.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        _components[i]->NotifyActiveChanged(nowActive);
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        Object* child = _children[i].get();
        // A child that is switched off itself stays inactive whatever its ancestors do, and so
        // does everything below it.
        if (child->_activeSelf) child->PropagateActive(nowActive);
    }
}

void Object::Attach(std::unique_ptr<Component> component) {
    // Set before any hook can run, because Awake may call GetObject or Transform.
    component->_object = this;
    Component* raw = component.get();
    _components.push_back(std::move(component));
    // No hook runs from here while the scene is being built, as in SetActive.
    if (_scene && _scene->_building) return;
    if (ActiveInHierarchy()) raw->NotifyActiveChanged(true);
}

// Walks down one name per level: "Panel/Title" looks for Panel among the children, then for Title
// among Panel's. The first match not marked for destruction is taken without backtracking,
// inactive objects count too, and an empty part matches only an empty name. The result is null as
// soon as a level has no match.
Object* Object::Find(std::string_view path) const {
    const Object* node = this;
    std::size_t start = 0;
    while (node && start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto part = path.substr(start, slash == std::string_view::npos ? path.size() - start
                                                                              : slash - start);
        const Object* next = nullptr;
        for (const auto& child : node->_children) {
            if (child->_name == part && !child->IsDestroyRequested()) {
                next = child.get();
                break;
            }
        }
        node = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(node);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // Climbing from the new parent meets this object if the parent is the object itself or lies
    // below it. Linking them would close a loop, and walks up _parent would never end.
    for (const Object* p = parent; p; p = p->_parent) {
        if (p == this) throw InvalidOperationException("Cannot parent an object under itself");
    }
    // Position and activity are read before the move, since both depend on the old parent.
    const Vec2 world = _transform.WorldPosition();
    const bool wasActive = ActiveInHierarchy();

    auto& from = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    // Ownership is held here while the emptied slot is erased; erasing first would free this
    // object.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);

    _parent = parent;
    Scene* newScene = parent ? parent->_scene : _scene;
    if (parent) {
        parent->_children.push_back(std::move(self));
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    if (newScene != _scene) SetSceneRecursive(newScene);
    if (worldPositionStays) _transform.SetWorldPosition(world);

    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) PropagateActive(nowActive);
}

void Object::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

int Object::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void Object::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    const int current = SiblingIndex();
    if (current < 0) return;
    // The index is the final position, counted after removal. In [A, B, C, D], moving A to 2
    // leaves [B, C, D] and then gives [B, C, A, D]; an index of 9 is clamped to 3.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == current) return;
    auto self = std::move(list[static_cast<std::size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(self));
}

void Object::SetAsLastSibling() {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void Object::MarkSubtreeDestroyed() {
    MarkDestroyRequested();
    for (auto& c : _components) c->MarkDestroyRequested();
    for (auto& child : _children) child->MarkSubtreeDestroyed();
}

void Object::Destroy(Object* object) {
    // Marking covers the whole subtree, so destroying a child after its parent stops here and the
    // child is not queued separately.
    if (!object || object->IsDestroyRequested()) return;
    object->MarkSubtreeDestroyed();
    Runtime::Instance().FinishDestroyAtEndOfFrame(object);
}

void Object::FinishDestroy(Object* o) {
    // Hooks run while the object is still in the tree. The list is searched only afterwards,
    // because a hook may have changed it; once the entry is erased, o dangles.
    o->RunDestroyHooks();
    auto& list = o->_parent ? o->_parent->_children : o->_scene->_roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
    if (it != list.end()) list.erase(it);
}

void Object::DestroyComponent(Component* component) {
    if (!component || component->IsDestroyRequested()) return;
    component->MarkDestroyRequested();
    Runtime::Instance().FinishDestroyAtEndOfFrame(component);
}

void Object::FinishDestroyComponent(Component* c) {
    if (c->_destroyed) return;
    // OnDisable comes before OnDestroy, and a component that never woke gets neither.
    if (c->_enabledNotified) {
        c->_enabledNotified = false;
        c->OnDisable();
    }
    if (c->_awoken) c->OnDestroy();
    c->_destroyed = true;
    auto& list = c->_object->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Object::RunDestroyHooks() {
    if (_destroyHooksRun) return;
    // Set first, so that a nested call returns at once. The children's hooks then finish before
    // those of this object's own components.
    _destroyHooksRun = true;
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RunDestroyHooks();
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        if (c->_enabledNotified) {
            c->_enabledNotified = false;
            c->OnDisable();
        }
        if (c->_awoken) c->OnDestroy();
        c->_destroyed = true;
    }
    // Tweens linked to this object die with it, so their kill hooks run now.
    TweenManager::NotifyObjectDestroyed(this);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    if (object->_parent) throw InvalidOperationException("DontDestroyOnLoad only works for root objects");
    Scene& persistent = Runtime::Instance().Scenes().Persistent();
    if (object->_scene == &persistent) return;
    auto& from = object->_scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == object; });
    auto self = std::move(*it);
    from.erase(it);
    persistent._roots.push_back(std::move(self));
    // Only the owning list and the scene pointers of the subtree change; no activity hook runs.
    object->SetSceneRecursive(&persistent);
}

}  // namespace engine

// A loaded scene: a name, an id unique to this load, and its root objects. Scenes are
// built in code by the factory registered under their name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Object;

class Scene : public Lifetime {
public:
    ~Scene() override;

    const std::string& Name() const { return _name; }
    // Unique per load: a scene loaded over another copy of itself has another id.
    std::uint64_t Id() const { return _id; }
    bool IsPersistent() const { return _persistent; }
    bool IsLoaded() const { return _loaded; }

    std::span<const std::unique_ptr<Object>> RootObjects() const { return _roots; }

    // First component of type T among the root objects, in order (none when absent).
    template <class T>
    T* FindRootComponent() const;

private:
    friend class Object;
    friend class SceneManager;
    friend class Runtime;

    Scene(std::string name, std::uint64_t id, bool persistent)
        : _name(std::move(name)), _id(id), _persistent(persistent) {}

    std::string _name;
    std::uint64_t _id;
    bool _persistent;
    bool _loaded = false;
    bool _building = false;
    std::vector<std::unique_ptr<Object>> _roots;
};

}  // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class T>
T* Scene::FindRootComponent() const {
    for (const auto& root : _roots) {
        if (root->IsDestroyRequested()) continue;
        if (auto* t = root->template GetComponent<T>()) return t;
    }
    return nullptr;
}
}  // namespace engine

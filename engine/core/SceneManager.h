// The loaded scenes, in load order (index 0 is the bottom, the last one the top), and
// the registry of scene factories by name. Loading takes one frame; a single load
// replaces every loaded scene, an additive load pushes one on top. Objects moved to the
// persistent scene survive every load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Factory = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void Register(const std::string& name, Factory factory);
    bool IsRegistered(const std::string& name) const;

    // Loads a scene: one frame later it is built, its objects awoken and its components
    // started, and the task completes with it. An unknown name fails the task.
    Task<Scene*> LoadAsync(std::string name, LoadSceneMode mode);
    // True while LoadAsync builds its scene and starts the scene's components, so that
    // what they ask for can be told from requests made elsewhere.
    bool IsSettingUpLoadedScene() const { return _settingUp; }
    // Builds a scene at once (the first scene at start-up). Start runs at the first frame.
    Scene* LoadImmediate(const std::string& name, LoadSceneMode mode);
    // Unloads a loaded scene: it leaves the list at once, its objects are destroyed at
    // the end of the frame, and the task completes the frame after.
    Task<void> UnloadAsync(Scene* scene);

    std::size_t LoadedCount() const { return _loaded.size(); }
    Scene* LoadedAt(std::size_t index) const { return _loaded.at(index).get(); }
    Scene* Top() const { return _loaded.empty() ? nullptr : _loaded.back().get(); }
    int IndexOf(const Scene* scene) const;
    Scene& Persistent() { return *_persistent; }

    // Calls fn for every scene, persistent one first, then in load order.
    void ForEachScene(const std::function<void(Scene&)>& fn);

    // Frees scenes whose unload finished (end of frame).
    void SweepUnloaded();
    // Destroys everything (shutdown and tests).
    void DestroyAll();

private:
    Scene* Build(const std::string& name, LoadSceneMode mode);
    void BeginUnload(Scene* scene);

    std::map<std::string, Factory> _factories;
    std::vector<std::unique_ptr<Scene>> _loaded;
    std::vector<std::unique_ptr<Scene>> _unloading;
    std::unique_ptr<Scene> _persistent;
    std::uint64_t _nextId = 1;
    bool _settingUp = false;
};

}  // namespace engine

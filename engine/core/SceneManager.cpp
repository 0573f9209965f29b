/*
 * Builds scenes with their registered factories and owns them until they are freed. A scene is in
 * _loaded from its creation in Build until BeginUnload moves it to _unloading, where it stays
 * until its root objects are gone and SweepUnloaded frees it. The persistent scene is held apart
 * from both lists, so no load or unload reaches it. LoadAsync wraps Build with a frame's wait and
 * the Start hooks.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace engine {

SceneManager::SceneManager()
    : _persistent(new Scene("DontDestroyOnLoad", 0, true)) {
    _persistent->_loaded = true;
}

SceneManager::~SceneManager() { DestroyAll(); }

void SceneManager::Register(const std::string& name, Factory factory) {
    // Registering a name again replaces its factory.
    _factories[name] = std::move(factory);
}

bool SceneManager::IsRegistered(const std::string& name) const {
    return _factories.contains(name);
}

int SceneManager::IndexOf(const Scene* scene) const {
    for (std::size_t i = 0; i < _loaded.size(); ++i) {
        if (_loaded[i].get() == scene) return static_cast<int>(i);
    }
    return -1;
}

Scene* SceneManager::Build(const std::string& name, LoadSceneMode mode) {
    const auto it = _factories.find(name);
    // Checked before anything is unloaded, so an unknown name leaves the current scenes as they
    // are.
    if (it == _factories.end()) {
        throw NotFoundException("Scene '" + name +
                                "' couldn't be loaded because it is not registered");
    }
    // BeginUnload takes each scene out of _loaded, which ends the loop. The old objects are only
    // marked, so they still exist while the new scene is built.
    if (mode == LoadSceneMode::Single) {
        while (!_loaded.empty()) BeginUnload(_loaded.back().get());
    }
    std::unique_ptr<Scene> scene(new Scene(name, _nextId++, false));
    Scene* raw = scene.get();
    _loaded.push_back(std::move(scene));
    raw->_building = true;
    try {
        it->second(*raw);
    } catch (...) {
        raw->_building = false;
        throw;
    }
    raw->_building = false;
    raw->_loaded = true;
    // Awake and OnEnable run once the whole scene exists, in tree order.
    for (std::size_t i = 0; i < raw->_roots.size(); ++i) {
        Object* root = raw->_roots[i].get();
        if (root->ActiveSelf()) root->PropagateActive(true);
    }
    return raw;
}

Scene* SceneManager::LoadImmediate(const std::string& name, LoadSceneMode mode) {
    return Build(name, mode);
}

Task<Scene*> SceneManager::LoadAsync(std::string name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        throw NotFoundException("Scene '" + name +
                                "' couldn't be loaded because it is not registered");
    }
    co_await NextFrame{};
    // Clears the flag when the block is left, also by an exception from Build, so a failed load
    // can't leave it set.
    struct SettingUp {
        bool& flag;
        explicit SettingUp(bool& f) : flag(f) { flag = true; }
        ~SettingUp() { flag = false; }
    };
    // A handle rather than a pointer, so the result is null if the scene has been freed by the
    // time it is returned.
    Handle<Scene> handle;
    {
        const SettingUp settingUp(_settingUp);
        handle = Handle<Scene>(Build(name, mode));
        Runtime::Instance().RunPendingStarts();
    }
    co_return handle.Get();
}

void SceneManager::BeginUnload(Scene* scene) {
    auto it = std::find_if(_loaded.begin(), _loaded.end(),
                           [&](const auto& s) { return s.get() == scene; });
    // A scene already unloading, or the persistent one, is not in the list and is ignored.
    if (it == _loaded.end()) return;
    // Ownership is taken before the erase, which would otherwise free the scene and its objects at
    // once instead of at the end of the frame.
    std::unique_ptr<Scene> owned = std::move(*it);
    _loaded.erase(it);
    owned->_loaded = false;
    for (auto& root : owned->_roots) Object::Destroy(root.get());
    _unloading.push_back(std::move(owned));
}

Task<void> SceneManager::UnloadAsync(Scene* scene) {
    if (IndexOf(scene) < 0) throw InvalidOperationException("Scene is not loaded");
    // The scene may be unloaded and freed by other code during the wait; the handle then gives
    // null.
    Handle<Scene> handle(scene);
    co_await NextFrame{};
    if (Scene* s = handle.Get()) BeginUnload(s);
    // The end of the frame falls within this second wait, so the marked objects are freed before
    // the caller goes on.
    co_await NextFrame{};
}

void SceneManager::SweepUnloaded() {
    std::erase_if(_unloading, [](const auto& s) { return s->_roots.empty(); });
}

void SceneManager::ForEachScene(const std::function<void(Scene&)>& fn) {
    // The persistent scene comes first, so its components run ahead of those of the loaded scenes
    // in each pass.
    fn(*_persistent);
    for (std::size_t i = 0; i < _loaded.size(); ++i) fn(*_loaded[i]);
}

void SceneManager::DestroyAll() {
    while (!_loaded.empty()) {
        // Taken off the list before it is freed, so destroy hooks run by the scene's destructor no
        // longer find it there.
        auto scene = std::move(_loaded.back());
        _loaded.pop_back();
        scene.reset();
    }
    _unloading.clear();
    // The persistent scene goes last, so the hooks of other scenes can still reach its objects.
    // Only its roots are freed, and a repeated call finds nothing left to do.
    if (_persistent) {
        for (auto& root : _persistent->_roots) root->RunDestroyHooks();
        _persistent->_roots.clear();
    }
}

}  // namespace engine

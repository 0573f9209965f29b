#include "app/SceneLoader.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "app/SceneBases.h"
#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {
namespace {

engine::SceneManager& Scenes() { return engine::Runtime::Instance().Scenes(); }

template <class T>
T* FindInScene(const engine::Scene* scene) {
    return scene ? scene->FindRootComponent<T>() : nullptr;
}

// Gives the heap's free pages back to the system once a sizeable part of it was freed
// since the last time. Big blocks freed (textures, decoded pages, pixel copies) mostly stay
// in the allocator's arenas, which keeps the process's resident memory at its peak for the
// rest of the run; trimming costs about a millisecond, so it waits for that much to gain.
void ReturnFreedHeap() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    static std::size_t freeAfterTrim = 0;
    constexpr std::size_t kWorthTrimming = std::size_t{8} << 20;
    const std::size_t free = mallinfo2().fordblks;
    if (free < freeAfterTrim + kWorthTrimming) {
        // Free space taken up again counts from where it fell to.
        freeAfterTrim = std::min(freeAfterTrim, free);
        return;
    }
    malloc_trim(0);
    freeAfterTrim = mallinfo2().fordblks;
#endif
}

// Releasing assets no loaded scene uses any more. Textures are shared and freed with
// their last user; the shared icon sheets keep the pages they loaded, so those no screen
// holds are let go, and the heap freed is given back. That runs at the next frame, once
// the objects of the scenes that went have been freed at the end of this one, and the
// transition does not wait for it.
engine::Task<void> UnloadUnusedAssets() {
    engine::Runtime::Instance().Tasks().Post([] {
        if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance())
            holder->ReleaseUnusedPages();
        ReturnFreedHeap();
    });
    co_return;
}

}  // namespace

engine::Scene* SceneLoader::CurrentScene() { return Scenes().Top(); }

bool SceneLoader::IsCurrentScene(const engine::Scene* scene) {
    return scene != nullptr && scene == Scenes().Top();
}

Model* SceneLoader::CurrentSceneModel() const { return FindInScene<Model>(CurrentScene()); }
View* SceneLoader::CurrentSceneView() const { return FindInScene<View>(CurrentScene()); }

void SceneLoader::TransitionScene(const std::string& sceneName,
                                  OnTransitionFinished onTransitionFinished,
                                  engine::LoadSceneMode mode) {
    RequestLoad(sceneName, std::move(onTransitionFinished), mode, false);
}

void SceneLoader::AddScene(const std::string& sceneName, OnTransitionFinished onTransitionFinished) {
    RequestLoad(sceneName, std::move(onTransitionFinished), engine::LoadSceneMode::Additive, false);
}

void SceneLoader::ReplaceScene(const std::string& sceneName,
                               OnTransitionFinished onTransitionFinished) {
    RequestLoad(sceneName, std::move(onTransitionFinished), engine::LoadSceneMode::Single, false);
}

void SceneLoader::ReplaceTopScene(const std::string& nextSceneName,
                                  OnTransitionFinished onTransitionFinished) {
    RequestLoad(nextSceneName, std::move(onTransitionFinished), engine::LoadSceneMode::Additive,
                true);
}

void SceneLoader::RequestLoad(const std::string& sceneName, OnTransitionFinished onTransitionFinished,
                              engine::LoadSceneMode mode, bool replaceTop) {
    if (IsBusy()) {
        // The scene being loaded asked during its own set-up: it runs after this
        // transition. Any other request while one is pending or running is dropped.
        if (_isLoading && Scenes().IsSettingUpLoadedScene() && !_deferred) {
            _deferred = Request{sceneName, std::move(onTransitionFinished), mode, replaceTop};
        }
        return;
    }
    // The scene to replace is the one on top now, held by handle: ReplaceTopScene may
    // load a scene over another copy of itself, so a name would not tell them apart.
    engine::Handle<engine::Scene> replaced(replaceTop ? CurrentScene() : nullptr);
    Load(sceneName, std::move(onTransitionFinished), mode, replaced).Forget();
}

engine::Task<void> SceneLoader::Load(std::string sceneName, OnTransitionFinished onTransitionFinished,
                                     engine::LoadSceneMode mode,
                                     engine::Handle<engine::Scene> replaced) {
    // The request counts as busy and touches are blocked before the veto hook is
    // awaited, so that a second tap during the hook cannot start a second transition.
    _requestPending = true;
    TouchBlockerCounter::AddBlocker();
    if (OnBeforeTransition) {
        const auto hook = OnBeforeTransition;
        bool proceed = false;
        try {
            proceed = co_await hook();
        } catch (...) {
            _requestPending = false;
            TouchBlockerCounter::ReduceBlocker();
            throw;
        }
        if (!proceed) {
            _requestPending = false;
            TouchBlockerCounter::ReduceBlocker();
            co_return;
        }
    }
    _isTransitioning = true;
    _isLoading = true;
    _requestPending = false;
    OnBeforeTransition = nullptr;
    _onTransitionFinished = std::move(onTransitionFinished);

    try {
        (void)co_await Scenes().LoadAsync(sceneName, mode);
    } catch (...) {
        _isTransitioning = false;
        _isLoading = false;
        _deferred.reset();
        _onTransitionFinished = nullptr;
        TouchBlockerCounter::ReduceBlocker();
        throw;
    }
    _isTransitioning = false;
    _isLoading = false;

    if (replaced && mode == engine::LoadSceneMode::Additive) {
        TouchBlockerCounter::AddBlocker();
        if (View* view = FindInScene<View>(replaced.Get()); view && view->UiCanvas()) {
            view->UiCanvas()->GetObject().SetActive(false);
        }
        if (engine::Scene* old = replaced.Get(); old && Scenes().IndexOf(old) >= 0) {
            co_await Scenes().UnloadAsync(old);
        }
        TouchBlockerCounter::ReduceBlocker();
        if (View* top = CurrentSceneView(); top && top->UiCanvas()) {
            top->UiCanvas()->SetSortOrder(static_cast<int>(Scenes().LoadedCount()) * 1000);
        }
    }
    co_await UnloadUnusedAssets();
    // The deferred load starts before this one lowers its blocker, so no touch gets in
    // between the two.
    if (auto next = std::exchange(_deferred, std::nullopt)) {
        RequestLoad(next->sceneName, std::move(next->onTransitionFinished), next->mode,
                    next->replaceTop);
    }
    TouchBlockerCounter::ReduceBlocker();
}

void SceneLoader::UnloadTopScene(std::function<void()> onAfterTransition) {
    Unload(std::move(onAfterTransition)).Forget();
}

engine::Task<void> SceneLoader::Unload(std::function<void()> onAfterTransition) {
    // Raised inside the task, so they reach the log rather than the caller.
    if (IsBusy()) throw engine::InvalidOperationException("Scene is already transitioning");
    if (Scenes().LoadedCount() < 2) {
        throw engine::InvalidOperationException("Cannot unload because there is only one scene...");
    }
    _requestPending = true;
    TouchBlockerCounter::AddBlocker();
    if (OnBeforeTransition) {
        const auto hook = OnBeforeTransition;
        bool proceed = false;
        try {
            proceed = co_await hook();
        } catch (...) {
            _requestPending = false;
            TouchBlockerCounter::ReduceBlocker();
            throw;
        }
        if (!proceed) {
            _requestPending = false;
            TouchBlockerCounter::ReduceBlocker();
            co_return;
        }
    }
    _isTransitioning = true;
    _requestPending = false;
    OnBeforeTransition = nullptr;

    OnBeforeUnload();
    try {
        co_await Scenes().UnloadAsync(CurrentScene());
        co_await UnloadUnusedAssets();
    } catch (...) {
        _isTransitioning = false;
        TouchBlockerCounter::ReduceBlocker();
        throw;
    }
    _isTransitioning = false;
    OnAfterUnload();
    if (onAfterTransition) onAfterTransition();
    TouchBlockerCounter::ReduceBlocker();
}

void SceneLoader::InvokeOnTransitionFinished(Model& model) {
    if (!_onTransitionFinished) return;
    // Only the scene this load builds gets the callback: a scene set up at another time
    // (the first scene, whose set-up may run while an early load waits for its frame, or
    // alongside the new one) is not the opener's.
    if (!_isLoading || !Scenes().IsSettingUpLoadedScene() ||
        model.GetObject().GetScene() != Scenes().Top()) {
        return;
    }
    auto callback = std::move(_onTransitionFinished);
    _onTransitionFinished = nullptr;
    callback(model);
}

void SceneLoader::OnBeforeUnload() {
    const int count = static_cast<int>(Scenes().LoadedCount());
    for (int i = count - 2; i >= 0; --i) {
        if (Model* model = FindInScene<Model>(Scenes().LoadedAt(static_cast<std::size_t>(i)))) {
            model->OnBeforeUnloadChildScene(i == count - 2);
        }
    }
}

void SceneLoader::OnAfterUnload() {
    const int count = static_cast<int>(Scenes().LoadedCount());
    for (int i = count - 1; i >= 0; --i) {
        if (Model* model = FindInScene<Model>(Scenes().LoadedAt(static_cast<std::size_t>(i)))) {
            model->OnAfterUnloadChildScene(i == count - 1);
        }
    }
}

void SceneLoader::InvokeAllSceneModelCallback(const std::function<void(Model&)>& callback) const {
    for (int i = static_cast<int>(Scenes().LoadedCount()) - 1; i >= 0; --i) {
        if (Model* model = FindInScene<Model>(Scenes().LoadedAt(static_cast<std::size_t>(i)))) {
            callback(*model);
        }
    }
}

void SceneLoader::InvokeAllSceneViewCallback(const std::function<void(View&)>& callback) const {
    for (int i = static_cast<int>(Scenes().LoadedCount()) - 1; i >= 0; --i) {
        if (View* view = FindInScene<View>(Scenes().LoadedAt(static_cast<std::size_t>(i)))) {
            callback(*view);
        }
    }
}

void SceneLoader::ResetForTests() {
    _onTransitionFinished = nullptr;
    _deferred.reset();
    _isLoading = false;
    _isTransitioning = false;
    _requestPending = false;
    OnBeforeTransition = nullptr;
}

}  // namespace quorbit

// The stack of loaded scenes and the only way the game changes scenes. One transition
// runs at a time: a second load during one is dropped silently, a pop during one
// throws "Scene is already transitioning". The exception is a load that the scene being
// loaded asks for while it is built and set up (its factory, Awake and Start: the model,
// view and presenter Init): that load is kept and runs right after the transition ends.
// Every load and pop first consults the one-shot veto hook. Loads and pops are
// fire-and-forget tasks: their failures reach the log as exceptions, and from there the
// fatal-error path.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/GenericSingleton.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"

namespace quorbit {

class Model;
class View;

class SceneLoader : public GenericSingleton<SceneLoader> {
public:
    using OnTransitionFinished = std::function<void(Model&)>;

    static engine::Scene* CurrentScene();
    static bool IsCurrentScene(const engine::Scene* scene);
    Model* CurrentSceneModel() const;
    View* CurrentSceneView() const;

    void TransitionScene(const std::string& sceneName, OnTransitionFinished onTransitionFinished = {},
                         engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    void AddScene(const std::string& sceneName, OnTransitionFinished onTransitionFinished = {});
    void ReplaceScene(const std::string& sceneName, OnTransitionFinished onTransitionFinished = {});
    // Pushes the named scene, then unloads the scene that was on top at the request.
    void ReplaceTopScene(const std::string& nextSceneName,
                         OnTransitionFinished onTransitionFinished = {});
    void UnloadTopScene(std::function<void()> onAfterTransition = {});

    // Called by every presenter during its set-up: hands the model to the opener when it
    // is the model of the scene this load builds.
    void InvokeOnTransitionFinished(Model& model);

    void OnBeforeUnload();
    void OnAfterUnload();

    // Calls back once per loaded scene that has a model (view), from the top down.
    void InvokeAllSceneModelCallback(const std::function<void(Model&)>& callback) const;
    void InvokeAllSceneViewCallback(const std::function<void(View&)>& callback) const;

    // The one-shot veto hook: consulted by the next load or pop, cleared when one
    // proceeds, kept when it vetoes.
    std::function<engine::Task<bool>()> OnBeforeTransition;

    bool IsTransitioning() const { return _isTransitioning; }
    // A request is pending from the moment it is accepted until its transition starts
    // (while the veto hook runs).
    bool IsRequestPending() const { return _requestPending; }
    bool IsBusy() const { return _isTransitioning || _requestPending; }

    // Forgets any transition state (tests).
    void ResetForTests();

private:
    friend class GenericSingleton<SceneLoader>;
    SceneLoader() = default;

    void RequestLoad(const std::string& sceneName, OnTransitionFinished onTransitionFinished,
                     engine::LoadSceneMode mode, bool replaceTop);
    engine::Task<void> Load(std::string sceneName, OnTransitionFinished onTransitionFinished,
                            engine::LoadSceneMode mode, engine::Handle<engine::Scene> replaced);
    engine::Task<void> Unload(std::function<void()> onAfterTransition);

    struct Request {
        std::string sceneName;
        OnTransitionFinished onTransitionFinished;
        engine::LoadSceneMode mode = engine::LoadSceneMode::Single;
        bool replaceTop = false;
    };

    OnTransitionFinished _onTransitionFinished;
    // The load the scene being loaded asked for during its own set-up.
    std::optional<Request> _deferred;
    // Whether the running transition is a load (whose scene may defer a request).
    bool _isLoading = false;
    bool _isTransitioning = false;
    bool _requestPending = false;
};

}  // namespace quorbit

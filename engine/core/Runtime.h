// The engine's runtime on the main thread: scenes, tasks, input events and the frame.
// One frame (Step) runs, in order: posted work and due tasks are NOT yet resumed; input
// events are dispatched; pending Start hooks; Update; due tasks resume; tweens; frame
// hooks; LateUpdate; end-of-frame actions; destroyed objects are freed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Runtime {
public:
    static Runtime& Instance();
    // Destroys every scene, task and hook and starts afresh (tests, shutdown).
    static void Reset();

    SceneManager& Scenes() { return *_scenes; }
    Scheduler& Tasks() { return *_scheduler; }
    EventSystem& Events() { return *_events; }
    TweenManager& Tweens() { return *_tweens; }

    // Runs one frame, advancing time by an unscaled step.
    void Step(float unscaledDelta);

    // Runs fn once at the end of the current frame (after LateUpdate).
    void AtEndOfFrame(std::function<void()> fn);

    // Hooks that run every frame after the tasks, before LateUpdate (the tween system).
    using HookId = std::size_t;
    HookId AddFrameHook(std::function<void()> fn);
    void RemoveFrameHook(HookId id);

    // Runs pending Start hooks of every active component (also used by scene loads).
    void RunPendingStarts();

    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // True while Step runs its end-of-frame phase.
    bool InEndOfFrame() const { return _inEndOfFrame; }

    ~Runtime();

private:
    Runtime();
    void CollectComponents();
    void FreeDestroyed();

    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<EventSystem> _events;
    std::unique_ptr<TweenManager> _tweens;
    std::vector<std::function<void()>> _endOfFrame;
    std::vector<std::function<void()>> _endOfFrameSpare;
    std::vector<std::pair<HookId, std::function<void()>>> _frameHooks;
    HookId _nextHookId = 1;
    std::vector<Component*> _frameComponents;
    bool _quitRequested = false;
    bool _inEndOfFrame = false;
};

}  // namespace engine

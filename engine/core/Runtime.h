// The engine's runtime on the main thread: scenes, tasks, input events and the frame.
// One frame (Step) runs, in order: posted work and due tasks are NOT yet resumed; input
// events are dispatched; pending Start hooks; Update; due tasks resume; tweens; frame
// hooks; LateUpdate; end-of-frame actions; destroyed objects are freed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Component;
class Object;

class Runtime {
public:
    static Runtime& Instance();
    // Destroys every scene, task and hook and starts afresh (tests, shutdown).
    static void Reset();
    // Thread-safe: runs fn on the main loop at its next frame, as posted work (HTTP
    // answers). Other threads must come this way and never through Instance(), which is
    // the main thread's: between a Reset and the next runtime the work waits for that
    // runtime, and no runtime is ever made, or reached while it is destroyed, off the main
    // thread.
    static void PostFromAnyThread(std::function<void()> fn);
    // Whether a runtime lives now (Instance() would make one); main thread only.
    static bool Exists();

    SceneManager& Scenes() { return *_scenes; }
    Scheduler& Tasks() { return *_scheduler; }
    EventSystem& Events() { return *_events; }
    TweenManager& Tweens() { return *_tweens; }

    // Runs one frame, advancing time by an unscaled step.
    void Step(float unscaledDelta);

    // Runs fn once at the end of the current frame (after LateUpdate).
    void AtEndOfFrame(std::function<void()> fn);
    // The end of Object::Destroy and Object::DestroyComponent, in order with the other
    // end-of-frame actions; queued as a handle, not a function (whose capture would be
    // allocated), so that a frame that destroys allocates nothing.
    void FinishDestroyAtEndOfFrame(Object* object);
    void FinishDestroyAtEndOfFrame(Component* component);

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
    // One end-of-frame action: a function, or the end of an object's or a component's
    // destruction (skipped once it is freed).
    struct EndOfFrameAction {
        std::function<void()> fn;
        Handle<Object> object;
        Handle<Component> component;
    };
    static void RunEndOfFrameAction(EndOfFrameAction& action);
    std::vector<EndOfFrameAction> _endOfFrame;
    std::vector<EndOfFrameAction> _endOfFrameSpare;
    std::vector<std::pair<HookId, std::function<void()>>> _frameHooks;
    HookId _nextHookId = 1;
    std::vector<Component*> _frameComponents;
    bool _quitRequested = false;
    bool _inEndOfFrame = false;
};

}  // namespace engine

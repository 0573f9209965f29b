/*
 * Creates the single runtime on first use and drives its frames. Step collects the active
 * components afresh before the Start, Update and LateUpdate passes, then drains the end-of-frame
 * actions, where requested destructions are finished. Other threads touch only the PostChannel,
 * whose mutex guards both the pointer to the live runtime and the work that waits while there is
 * none.
 */
#include "engine/core/Runtime.h"

#include <mutex>

#include "engine/core/Guard.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

std::unique_ptr<Runtime>& Slot() {
    static std::unique_ptr<Runtime> runtime;
    return runtime;
}

// What other threads see of the runtime: the live one, or the work waiting for the next.
// Never destroyed, so that a thread still running at exit finds it.
struct PostChannel {
    std::mutex mutex;
    Runtime* live = nullptr;
    std::vector<std::function<void()>> waiting;
};

PostChannel& Channel() {
    static auto* channel = new PostChannel;
    return *channel;
}

void CollectFrom(Object* object, std::vector<Component*>& out) {
    // An inactive or marked object cuts off its whole subtree, so the components collected need no
    // check of their ancestors. Parents come before their children.
    if (!object->ActiveSelf() || object->IsDestroyRequested()) return;
    for (const auto& c : object->Components()) {
        if (c->Enabled() && !c->IsDestroyRequested()) out.push_back(c.get());
    }
    for (const auto& child : object->Children()) CollectFrom(child.get(), out);
}

}  // namespace

Runtime::Runtime()
    : _scenes(std::make_unique<SceneManager>()),
      _scheduler(std::make_unique<Scheduler>()),
      _events(std::make_unique<EventSystem>()),
      _tweens(std::make_unique<TweenManager>()) {}

Runtime::~Runtime() {
    // After a Reset these steps find the tweens, scenes and queued actions already gone.
    _tweens.reset();
    _scheduler->Clear();
    DestroyOrphanedTasks();
    _scenes->DestroyAll();
    // Hooks queued by the destruction above have nothing left to act on.
    _endOfFrame.clear();
}

Runtime& Runtime::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new Runtime());
        PostChannel& channel = Channel();
        // Publishing the runtime and handing over the waiting work happen under one lock, so a
        // post from another thread can't slip in between and overtake older work.
        std::lock_guard lock(channel.mutex);
        channel.live = slot.get();
        for (auto& fn : channel.waiting)
            slot->Tasks().Post(std::move(fn));
        channel.waiting.clear();
    }
    return *slot;
}

bool Runtime::Exists() {
    return Slot() != nullptr;
}

void Runtime::PostFromAnyThread(std::function<void()> fn) {
    PostChannel& channel = Channel();
    // The lock is held through the Post itself, so Reset can't begin to tear the runtime down
    // between the check and the call.
    std::lock_guard lock(channel.mutex);
    if (channel.live)
        channel.live->Tasks().Post(std::move(fn));
    else
        channel.waiting.push_back(std::move(fn));
}

void Runtime::Reset() {
    auto& slot = Slot();
    if (slot) {
        {
            // From now on other threads' work waits for the next runtime.
            PostChannel& channel = Channel();
            std::lock_guard lock(channel.mutex);
            channel.live = nullptr;
        }
        // Destroy in two steps so that destruction code can still reach Instance().
        // Tweens go first and silently: their callbacks would act on a dying world.
        slot->_tweens.reset();
        slot->_scheduler->Clear();
        DestroyOrphanedTasks();
        slot->_scenes->DestroyAll();
        slot->_endOfFrame.clear();
        slot.reset();
    }
    Time::Reset();
}

void Runtime::AtEndOfFrame(std::function<void()> fn) {
    _endOfFrame.push_back({std::move(fn), {}, {}});
}

void Runtime::FinishDestroyAtEndOfFrame(Object* object) {
    _endOfFrame.push_back({nullptr, Handle<Object>(object), {}});
}

void Runtime::FinishDestroyAtEndOfFrame(Component* component) {
    _endOfFrame.push_back({nullptr, {}, Handle<Component>(component)});
}

void Runtime::RunEndOfFrameAction(EndOfFrameAction& action) {
    // The field that is set tells the kind of action. A handle whose target has been freed since
    // it was queued gives null, and the action does nothing.
    if (action.fn) {
        action.fn();
    } else if (Object* o = action.object.Get()) {
        Object::FinishDestroy(o);
    } else if (Component* c = action.component.Get()) {
        Object::FinishDestroyComponent(c);
    }
}

Runtime::HookId Runtime::AddFrameHook(std::function<void()> fn) {
    // Ids only count up and are not reused, so removing a hook a second time can't hit a newer
    // one.
    const HookId id = _nextHookId++;
    _frameHooks.emplace_back(id, std::move(fn));
    return id;
}

void Runtime::RemoveFrameHook(HookId id) {
    std::erase_if(_frameHooks, [&](const auto& h) { return h.first == id; });
}

void Runtime::CollectComponents() {
    _frameComponents.clear();
    _scenes->ForEachScene([&](Scene& scene) {
        for (std::size_t i = 0; i < scene.RootObjects().size(); ++i) {
            CollectFrom(scene.RootObjects()[i].get(), _frameComponents);
        }
    });
}

void Runtime::RunPendingStarts() {
    // This refills the list that the passes in Step iterate over, so it must not be called from
    // inside a Start, Update or LateUpdate hook.
    CollectComponents();
    for (Component* c : _frameComponents) {
        // Checked again here because an earlier Start in this pass may have destroyed the
        // component.
        if (!c->IsDestroyRequested()) RunGuarded([c] { c->RunStartIfNeeded(); });
    }
}

void Runtime::Step(float unscaledDelta) {
    Time::Advance(unscaledDelta);
    RunGuarded([this] { _events->ProcessQueued(); });
    RunPendingStarts();

    // Start hooks may have created, activated or disabled objects, so the list is built again.
    CollectComponents();
    for (Component* c : _frameComponents) {
        // A component added during the Start pass is in this list but has not started yet, so its
        // Update waits for a later frame. The other checks catch what an earlier Update in this
        // pass destroyed or switched off.
        if (c->_started && !c->IsDestroyRequested() && c->IsActiveAndEnabled()) {
            RunGuarded([c] { c->Update(); });
        }
    }

    _scheduler->Tick();
    RunGuarded([this] { _tweens->Update(); });
    for (std::size_t i = 0; i < _frameHooks.size(); ++i) RunGuarded(_frameHooks[i].second);

    // Collected anew, since tasks, tweens and frame hooks may have changed the scenes after
    // Update.
    CollectComponents();
    for (Component* c : _frameComponents) {
        if (c->_started && !c->IsDestroyRequested() && c->IsActiveAndEnabled()) {
            RunGuarded([c] { c->LateUpdate(); });
        }
    }

    _inEndOfFrame = true;
    while (!_endOfFrame.empty()) {
        // Both lists keep their room from frame to frame (no allocation a frame).
        std::vector<EndOfFrameAction> actions = std::move(_endOfFrameSpare);
        actions.clear();
        // The batch is swapped out before it runs, so an action can queue more without disturbing
        // the inner loop. The outer loop runs those in the same frame, so an action that queues
        // itself again each time would keep the frame from ending.
        actions.swap(_endOfFrame);
        for (auto& action : actions) RunGuarded([&action] { RunEndOfFrameAction(action); });
        actions.clear();
        _endOfFrameSpare = std::move(actions);
    }
    // Must follow the actions: an unloading scene is freed only once its root objects are gone,
    // and the actions finish their destruction.
    _scenes->SweepUnloaded();
    _inEndOfFrame = false;
}

}  // namespace engine

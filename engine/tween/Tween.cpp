/*
 * Carries one tween from its first update to its end. Advance adds frame time, Render folds the
 * elapsed time into a loop and a direction, and ApplyAt sets the values. Running out of time and
 * being killed both end in Finish, which sets _dead before any hook runs. Hooks and setters may
 * end their own tween, so Advance reads _dead again after each step that can run them.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween::Tween() : _ease(TweenManager::DefaultEase()) {}

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // _loops is kept at -1 or at least 1: -5 is stored as -1 and 0 as 1.
    _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    _loopType = type;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    _unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetId(const void* id) {
    _id = id;
    return *this;
}

Tween& Tween::SetLink(Object* owner) {
    TweenManager* manager = TweenManager::Current();
    // Links are counted for registered, top-level, living tweens; one set earlier is counted by
    // TweenManager::Add.
    const bool tracked = manager && _registered && !_nested && !_dead;
    if (tracked && _linkKey)
        manager->TrackLink(_linkKey, -1);
    _link = Handle<Object>(owner);
    _linkKey = owner;
    if (tracked && _linkKey)
        manager->TrackLink(_linkKey, +1);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    _onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    _onKill = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    _onUpdate = std::move(callback);
    ++_onUpdateSets;
    return *this;
}

void Tween::Play() {
    _paused = false;
}
void Tween::Pause() {
    _paused = true;
}

float Tween::TotalDuration() const {
    // Multiplying by the stored -1 would give a negative total, and Advance would finish the tween
    // at once.
    if (_loops < 0)
        return kInfiniteDuration;
    return Duration() * static_cast<float>(_loops);
}

void Tween::EnsureStarted() {
    if (_started)
        return;
    _started = true;
    Startup();
}

void Tween::ApplyEnd() {
    EnsureStarted();
    // An even yoyo count ends on a backward loop: 2 loops end at time 0, 3 loops at Duration().
    const bool yoyoBack = _loopType == LoopType::Yoyo && _loops > 0 && _loops % 2 == 0;
    ApplyAt(yoyoBack ? 0.0f : Duration(), !yoyoBack);
}

void Tween::ReleaseCallbacks(bool /*runKillHooks*/) {
    _onComplete = nullptr;
    _onKill = nullptr;
    _onUpdate = nullptr;
}

void Tween::Render(float elapsed) {
    EnsureStarted();
    if (_dead && !_nested)
        return;
    const float d = Duration();
    if (d <= 0) {
        ApplyAt(0, true);
        return;
    }
    // With two 1 s yoyo loops, an elapsed 2.0 gives loop 2, which is past the last; it becomes
    // loop 1 at t = 1, played backwards, so ApplyAt gets 0.
    long loop = static_cast<long>(std::floor(elapsed / d));
    float t = elapsed - static_cast<float>(loop) * d;
    if (_loops > 0 && loop >= _loops) {
        loop = _loops - 1;
        t = d;
    }
    const bool forward = !(_loopType == LoopType::Yoyo && loop % 2 == 1);
    ApplyAt(forward ? t : d - t, forward);
}

void Tween::Advance(float delta) {
    EnsureStarted();
    if (_dead)
        return;
    _elapsed += delta;
    const float total = TotalDuration();
    const bool finished = Duration() <= 0 || _elapsed >= total;
    Render(finished && std::isfinite(total) ? total : _elapsed);
    if (_dead)
        return;
    if (_onUpdate) {
        // Held aside while it runs (it may set another one or end the tween), and put back
        // after: the hook runs every frame without being copied.
        auto callback = std::move(_onUpdate);
        const unsigned sets = _onUpdateSets;
        RunGuarded(callback);
        if (_dead)
            return;
        // An unchanged count means the hook set no replacement, so it goes back; otherwise the new
        // one stays, even an empty one.
        if (sets == _onUpdateSets)
            _onUpdate = std::move(callback);
    }
    if (finished)
        Finish(true);
}

void Tween::Kill(bool complete) {
    if (_dead)
        return;
    if (complete && TargetAlive())
        ApplyEnd();
    Finish(false);
}

void Tween::Finish(bool completed) {
    if (_dead)
        return;
    // Set before the hooks, so a Kill made from one of them returns at once and OnKill cannot run
    // twice.
    _dead = true;
    _completed = completed;
    if (TweenManager* manager = TweenManager::Current();
        manager && _registered && !_nested && _linkKey) {
        manager->TrackLink(_linkKey, -1);
    }
    // Keep the tween alive while its callbacks run: they may drop the last reference.
    // A failing OnComplete is logged and OnKill still runs, so what the tween held is
    // always given back.
    auto keep = shared_from_this();
    _onUpdate = nullptr;
    if (completed && _onComplete) {
        auto callback = std::move(_onComplete);
        RunGuarded(callback);
    }
    _onComplete = nullptr;
    if (_onKill) {
        auto callback = std::move(_onKill);
        RunGuarded(callback);
    }
    ReleaseCallbacks(true);
}

}  // namespace engine

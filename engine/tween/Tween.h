// A tween: something that changes over a duration, driven by the tween manager every
// frame on scaled or unscaled time. Tweens are owned by the manager (or by the sequence
// they were added to); callers keep shared pointers only to configure, pause or kill.
//
// Rules every tween follows:
// - Start values are taken at the first update, not at creation.
// - A zero duration completes at the first update.
// - A finished tween runs OnComplete, then OnKill, and is gone. A kill never runs
//   OnComplete; it runs OnKill. OnKill therefore runs exactly once per tween, whatever
//   ends it, which is where a caller releases what it holds for the tween's life.
// - The id is what kills and queries find the tween by; the link is the object whose
//   destruction kills the tween (hiding it does not).
// - A callback may kill its own tween or destroy its own object: the memory of an object
//   lives until the end of the frame, and the tween stops at once.
#pragma once

#include <limits>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCallback.h"

namespace engine {

class Object;
class Sequence;
class TweenManager;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // loops = -1 repeats for ever; yoyo loops play every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Unscaled tweens ignore the game's time scale.
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetId(const void* id);
    Tween& SetLink(Object* owner);
    Tween& OnComplete(TweenCallback callback);
    Tween& OnKill(TweenCallback callback);
    Tween& OnUpdate(TweenCallback callback);

    void Play();
    void Pause();
    // Ends the tween. With complete, every value jumps to where the tween would end;
    // OnComplete never runs, OnKill does.
    void Kill(bool complete = false);

    bool IsAlive() const { return !_dead; }
    bool IsPlaying() const { return !_dead && !_paused; }
    bool IsPaused() const { return _paused; }
    bool IsComplete() const { return _completed; }
    const void* Id() const { return _id; }
    Ease GetEase() const { return _ease; }
    bool IsUnscaled() const { return _unscaled; }
    // One loop.
    virtual float Duration() const = 0;
    // Every loop together; infinity for endless loops.
    float TotalDuration() const;
    float Elapsed() const { return _elapsed; }

protected:
    Tween();

    // Takes the start values (first update).
    virtual void Startup() {}
    // Sets the values for a time inside one loop, in [0, Duration()].
    virtual void ApplyAt(float loopTime, bool forward) = 0;
    // Jumps to the end values without any callback (a completing kill).
    virtual void ApplyEnd();
    // Whether the things the tween changes still exist.
    virtual bool TargetAlive() const { return true; }
    // Drops what the tween holds once it is dead (a sequence ends its elements here).
    virtual void ReleaseCallbacks(bool runKillHooks);
    // Time in the tween since it started; applies the values for that time.
    void Render(float elapsed);
    void EnsureStarted();

    bool IsDead() const { return _dead; }

private:
    friend class TweenManager;
    friend class Sequence;

    // Advances a top-level tween; true when it finished in this step.
    void Advance(float delta);
    void Finish(bool completed);

    Ease _ease;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    bool _unscaled = false;
    const void* _id = nullptr;
    Handle<Object> _link;
    const Object* _linkKey = nullptr;  // the link's address, kept for the manager's index
    bool _registered = false;
    TweenCallback _onComplete;
    TweenCallback _onKill;
    TweenCallback _onUpdate;
    unsigned _onUpdateSets = 0;  // how often OnUpdate was called: a hook may replace itself
    float _elapsed = 0;
    bool _started = false;
    bool _paused = false;
    bool _dead = false;
    bool _completed = false;
    bool _nested = false;
};

constexpr float kInfiniteDuration = std::numeric_limits<float>::infinity();

}  // namespace engine

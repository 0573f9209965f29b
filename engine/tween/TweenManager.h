// Drives every top-level tween once per frame (the runtime calls Update after the tasks
// and before LateUpdate), finds tweens by id, and kills the tweens linked to an object
// when that object is destroyed.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenBlocks.h"

namespace engine {

class Object;
class Tween;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The runtime's manager (nullptr while none exists, as during shutdown).
    static TweenManager* Current() { return _current; }

    // The easing of tweens created without one (start-up sets linear).
    static Ease DefaultEase() { return _defaultEase; }
    static void SetDefaultEase(Ease ease) { _defaultEase = ease; }

    void Add(std::shared_ptr<Tween> tween);
    // Advances every playing tween by this frame's scaled or unscaled time.
    void Update();

    // Kills every tween with this id; returns how many. complete: see Tween::Kill.
    int Kill(const void* id, bool complete = false);
    // Whether a tween with this id is alive (playing or paused).
    bool IsTweening(const void* id) const;
    // Whether a tween with this id still has time to play: a tween whose time has reached
    // its total duration is done, even while its last callback is running; one that has
    // not had its first update yet is still to run.
    bool IsRunning(const void* id) const;
    std::size_t AliveCount() const;

    // Called for every object whose destruction hooks run.
    static void NotifyObjectDestroyed(const Object* object);
    // Drops every tween without running any callback (reset and shutdown).
    void Clear();

private:
    friend class Tween;
    friend class Sequence;

    void Detach(Tween* tween);
    void TrackLink(const Object* object, int delta);
    void KillLinked(const Object* object);
    void RemoveDead();
    // The tweens a kill matched, on a list of the kill's own nesting level (a kill's
    // callback may kill again), which keeps its room from call to call.
    class Matches;

    static inline TweenManager* _current = nullptr;
    static inline Ease _defaultEase = Ease::Linear;

    std::vector<std::shared_ptr<Tween>> _tweens;
    std::vector<std::shared_ptr<Tween>> _snapshot;
    std::deque<std::vector<std::shared_ptr<Tween>>> _matchLists;
    std::size_t _matchDepth = 0;
    // The linked objects' tween counts; its nodes live in the tweens' kept blocks (an
    // object's first tween adds one, its last one's end removes it).
    std::unordered_map<const Object*, int, std::hash<const Object*>, std::equal_to<const Object*>,
                       TweenBlocks::Allocator<std::pair<const Object* const, int>>>
        _linked;
    bool _updating = false;
};

}  // namespace engine

// One animation played on a track of an animation state: its time, speed, loop flag,
// mix, and the handlers told of its completions and events. An entry that was replaced,
// cleared or dropped keeps its values for whoever still holds it, but never calls a
// handler again.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/skeleton/Animation.h"

namespace engine {

class TrackEntry {
public:
    using CompleteHandler = std::function<void(TrackEntry& entry)>;
    using EventHandler = std::function<void(TrackEntry& entry, const SkeletonEvent& event)>;

    const Animation& GetAnimation() const { return *_animation; }
    const std::string& Name() const { return _animation->Name(); }
    float Duration() const { return _animation->Duration(); }
    int TrackIndex() const { return _trackIndex; }

    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Seconds played, counting every loop.
    float TrackTime() const { return _trackTime; }
    // Moves to a time; the events of the span skipped are not fired.
    void SetTrackTime(float time);
    // Where in the animation the entry is: within the loop, or held at the end.
    float AnimationTime() const;
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = std::isfinite(scale) ? scale : 0; }
    // Seconds over which this entry blends in over the one it replaced.
    float MixDuration() const { return _mixDuration; }
    void SetMixDuration(float seconds) { _mixDuration = seconds > 0 ? seconds : 0; }
    float MixTime() const { return _mixTime; }
    // For a queued entry: seconds after the previous entry's end before it starts.
    float Delay() const { return _delay; }
    // A non-looping entry that has played to its end.
    bool IsComplete() const { return _completed; }
    // Replaced, cleared or dropped: it plays no more and calls no handler.
    bool IsDisposed() const { return _disposed; }

    CompleteHandler OnComplete;
    EventHandler OnEvent;

private:
    friend class AnimationState;

    const Animation* _animation = &Animation::Empty();
    int _trackIndex = 0;
    bool _loop = false;
    float _trackTime = 0;
    bool _fresh = true;  // nothing applied yet: events at time 0 still fire
    float _timeScale = 1;
    float _mixDuration = 0;
    float _mixTime = 0;
    float _delay = 0;
    bool _completed = false;
    bool _disposed = false;
    std::shared_ptr<TrackEntry> _mixingFrom;
};

}  // namespace engine

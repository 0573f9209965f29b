// Plays animations on numbered tracks and poses a skeleton with them. A track has a
// current entry, possibly blending in over the one it replaced, and a queue. Setting an
// animation replaces the current entry and clears the queue; adding one queues it to
// start a delay after the entry before it ends.
//
// Completion: a non-looping entry completes once, at its end (also after a time jump past
// it); a looping one completes at every loop boundary it crosses (at most 100 per update,
// and a zero-length one completes once and never loops, so nothing spins). Events fire
// for the span (last time, now], before the completion of that span.
//
// Handlers run after the state has advanced, in order, and each only while its entry is
// still the one playing: a handler may set animations or clear tracks (the entries it
// replaces then call nothing more), change the skin, or destroy the graphic, and its
// changes apply when the pose is next applied.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

class Skeleton;

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& Data() const { return *_data; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = std::isfinite(scale) ? scale : 0; }

    // Replaces the track's entry; an unknown name throws NotFoundException.
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
    std::shared_ptr<TrackEntry> SetAnimation(int track, const Animation& animation, bool loop);
    // The empty animation, blending the pose back to the setup pose over mixDuration.
    std::shared_ptr<TrackEntry> SetEmptyAnimation(int track, float mixDuration);
    // Queues an animation to start delay seconds after the last queued (or the current)
    // entry ends; on an empty track it starts after delay seconds from now.
    std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop,
                                             float delay);
    void ClearTrack(int track);
    void ClearTracks();
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    int TrackCount() const { return static_cast<int>(_tracks.size()); }

    // Advances every track by delta seconds (times the state's scale and each entry's),
    // then runs the handlers.
    void Update(float delta);
    // Poses the skeleton (bones and slots; the world transform is the caller's).
    void Apply(Skeleton& skeleton) const;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::vector<std::shared_ptr<TrackEntry>> queue;
    };
    struct Notice {
        std::shared_ptr<TrackEntry> entry;
        const SkeletonEvent* event;  // null: a completion
    };

    Track& TrackAt(int track);
    const Animation& FindOrThrow(const std::string& name) const;
    std::shared_ptr<TrackEntry> NewEntry(int track, const Animation& animation, bool loop);
    void SetCurrent(Track& track, std::shared_ptr<TrackEntry> entry, bool mix);
    static void Dispose(const std::shared_ptr<TrackEntry>& entry);
    void Advance(Track& track, float delta);
    void Collect(const std::shared_ptr<TrackEntry>& entry, float from, float to);
    void Dispatch();

    std::shared_ptr<const SkeletonData> _data;
    float _timeScale = 1;
    std::vector<Track> _tracks;
    std::vector<Notice> _notices;
    bool _dispatching = false;
};

}  // namespace engine

#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Guard.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace {

// Loop boundaries one update may cross: a tiny loop and a huge step cannot spin.
constexpr int kMaxLoopsPerUpdate = 100;
// Tracks a state may have; the game uses track 0 only.
constexpr int kMaxTracks = 16;

}  // namespace

void TrackEntry::SetTrackTime(float time) {
    if (!std::isfinite(time))
        time = 0;
    _trackTime = time;
    _fresh = false;
    if (time < Duration())
        _completed = false;
}

float TrackEntry::AnimationTime() const {
    const float duration = Duration();
    if (duration <= 0)
        return 0;
    if (_loop) {
        const float t = std::fmod(_trackTime, duration);
        return t < 0 ? t + duration : t;
    }
    return std::clamp(_trackTime, 0.0f, duration);
}

AnimationState::Track& AnimationState::TrackAt(int track) {
    if (track < 0 || track >= kMaxTracks) {
        throw ArgumentOutOfRangeException("track", std::to_string(track));
    }
    if (static_cast<std::size_t>(track) >= _tracks.size()) {
        _tracks.resize(static_cast<std::size_t>(track) + 1);
    }
    return _tracks[static_cast<std::size_t>(track)];
}

const Animation& AnimationState::FindOrThrow(const std::string& name) const {
    if (const Animation* a = _data->FindAnimation(name))
        return *a;
    throw NotFoundException("Animation not found: " + name + " (skeleton " + _data->Name() + ")");
}

namespace {

// Track entries are made whenever an animation is set (a monster going back to its idle
// loop as its attack completes, every few frames of a battle). Their memory (the entry
// with its shared count) is kept for the next one instead of going back to the heap, so a
// steady frame allocates nothing. The blocks are all of one size. Each state alive has
// room for a few entries of its own made with it (its current entry, the one it blends
// from, the next being set and one a handler holds), so that a frame in which more states
// than ever before set an animation at once does not go to the heap either.
class EntryBlocks {
public:
    ~EntryBlocks() {
        const std::lock_guard lock(_mutex);
        for (void* block : _free)
            ::operator delete(block);
        _free.clear();
        s_gone = true;
    }
    static void* Take(std::size_t size) {
        if (!s_gone) {
            EntryBlocks& blocks = Get();
            const std::lock_guard lock(blocks._mutex);
            if (size == blocks._size && !blocks._free.empty()) {
                void* block = blocks._free.back();
                blocks._free.pop_back();
                return block;
            }
            if (size == blocks._size || blocks._size == 0)
                ++blocks._made;
        }
        return ::operator new(size);
    }
    static void Give(void* block, std::size_t size) {
        // An entry outliving the kept blocks (held by something torn down after them at
        // exit) goes straight back to the heap.
        if (!s_gone) {
            EntryBlocks& blocks = Get();
            const std::lock_guard lock(blocks._mutex);
            if (blocks._size == 0) {
                blocks._size = size;
                blocks._free.reserve(kKept);  // room for every kept block, made once
            }
            if (size == blocks._size && blocks._free.size() < kKept) {
                blocks._free.push_back(block);
                return;
            }
            if (size == blocks._size && blocks._made > 0)
                --blocks._made;
        }
        ::operator delete(block);
    }
    // A state is made: room for its entries, once the size of one is known (the very
    // first entries of a run come from the heap).
    static void AddState() {
        if (s_gone)
            return;
        EntryBlocks& blocks = Get();
        const std::lock_guard lock(blocks._mutex);
        ++blocks._states;
        if (blocks._size == 0)
            return;
        const std::size_t wanted = std::min(blocks._states * kPerState, kKept);
        while (blocks._made < wanted && blocks._free.size() < kKept) {
            blocks._free.push_back(::operator new(blocks._size));
            ++blocks._made;
        }
    }
    static void RemoveState() {
        if (s_gone)
            return;
        EntryBlocks& blocks = Get();
        const std::lock_guard lock(blocks._mutex);
        if (blocks._states > 0)
            --blocks._states;
    }

private:
    static EntryBlocks& Get() {
        static EntryBlocks blocks;
        return blocks;
    }
    static constexpr std::size_t kKept = 256;
    static constexpr std::size_t kPerState = 4;
    static inline std::atomic<bool> s_gone{false};
    std::mutex _mutex;
    std::size_t _size = 0;
    std::size_t _made = 0;    // blocks of the size alive, in use or kept
    std::size_t _states = 0;  // states alive
    std::vector<void*> _free;
};

template <class T>
struct EntryAllocator {
    using value_type = T;
    EntryAllocator() = default;
    template <class U>
    EntryAllocator(const EntryAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(EntryBlocks::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { EntryBlocks::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const EntryAllocator<U>&) const {
        return true;
    }
};

static_assert(alignof(TrackEntry) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    _notices.reserve(16);
    _tracks.reserve(1);
    EntryBlocks::AddState();
}

AnimationState::~AnimationState() {
    EntryBlocks::RemoveState();
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const Animation& animation,
                                                     bool loop) {
    auto entry = std::allocate_shared<TrackEntry>(EntryAllocator<TrackEntry>());
    entry->_animation = &animation;
    entry->_trackIndex = track;
    entry->_loop = loop;
    return entry;
}

void AnimationState::Dispose(const std::shared_ptr<TrackEntry>& entry) {
    if (entry)
        entry->_disposed = true;
}

void AnimationState::SetCurrent(Track& track, std::shared_ptr<TrackEntry> entry, bool mix) {
    std::shared_ptr<TrackEntry> old = std::move(track.current);
    if (old) {
        Dispose(old);
        Dispose(old->_mixingFrom);
        old->_mixingFrom = nullptr;
        // The replaced entry goes on being sampled while the new one blends in over it.
        if (mix && entry->_mixDuration > 0)
            entry->_mixingFrom = std::move(old);
    }
    track.current = std::move(entry);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name,
                                                         bool loop) {
    return SetAnimation(track, FindOrThrow(name), loop);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const Animation& animation,
                                                         bool loop) {
    Track& t = TrackAt(track);
    for (const auto& queued : t.queue)
        Dispose(queued);
    t.queue.clear();
    auto entry = NewEntry(track, animation, loop);
    if (t.current)
        entry->_mixDuration = _data->MixDuration(t.current->Name(), animation.Name());
    SetCurrent(t, entry, true);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    Track& t = TrackAt(track);
    for (const auto& queued : t.queue)
        Dispose(queued);
    t.queue.clear();
    auto entry = NewEntry(track, Animation::Empty(), false);
    entry->SetMixDuration(mixDuration);
    SetCurrent(t, entry, true);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, const std::string& name,
                                                         bool loop, float delay) {
    const Animation& animation = FindOrThrow(name);
    Track& t = TrackAt(track);
    if (!t.current)
        t.current = NewEntry(track, Animation::Empty(), false);
    auto entry = NewEntry(track, animation, loop);
    entry->_delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    t.queue.push_back(entry);
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size())
        return;
    Track& t = _tracks[static_cast<std::size_t>(track)];
    for (const auto& queued : t.queue)
        Dispose(queued);
    t.queue.clear();
    if (t.current) {
        Dispose(t.current->_mixingFrom);
        t.current->_mixingFrom = nullptr;
        Dispose(t.current);
        t.current = nullptr;
    }
}

void AnimationState::ClearTracks() {
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        ClearTrack(static_cast<int>(i));
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size())
        return nullptr;
    return _tracks[static_cast<std::size_t>(track)].current;
}

void AnimationState::Update(float delta) {
    if (!std::isfinite(delta))
        delta = 0;
    delta *= _timeScale;
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        Advance(_tracks[i], delta);
    Dispatch();
}

void AnimationState::Advance(Track& track, float delta) {
    const std::shared_ptr<TrackEntry> entry = track.current;
    if (!entry)
        return;
    if (const auto& from = entry->_mixingFrom) {
        from->_trackTime += delta * from->_timeScale;
        entry->_mixTime += delta;
        if (entry->_mixTime >= entry->_mixDuration)
            entry->_mixingFrom = nullptr;
    }
    const float step = delta * entry->_timeScale;
    const float before = entry->_trackTime;
    entry->_trackTime = before + step;
    if (step >= 0)
        Collect(entry, before, entry->_trackTime);
    entry->_fresh = false;

    if (track.queue.empty())
        return;
    const std::shared_ptr<TrackEntry> next = track.queue.front();
    const float startAt = std::max(0.0f, entry->Duration()) + next->_delay;
    if (entry->_trackTime < startAt)
        return;
    const float overshoot = entry->_trackTime - startAt;
    track.queue.erase(track.queue.begin());
    next->_mixDuration = _data->MixDuration(entry->Name(), next->Name());
    SetCurrent(track, next, true);
    next->_trackTime = overshoot;
    Collect(next, 0, overshoot);
    next->_fresh = false;
}

void AnimationState::Collect(const std::shared_ptr<TrackEntry>& entry, float from, float to) {
    const Animation& animation = *entry->_animation;
    const auto& events = animation.Events();
    const double duration = animation.Duration();
    auto fire = [&](double low, bool includeLow, double high) {
        for (const SkeletonEvent& e : events) {
            if (e.time > high)
                break;
            if (e.time > low || (includeLow && e.time >= low))
                _notices.push_back({entry, &e});
        }
    };
    if (!entry->_loop || duration <= 0) {
        if (entry->_completed)
            return;
        fire(from, entry->_fresh, std::min<double>(to, duration));
        if (to >= duration) {
            entry->_completed = true;
            _notices.push_back({entry, nullptr});
        }
        return;
    }
    double position = std::max<double>(from, 0);
    bool includeLow = entry->_fresh;
    // Lap numbers stay doubles: a huge track time must not overflow an integer.
    double loop = std::floor(position / duration);
    for (int crossed = 0;;) {
        const double loopStart = loop * duration;
        const double loopEnd = loopStart + duration;
        if (to < loopEnd) {
            fire(position - loopStart, includeLow, to - loopStart);
            return;
        }
        fire(position - loopStart, includeLow, duration);
        _notices.push_back({entry, nullptr});
        if (++crossed >= kMaxLoopsPerUpdate)
            return;
        loop += 1;
        position = loopEnd;
        includeLow = true;  // the next loop's events at time 0
    }
}

void AnimationState::Dispatch() {
    // A handler that updates the state again adds to this list; the outer loop runs it.
    if (_dispatching)
        return;
    _dispatching = true;
    for (std::size_t i = 0; i < _notices.size(); ++i) {
        const Notice notice = _notices[i];
        TrackEntry& entry = *notice.entry;
        if (entry._disposed)
            continue;
        if (notice.event) {
            if (!entry.OnEvent)
                continue;
            // Held aside while it runs, so that it may replace its own entry's handler.
            auto handler = std::move(entry.OnEvent);
            RunGuarded([&] { handler(entry, *notice.event); });
            if (!entry.OnEvent)
                entry.OnEvent = std::move(handler);
        } else {
            if (!entry.OnComplete)
                continue;
            auto handler = std::move(entry.OnComplete);
            RunGuarded([&] { handler(entry); });
            if (!entry.OnComplete)
                entry.OnComplete = std::move(handler);
        }
    }
    _notices.clear();
    _dispatching = false;
}

void AnimationState::Apply(Skeleton& skeleton) const {
    skeleton.SetSlotAttachmentsToSetupPose();
    for (const Track& track : _tracks) {
        const TrackEntry* entry = track.current.get();
        if (!entry)
            continue;
        const TrackEntry* from = entry->_mixingFrom.get();
        const float alpha = from && entry->_mixDuration > 0
                                ? std::min(1.0f, entry->_mixTime / entry->_mixDuration)
                                : 1.0f;
        if (from && alpha < 1) {
            from->_animation->Apply(skeleton, from->AnimationTime(), 1, true);
            entry->_animation->Apply(skeleton, entry->AnimationTime(), alpha, true);
        } else {
            entry->_animation->Apply(skeleton, entry->AnimationTime(), 1, true);
        }
    }
}

}  // namespace engine

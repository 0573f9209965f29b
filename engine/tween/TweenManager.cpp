/*
 * Holds the top-level tweens and steps them once per frame. Update walks a snapshot, so hooks may
 * add, kill or detach tweens meanwhile; a killed tween is only marked dead, and RemoveDead takes
 * it off the list later. Kills by id or by object likewise collect their matches before ending
 * them. _linked counts tweens per linked object, so destroying an object without any costs one
 * lookup.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager::Matches {
public:
    explicit Matches(TweenManager& manager) : _manager(manager) {
        // A kill uses list 0, and a kill made from one of its hooks uses list 1. Adding a list at
        // the end of a deque leaves the others in place, so the outer kill can go on walking its
        // own.
        if (_manager._matchDepth == _manager._matchLists.size())
            _manager._matchLists.emplace_back();
        _list = &_manager._matchLists[_manager._matchDepth++];
    }
    ~Matches() {
        // Cleared while the depth still counts this list: releasing a tween may run destructors,
        // and a kill made there takes the next list.
        _list->clear();
        --_manager._matchDepth;
    }
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;
    std::vector<std::shared_ptr<Tween>>& List() { return *_list; }

private:
    TweenManager& _manager;
    std::vector<std::shared_ptr<Tween>>* _list;
};

TweenManager::TweenManager() {
    _current = this;
}

TweenManager::~TweenManager() {
    Clear();
    if (_current == this)
        _current = nullptr;
}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    // A second Add is ignored; a tween listed twice would advance twice per frame.
    if (!tween || tween->_registered)
        return;
    tween->_registered = true;
    if (tween->_linkKey)
        TrackLink(tween->_linkKey, +1);
    _tweens.push_back(std::move(tween));
}

void TweenManager::Detach(Tween* tween) {
    const auto it = std::find_if(_tweens.begin(), _tweens.end(),
                                 [&](const auto& t) { return t.get() == tween; });
    if (it == _tweens.end())
        return;
    if (tween->_linkKey)
        TrackLink(tween->_linkKey, -1);
    // From here on SetLink and Finish leave the link counts alone, matching the count given back
    // above.
    tween->_registered = false;
    _tweens.erase(it);
}

void TweenManager::TrackLink(const Object* object, int delta) {
    if (!object)
        return;
    // A missing object starts at 0, so a -1 for it makes an entry of -1 that is erased again.
    auto& count = _linked[object];
    count += delta;
    if (count <= 0)
        _linked.erase(object);
}

void TweenManager::Update() {
    _updating = true;
    // The copies keep each tween alive until its turn, even if a hook drops it. A tween added
    // during the walk waits for the next frame.
    _snapshot = _tweens;
    for (auto& tween : _snapshot) {
        if (tween->_dead || tween->_paused)
            continue;
        if (tween->_linkKey) {
            Object* link = tween->_link.Get();
            // An object already asked to be destroyed counts as gone, so its tweens stop without
            // waiting for the destruction.
            if (!link || link->IsDestroyRequested()) {
                tween->Kill(false);
                continue;
            }
        }
        if (!tween->TargetAlive()) {
            tween->Kill(false);
            continue;
        }
        const float delta = tween->_unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        Tween* raw = tween.get();
        try {
            raw->Advance(delta);
        } catch (...) {
            // A failing setter would fail every frame: the tween ends here.
            Log::Exception(std::current_exception());
            raw->Kill(false);
        }
    }
    _snapshot.clear();
    _updating = false;
    RemoveDead();
}

void TweenManager::RemoveDead() {
    std::erase_if(_tweens, [](const auto& t) { return t->_dead; });
}

int TweenManager::Kill(const void* id, bool complete) {
    if (!id)
        return 0;
    Matches found(*this);
    std::vector<std::shared_ptr<Tween>>& matches = found.List();
    for (const auto& t : _tweens) {
        if (!t->_dead && t->_id == id)
            matches.push_back(t);
    }
    for (auto& t : matches)
        t->Kill(complete);
    if (!_updating)
        RemoveDead();
    // This counts the tweens matched, including one that the hook of an earlier match had already
    // ended.
    return static_cast<int>(matches.size());
}

bool TweenManager::IsTweening(const void* id) const {
    if (!id)
        return false;
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [&](const auto& t) { return !t->_dead && t->_id == id; });
}

bool TweenManager::IsRunning(const void* id) const {
    if (!id)
        return false;
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const auto& t) {
        return !t->_dead && t->_id == id &&
               (!t->_started || t->Elapsed() < t->TotalDuration());
    });
}

std::size_t TweenManager::AliveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->_dead; }));
}

void TweenManager::KillLinked(const Object* object) {
    if (!_linked.contains(object))
        return;
    Matches found(*this);
    std::vector<std::shared_ptr<Tween>>& matches = found.List();
    for (const auto& t : _tweens) {
        if (!t->_dead && t->_linkKey == object)
            matches.push_back(t);
    }
    for (auto& t : matches)
        t->Kill(false);
    _linked.erase(object);
    if (!_updating)
        RemoveDead();
}

void TweenManager::NotifyObjectDestroyed(const Object* object) {
    if (_current)
        _current->KillLinked(object);
}

void TweenManager::Clear() {
    // No callback runs: the world they would act on is going away.
    auto tweens = std::move(_tweens);
    _tweens.clear();
    for (auto& t : tweens) {
        // Callers may still hold pointers to these tweens: IsAlive() now answers false, and a
        // later Kill returns at once.
        t->_dead = true;
        t->_onKill = nullptr;
        t->ReleaseCallbacks(false);
    }
    // Finish was bypassed, so no tween gave its count back; all of them are dropped together.
    _linked.clear();
}

}  // namespace engine

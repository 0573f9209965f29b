#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Guard.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void Sequence::Add(const std::shared_ptr<Tween>& tween, float start) {
    if (!tween)
        throw InvalidOperationException("A sequence cannot take an empty tween");
    if (_started)
        throw InvalidOperationException("A sequence that has started cannot grow");
    if (tween->_started || tween->_nested || tween->_dead) {
        throw InvalidOperationException("Only a tween that has not started can join a sequence");
    }
    if (tween->_loops < 0) {
        throw InvalidOperationException("A tween with endless loops cannot join a sequence");
    }
    if (TweenManager* manager = TweenManager::Current())
        manager->Detach(tween.get());
    tween->_nested = true;
    Element e;
    e.tween = tween;
    e.start = start;
    e.length = tween->TotalDuration();
    _elements.push_back(std::move(e));
    _duration = std::max(_duration, start + _elements.back().length);
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
    const float start = _duration;
    Add(tween, start);
    _lastStart = start;
    return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
    Add(tween, _lastStart);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (_started)
        throw InvalidOperationException("A sequence that has started cannot grow");
    _lastStart = _duration;
    _duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    if (_started)
        throw InvalidOperationException("A sequence that has started cannot grow");
    Element e;
    e.callback = std::move(callback);
    e.start = _duration;
    _elements.push_back(std::move(e));
    return *this;
}

void Sequence::ApplyAt(float loopTime, bool forward) {
    if (!forward) {
        // A yoyo sequence plays back without callbacks, in reverse order.
        for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
            if (!it->tween || !it->tween->_started)
                continue;
            it->tween->Render(std::clamp(loopTime - it->start, 0.0f, it->length));
            it->done = false;
        }
        _position = loopTime;
        return;
    }
    if (loopTime < _position) {
        // A new loop: every element starts over from its first values.
        for (auto& e : _elements)
            e.done = false;
        _position = -1;
    }
    const float previous = _position;
    _position = loopTime;
    // Elements are in time order (Append and Join never go back in time), so a long
    // frame still plays each one to its end before the next takes its start values.
    for (std::size_t i = 0; i < _elements.size(); ++i) {
        Element& e = _elements[i];
        if (e.done || loopTime < e.start)
            continue;
        if (e.tween) {
            const float local = std::min(loopTime - e.start, e.length);
            if (e.tween->TargetAlive())
                RunGuarded([&] { e.tween->Render(local); });
            if (local >= e.length) {
                e.done = true;
                if (e.tween->_onComplete) {
                    // Held aside while it runs and put back for the next loop, unless the
                    // element died meanwhile (its sequence killed) or set another one.
                    const std::shared_ptr<Tween> tween = e.tween;
                    auto callback = std::move(tween->_onComplete);
                    RunGuarded(callback);
                    if (!tween->_dead && !tween->_onComplete)
                        tween->_onComplete = std::move(callback);
                }
            }
        } else if (e.start > previous) {
            e.done = true;
            auto callback = std::move(e.callback);
            RunGuarded(callback);
            // A callback may have killed this sequence, and its elements with it.
            if (IsDead())
                return;
            e.callback = std::move(callback);
        }
        // A callback may have killed this sequence (or destroyed its object).
        if (IsDead())
            return;
    }
}

void Sequence::ApplyEnd() {
    EnsureStarted();
    for (auto& e : _elements) {
        if (e.done || !e.tween)
            continue;
        e.done = true;
        if (e.tween->TargetAlive())
            RunGuarded([&] { e.tween->Render(e.length); });
    }
    _position = _duration;
}

}  // namespace engine

namespace engine {

void Sequence::ReleaseCallbacks(bool runKillHooks) {
    Tween::ReleaseCallbacks(runKillHooks);
    // The elements die with the sequence; each runs its own OnKill unless the whole
    // manager is being dropped.
    auto elements = std::move(_elements);
    _elements.clear();
    for (auto& e : elements) {
        if (!e.tween || e.tween->_dead)
            continue;
        if (runKillHooks) {
            e.tween->Finish(false);
        } else {
            e.tween->_dead = true;
            e.tween->_onKill = nullptr;
            e.tween->ReleaseCallbacks(false);
        }
    }
}

}  // namespace engine

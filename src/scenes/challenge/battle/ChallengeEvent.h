// Raising a run event. Every event has exactly one subscriber, which the screen assigns
// before the run starts; a missing one is a wiring fault and throws. While an event of a
// sub-model runs, the screen must not answer that sub-model yet (its state is set, its
// work may not be done): development builds throw when an animation-finished call
// arrives inside the sub-model's own event.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Exception.h"

namespace quorbit::ChallengeBattleScene {

class EventDepth {
public:
    template <class Event, class... Args>
    void Raise(const Event& event, const char* name, Args&&... args) {
        if (!event)
            throw engine::InvalidOperationException(std::string(name) + " has no subscriber");
        ++_depth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{_depth};
        event(std::forward<Args>(args)...);
    }
    // An animation-finished call: refused inside this sub-model's own event.
    void ThrowIfInsideEvent(const char* call) const {
#if QUORBIT_DEVELOPMENT_BUILD
        if (_depth > 0) {
            throw engine::InvalidOperationException(
                std::string(call) + " was called from inside the model's own event");
        }
#else
        (void)call;
#endif
    }
    bool IsRaising() const {
        return _depth > 0;
    }

private:
    int _depth = 0;
};

}  // namespace quorbit::ChallengeBattleScene

// Raising a battle event. Every event has exactly one subscriber, which the screen assigns
// before the first wave; a missing one is a wiring fault and throws instead of silently
// leaving the screen behind the battle.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Exception.h"

namespace quorbit::BattleScene {

template <class Event, class... Args>
void RaiseEvent(const Event& event, const char* name, Args&&... args) {
    if (!event)
        throw engine::InvalidOperationException(std::string(name) + " has no subscriber");
    event(std::forward<Args>(args)...);
}

}  // namespace quorbit::BattleScene

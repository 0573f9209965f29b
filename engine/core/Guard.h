// Runs a piece of game code and writes any exception it throws to the log, where the
// game's fatal-error path picks it up. The frame goes on: one failing hook must not
// stop the others.
#pragma once

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

template <class Fn>
void RunGuarded(Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace engine

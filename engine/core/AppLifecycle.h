// Tells subscribers when the application is paused (sent to the background, or on the
// desktop minimised) and resumed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace engine {

class AppLifecycle {
public:
    using Id = std::uint64_t;
    static Id SubscribePause(std::function<void(bool paused)> fn) {
        const Id id = _next++;
        Subscribers()[id] = std::move(fn);
        return id;
    }
    static void Unsubscribe(Id id) { Subscribers().erase(id); }
    static void NotifyPause(bool paused) {
        if (paused == _paused) return;
        _paused = paused;
        auto copy = Subscribers();
        for (auto& [id, fn] : copy) fn(paused);
    }
    static bool IsPaused() { return _paused; }

private:
    static std::map<Id, std::function<void(bool)>>& Subscribers() {
        static std::map<Id, std::function<void(bool)>> subs;
        return subs;
    }
    static inline Id _next = 1;
    static inline bool _paused = false;
};

}  // namespace engine

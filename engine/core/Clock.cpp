/*
 * Holds the process-wide clock in a function-local static created on first use, so it exists
 * before any caller can read it.
 */
#include "engine/core/Clock.h"

#include <time.h>

#include <mutex>

namespace engine {
namespace {

std::shared_ptr<Clock>& Installed() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

Clock& Clock::Current() { return *Installed(); }

void Clock::Install(std::shared_ptr<Clock> clock) {
    // Null is replaced here, so Current can dereference without a check. The old clock may be
    // freed by this assignment, so a reference from Current must not be kept across Install.
    Installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::RealtimeSeconds() const {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::int64_t SystemClock::UnixSeconds() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec);
}

}  // namespace engine

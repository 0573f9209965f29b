// A server clock that tests move by hand.
#pragma once

#include <atomic>
#include <chrono>

#include "server/src/Clock.h"

namespace quorbit::server::testing {

// Starts at the real time, then stands still until Advance is called, so tests can compare times
// exactly.
class ManualClock : public Clock {
public:
    ManualClock()
        : _now(std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count()) {}
    std::int64_t NowUnixSeconds() const override { return _now.load(); }
    void Advance(std::int64_t seconds) { _now += seconds; }

private:
    // Atomic because server threads read it while the test thread may advance it.
    std::atomic<std::int64_t> _now;
};

}  // namespace quorbit::server::testing

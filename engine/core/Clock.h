// Wall and real-time clocks behind an interface, so that rules and tests can fix time.
// The real-time clock keeps counting while the machine sleeps (CLOCK_BOOTTIME): the game
// clock and the playing time are measured against it.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start, including time the machine slept.
    virtual double RealtimeSeconds() const = 0;
    // Seconds since the Unix epoch (UTC).
    virtual std::int64_t UnixSeconds() const = 0;

    // The process-wide clock (the system clock unless a test installed another).
    static Clock& Current();
    // Installs a clock; nullptr goes back to the system clock.
    static void Install(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    double RealtimeSeconds() const override;
    std::int64_t UnixSeconds() const override;
};

// A clock that only moves when told to (tests, scripted runs).
class ManualClock final : public Clock {
public:
    explicit ManualClock(double realtime = 0, std::int64_t unix = 1700000000)
        : _realtime(realtime), _unix(unix) {}
    double RealtimeSeconds() const override { return _realtime; }
    std::int64_t UnixSeconds() const override { return _unix; }
    void Advance(double seconds) {
        _realtime += seconds;
        _carry += seconds;
        while (_carry >= 1) {
            _carry -= 1;
            ++_unix;
        }
    }
    void SetUnix(std::int64_t unix) { _unix = unix; }

private:
    double _realtime;
    std::int64_t _unix;
    double _carry = 0;
};

}  // namespace engine

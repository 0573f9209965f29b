// The server's clock, behind an interface so that tests can move time (grace windows,
// expiry and lock-outs run over minutes and days).
#pragma once

#include <cstdint>

namespace quorbit::server {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowUnixSeconds() const = 0;
};

}  // namespace quorbit::server

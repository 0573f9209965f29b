// The real clock of the machine.
#pragma once

#include "server/src/Clock.h"

namespace quorbit::server {

class SystemClock : public Clock {
public:
    std::int64_t NowUnixSeconds() const override;
};

}  // namespace quorbit::server

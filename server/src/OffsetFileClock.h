// A test clock: the machine's time plus the seconds written in a file, read again at every
// call, so that a test can move the server days ahead while it runs (grace windows, expiry
// and lock-outs) without waiting. A missing or empty file adds nothing; anything but a
// whole number of seconds in it is a fault of the test and throws.
#pragma once

#include <filesystem>

#include "server/src/Clock.h"

namespace quorbit::server {

class OffsetFileClock : public Clock {
public:
    OffsetFileClock(const Clock& base, std::filesystem::path file);
    std::int64_t NowUnixSeconds() const override;
    std::int64_t OffsetSeconds() const;

private:
    const Clock& _base;
    std::filesystem::path _file;
};

}  // namespace quorbit::server

/*
 * Gives the system clock's time as whole seconds since 1970, dropping the fraction.
 */
#include "server/src/SystemClock.h"

#include <chrono>

namespace quorbit::server {

std::int64_t SystemClock::NowUnixSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quorbit::server

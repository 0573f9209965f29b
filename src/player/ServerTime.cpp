/*
 * Stores the server's time beside a reading of the local running clock, and adds the difference
 * between that mark and now at each read.
 */
#include "player/ServerTime.h"

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

std::int64_t WholeRealtimeSeconds() {
    return static_cast<std::int64_t>(std::floor(engine::Clock::Current().RealtimeSeconds()));
}

}  // namespace

void ServerTime::SetServerTime(std::int64_t serverUnixTime) {
    _fetched = serverUnixTime;
    // Taken together with the fetched time; a stale mark would shift every later reading.
    _realtimeMark = WholeRealtimeSeconds();
}

void ServerTime::ThrowIfNotFetched(std::source_location caller) const {
    if (!_fetched) {
        throw engine::InvalidOperationException(
            std::string("Server time has not been fetched yet.") +
            " (caller: " + caller.function_name() + ")");
    }
}

std::int64_t ServerTime::ServerUnixTime(std::source_location caller) const {
    ThrowIfNotFetched(caller);
    // Fetched 1000 at real time 5.9 and read at 8.2 gives 1000 + 8 - 5 = 1003.
    return *_fetched + WholeRealtimeSeconds() - _realtimeMark;
}

}  // namespace quorbit

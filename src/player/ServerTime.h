// The game clock: the server's Unix time taken at login plus the whole seconds of real
// time elapsed since (a clock that keeps running while the machine sleeps). Reading it
// before login is an error, because every daily and timed rule depends on it.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>

#include "core/GenericSingleton.h"

namespace quorbit {

class ServerTime : public GenericSingleton<ServerTime> {
public:
    void SetServerTime(std::int64_t serverUnixTime);
    bool HasFetchedServerTime() const { return _fetched.has_value(); }
    // Throws "Server time has not been fetched yet." (naming the caller) before login.
    std::int64_t ServerUnixTime(
        std::source_location caller = std::source_location::current()) const;
    // Throws the same exception as ServerUnixTime before login.
    void ThrowIfNotFetched(std::source_location caller = std::source_location::current()) const;

    // Forgets the fetched time (tests, and a return to the title screen).
    void Clear() { _fetched.reset(); }

private:
    friend class GenericSingleton<ServerTime>;
    ServerTime() = default;

    std::optional<std::int64_t> _fetched;
    std::int64_t _realtimeMark = 0;
};

}  // namespace quorbit

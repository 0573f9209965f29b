// How many issue calls one client address may make in a minute: a sliding window over
// the server's clock. A refused call does not count, so a flood keeps its window short.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quorbit::server {

class IssueRateLimit {
public:
    explicit IssueRateLimit(std::int64_t perMinute) : _perMinute(perMinute) {}

    // 0 when the call may go on (and is counted); otherwise the seconds until it may.
    std::int64_t Take(const std::string& address, std::int64_t nowUnixSeconds);

private:
    static constexpr std::int64_t Window = 60;
    std::int64_t _perMinute;
    std::mutex _mutex;
    std::unordered_map<std::string, std::deque<std::int64_t>> _recent;
    std::int64_t _lastPrune = 0;
};

}  // namespace quorbit::server

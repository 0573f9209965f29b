#include "server/src/IssueRateLimit.h"

#include <algorithm>

namespace quorbit::server {

std::int64_t IssueRateLimit::Take(const std::string& address, std::int64_t now) {
    std::lock_guard lock(_mutex);
    // Addresses quiet for a whole window are forgotten, so the map stays small.
    if (now - _lastPrune >= Window) {
        _lastPrune = now;
        std::erase_if(_recent, [now](const auto& entry) {
            return entry.second.empty() || now - entry.second.back() >= Window;
        });
    }
    auto& times = _recent[address];
    while (!times.empty() && now - times.front() >= Window)
        times.pop_front();
    if (static_cast<std::int64_t>(times.size()) >= _perMinute)
        return std::max<std::int64_t>(1, times.front() + Window - now);
    times.push_back(now);
    return 0;
}

}  // namespace quorbit::server

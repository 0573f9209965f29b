// What quorbit-server is configured with: the request-hash key it shares with the game
// and the limits of the migration calls. It is read from a settings file of the game's
// own shape (the key in "server", the save parameters in "crypto", the limits in
// "quorbit_server"), so the server and the game cannot disagree on a shared value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit {
class Settings;
}

namespace quorbit::server {

class ServerConfig {
public:
    // Reads and checks every value; throws engine::Exception naming the bad key.
    static ServerConfig FromSettings(const Settings& settings);

    std::string requestHashKey;
    std::int64_t maxBodyBytes = 4 * 1024 * 1024;
    std::int64_t graceWindowSeconds = 10 * 60;
    std::int64_t uploadKeepSeconds = 30 * 86400;
    // How long the record of a finished or expired upload (without its data) is kept,
    // so that a late try gets "used" or "expired" instead of "unknown".
    std::int64_t tombstoneKeepSeconds = 30 * 86400;
    std::int64_t lockoutMaxTries = 5;
    std::int64_t lockoutBaseSeconds = 15 * 60;
    std::int64_t lockoutMaxSeconds = 24 * 3600;
    std::int64_t passwordHashIterations = 20000;
    // A worker keeps one connection at a time, an idle kept-alive one included, so idle
    // connections are let go soon.
    std::int64_t workerThreads = 128;
    std::int64_t keepAliveSeconds = 2;
    // Time for the head and body of one request; a slower one gets 408 and is closed.
    std::int64_t requestDeadlineSeconds = 10;
    // Open connections from one client address; more are answered 503 with Retry-After.
    std::int64_t maxConnectionsPerAddress = 32;
    // Open connections in all (also bounded by the descriptor limit).
    std::int64_t maxConnections = 4096;
    // Request bytes the front holds at once while requests arrive.
    std::int64_t maxBufferedBytes = 256LL * 1024 * 1024;
    // Reverse proxies (exact addresses, canonical form) whose X-Forwarded-For names the
    // client: their connections are not held to the cap per address, and their requests
    // count for the forwarded client. Empty: the header is never read.
    std::vector<std::string> trustedProxies;
    // Issue calls per client address in a sliding minute; more get 429 with Retry-After.
    std::int64_t issuesPerMinute = 10;
    // Total bytes of stored uploads; above it new issues are refused (old data stays).
    std::int64_t maxStoredUploadBytes = 4096LL * 1024 * 1024;
    // The highest player level an issue may carry (the lowest is 1).
    std::int64_t maxLevel = 100000;
    std::int64_t purgeIntervalSeconds = 60;
    // How long the test fault "no-answer" holds a request before it gives up.
    std::int64_t faultHoldSeconds = 30;
};

}  // namespace quorbit::server

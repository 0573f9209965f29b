// What quorbit-server is configured with: the request-hash key it shares with the game
// and the limits of the migration calls. It is read from a settings file of the game's
// own shape (the key in "server", the save parameters in "crypto", the limits in
// "quorbit_server"), so the server and the game cannot disagree on a shared value.
#pragma once

#include <cstdint>
#include <string>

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
    std::int64_t purgeIntervalSeconds = 60;
    // How long the test fault "no-answer" holds a request before it gives up.
    std::int64_t faultHoldSeconds = 30;
};

}  // namespace quorbit::server

// The game's one HTTP client. Its answers are posted to the main loop's scheduler, so a
// task that awaits one resumes on the main thread.
#pragma once

#include "engine/net/HttpClient.h"

namespace quorbit::Network {

class NetworkClient {
public:
    static engine::HttpClient& Shared();
};

}  // namespace quorbit::Network

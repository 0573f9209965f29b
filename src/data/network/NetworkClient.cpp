#include "data/network/NetworkClient.h"

#include "engine/core/Runtime.h"

namespace quorbit::Network {

engine::HttpClient& NetworkClient::Shared() {
    // Called on the client's threads, which may outlive a runtime (at shutdown, between
    // tests): the completion waits for the main loop and never reaches a dying one.
    static engine::HttpClient client([](std::function<void()> completion) {
        engine::Runtime::PostFromAnyThread(std::move(completion));
    });
    return client;
}

}  // namespace quorbit::Network

#include "data/network/NetworkClient.h"

#include "engine/core/Runtime.h"

namespace quorbit::Network {

engine::HttpClient& NetworkClient::Shared() {
    static engine::HttpClient client([](std::function<void()> completion) {
        engine::Runtime::Instance().Tasks().Post(std::move(completion));
    });
    return client;
}

}  // namespace quorbit::Network

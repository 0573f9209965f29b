// Helpers of the game-side network tests: settings with short time-outs and a main loop
// that runs a task to its end.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/core/Task.h"

namespace quorbit::Network::testing {

constexpr const char* ShortTimeouts =
    "\"api_request_timeout_seconds\": 1, \"get_timeout_seconds\": 1";

// The game's settings file with extra keys in its "server" group (JSON members).
std::string GameSettingsWith(const std::string& serverOverrides);
// Loads it with the short time-outs and the given extra keys.
void LoadTestSettings(const std::string& serverOverrides = "");

// Runs frames of the main loop until the task is done.
template <class T>
decltype(auto) RunToEnd(engine::Task<T>& task) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!task.IsCompleted()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("task did not end");
        engine::Runtime::Instance().Tasks().Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.Result();
}

}  // namespace quorbit::Network::testing

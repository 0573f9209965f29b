// What the command line asked for, for the layers that honour it: the random seed,
// the language, the server address and the data folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorbit {

struct LaunchOptions {
    std::optional<std::uint64_t> seed;
    std::optional<std::string> language;   // "ja" or "en"
    std::optional<std::string> serverUrl;  // replaces the settings' server address
    std::optional<std::string> assetUrl;   // replaces the asset bundles' address
    std::string dataDir;                   // empty: the platform's folder
    bool headless = false;
    bool scripted = false;

    static LaunchOptions& Current() {
        static LaunchOptions options;
        return options;
    }
};

}  // namespace quorbit

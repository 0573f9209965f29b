// Where the game's read-only data lives: the packed tables, texts, atlases, sounds and
// the settings file. The build writes them to <build>/data; the program finds them
// next to itself, and QUORBIT_ASSET_DIR overrides that (tests, installs).
#pragma once

#include <string>

namespace quorbit {

class AssetPaths {
public:
    static std::string Root();
    // Overrides the root for this process (tests and tools).
    static void SetRoot(const std::string& root);
};

}  // namespace quorbit

/*
 * Picks the data folder in a fixed order: the root set in the process, the environment variable,
 * then a search upward from the executable, whose result is kept for later calls.
 */
#include "core/AssetPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace quorbit {
namespace {

std::string& Override() {
    static std::string root;
    return root;
}

std::string FromExecutable() {
    char buffer[4096];
    // readlink writes no terminator, so one byte is held back for it.
    const auto n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return "data";
    buffer[n] = '\0';
    namespace fs = std::filesystem;
    const fs::path exe(buffer);
    // build/<preset>/src/quorbit -> build/<preset>/data; an install keeps data beside bin/.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        // The settings file is the marker; a folder merely named data does not end the search.
        if (fs::exists(dir / "data" / "settings.json"))
            return (dir / "data").string();
    }
    return "data";
}

}  // namespace

std::string AssetPaths::Root() {
    if (!Override().empty())
        return Override();
    if (const char* env = std::getenv("QUORBIT_ASSET_DIR"); env && *env)
        return env;
    static const std::string found = FromExecutable();
    return found;
}

// An empty root lifts the override.
void AssetPaths::SetRoot(const std::string& root) {
    Override() = root;
}

}  // namespace quorbit

// quorbit-data bundle: builds the downloaded asset bundles from a recipe, verifies a
// folder of them against its list, and installs them into a save folder as if they had
// been downloaded (test fixtures).
#pragma once

#include <string>

namespace quorbit::tools {

class BundleTool {
public:
    // Writes OUT/<name>-<hash> for every bundle of the recipe and OUT/asset_list.json,
    // and removes the other versions of those bundles from OUT. Returns the exit code.
    static int Build(const std::string& recipePath, const std::string& outFolder);
    // Every listed file is there, of its listed size and hash, and opens to a bundle
    // holding what its kind needs. Returns the exit code (1 naming every problem).
    static int Verify(const std::string& folder);
    // Verifies, then copies every listed bundle into DATA_DIR/EXSBNA and records it.
    static int Install(const std::string& folder, const std::string& dataFolder);
};

}  // namespace quorbit::tools

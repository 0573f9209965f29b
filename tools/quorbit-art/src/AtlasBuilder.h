// Builds one atlas from its recipe: rasterizes every SVG (on several threads), packs
// the pictures into pages by group, writes the pages as PNG and the atlas index as
// JSON (docs/atlas-format.md).
#pragma once

#include <cstdint>
#include <string>

#include "AtlasRecipe.h"

namespace quorbit::art {

struct AtlasBuildResult {
    int pageCount = 0;
    int spriteCount = 0;
    std::int64_t textureBytes = 0;  // RGBA bytes of all pages, as a renderer holds them
};

class AtlasBuilder {
public:
    // Writes <outDir>/<name>.atlas.json and <outDir>/<name>_<page>.png.
    static AtlasBuildResult Build(const AtlasRecipe& recipe, const std::string& outDir, int jobs);
};

}  // namespace quorbit::art

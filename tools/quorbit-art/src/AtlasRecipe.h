// What one atlas is made of: the list of sprites, each an SVG drawn at a scale, with
// its nine-slice border, pivot, page group and extra names. Written by hand for the
// one-off art in content/art and by the generators for the big families.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quorbit::art {

struct SpriteRecipe {
    std::string name;
    std::string svgPath;  // resolved against the recipe's folder
    double scale = 2;     // pixels per layout unit
    std::array<double, 4> border{0, 0, 0, 0};  // layout units: left, bottom, right, top
    std::array<double, 2> pivot{0.5, 0.5};
    std::string group;  // sprites of one group share pages; a page holds one group
    std::vector<std::string> aliases;
};

struct AtlasRecipe {
    std::string name;
    bool persistent = false;
    int pageSize = 2048;
    int padding = 2;
    std::vector<SpriteRecipe> sprites;

    // Reads a recipe; every error names the file and the sprite.
    static AtlasRecipe Read(const std::string& path);
};

}  // namespace quorbit::art

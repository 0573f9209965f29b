// The parsed atlas index (docs/atlas-format.md): pages and sprite rectangles, without
// any texture. Parsing needs no renderer, so it is tested and fuzzed on its own.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct AtlasIndexData {
    struct Page {
        std::string file;  // relative to the index's folder
        int width = 0;
        int height = 0;
        std::string group;
    };
    struct SpriteEntry {
        int page = 0;
        int x = 0, y = 0, width = 0, height = 0;
        float pixelsPerUnit = 1;
        std::array<float, 4> border{0, 0, 0, 0};  // pixels: left, bottom, right, top
    };

    std::string name;
    bool persistent = false;
    std::vector<Page> pages;
    std::map<std::string, SpriteEntry> sprites;

    // Parses the text of an index; throws engine::Exception naming `path` and the entry
    // at fault for bad JSON, a wrong format, a rectangle outside its page or a file name
    // that leaves the index's folder.
    static AtlasIndexData Parse(const std::string& json, const std::string& path);
};

}  // namespace engine

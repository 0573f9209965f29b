// The atlas index as the tools read it back: pages and sprite rectangles. The game's
// own reader is engine/sdl/AtlasLoader.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace quorbit::art {

struct AtlasIndex {
    struct Page {
        std::string file;  // beside the index
        int width = 0;
        int height = 0;
        std::string group;
    };
    struct Sprite {
        std::string name;
        int page = 0;
        int x = 0, y = 0, width = 0, height = 0;
        double pixelsPerUnit = 1;
        std::array<int, 4> border{0, 0, 0, 0};
        std::array<double, 2> pivot{0.5, 0.5};
    };

    std::string name;
    std::string folder;
    bool persistent = false;
    std::vector<Page> pages;
    std::vector<Sprite> sprites;  // sorted by name
    std::map<std::string, std::size_t> byName;

    static AtlasIndex Read(const std::string& path);
    const Sprite* Find(const std::string& spriteName) const;
};

}  // namespace quorbit::art

// The holder's atlas pages as the PNG files the art build wrote before pages were QOI:
// each page decoded and written again through the art tool's PNG writer, once per run into
// a scratch folder, outside any timing. They are the floor the page loading is measured
// against (IMG_Load of the same pictures).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sdl/AtlasIndexData.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "src/RgbaImage.h"

namespace quorbit::bench {

inline const std::string& ArtFolder() {
    static const std::string folder = std::string(QUORBIT_DATA_OUT) + "/art";
    return folder;
}

// The page files of the holder's atlases as the build wrote them (QOI).
inline const std::vector<std::string>& HolderPages() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < SpriteAtlasHolder::SheetCount; ++i) {
            const std::string path =
                ArtFolder() + "/" +
                SpriteAtlasHolder::AtlasName(static_cast<SpriteAtlasHolder::Sheet>(i)) +
                ".atlas.json";
            std::ifstream in(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            for (const auto& page : engine::AtlasIndexData::Parse(text, path).pages)
                out.push_back(ArtFolder() + "/" + page.file);
        }
        return out;
    }();
    return files;
}

class PngPageFolder {
public:
    PngPageFolder()
        : _folder(std::filesystem::temp_directory_path() /
                  ("quorbit-bench-png-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(_folder);
        for (const auto& page : HolderPages()) {
            _files.push_back(
                (_folder / (std::filesystem::path(page).stem().string() + ".png")).string());
            art::RgbaImage::ReadQoi(page).WritePng(_files.back());
        }
    }
    ~PngPageFolder() { std::filesystem::remove_all(_folder); }
    PngPageFolder(const PngPageFolder&) = delete;
    PngPageFolder& operator=(const PngPageFolder&) = delete;
    const std::vector<std::string>& Files() const { return _files; }

private:
    std::filesystem::path _folder;
    std::vector<std::string> _files;
};

// Written on first use, removed when the program ends.
inline const std::vector<std::string>& HolderPagesAsPng() {
    static const PngPageFolder folder;
    return folder.Files();
}

}  // namespace quorbit::bench

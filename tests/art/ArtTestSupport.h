// Helpers of the art tests: a scratch folder, small SVG files, and a software
// renderer without a window.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "../support/SoftwareRenderer.h"

namespace quorbit::art::test {

inline std::filesystem::path ScratchFolder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("quorbit-art-test-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A w x h SVG filled with one colour.
inline std::string SolidSvg(int w, int h, const std::string& colour) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\"><rect width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour + "\"/></svg>";
}

inline std::string ArtFolder() {
    return std::string(QUORBIT_DATA_OUT) + "/art";
}
inline std::string TestOutput(const std::string& sub) {
    const auto dir = std::filesystem::path(QUORBIT_TEST_OUTPUT) / sub;
    std::filesystem::create_directories(dir);
    return dir.string();
}

using quorbit::test::SoftwareRenderer;

}  // namespace quorbit::art::test

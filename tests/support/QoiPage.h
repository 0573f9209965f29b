// Writes small atlas pages for tests: a QOI picture made only of whole-pixel chunks (valid,
// if larger than the art build's), so a fixture needs no encoder library.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace quorbit::test {

// `rgba` holds width x height pixels, 4 bytes each, rows top to bottom.
inline std::string EncodeQoiPage(const std::vector<std::uint8_t>& rgba, int width, int height) {
    std::string out = "qoif";
    for (const int value : {width, height}) {
        const auto v = static_cast<std::uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((v >> shift) & 255));
    }
    out.push_back(4);  // channels
    out.push_back(0);  // colour space
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out.push_back(static_cast<char>(0xff));
        out.append(reinterpret_cast<const char*>(rgba.data() + i), 4);
    }
    out.append(7, '\0');
    out.push_back(1);
    return out;
}

inline void WriteQoiPage(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
                         int height) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << EncodeQoiPage(rgba, width, height);
}

}  // namespace quorbit::test

// Atlas pages are QOI pictures (the "Quite OK Image" format: lossless, and several times
// faster to decode than PNG). The decoder is strict, because a page that decodes "well
// enough" would put wrong pixels on screen without a word: a file that is cut short,
// carries bytes after its end mark, is of another size than its index names, or is a PNG
// page of the format the art build wrote before, each fails naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where each channel lands in a decoded 32-bit pixel (bit shifts), so that a page is
// decoded straight into the layout its texture holds.
struct PixelLayout {
    int red = 0;
    int green = 8;
    int blue = 16;
    int alpha = 24;
};

// Bytes R, G, B, A in memory on this machine (SDL_PIXELFORMAT_RGBA32).
PixelLayout RgbaByteLayout();

class QoiPicture {
public:
    // Decodes `bytes`, which must be a QOI picture of exactly width x height, into rows
    // top to bottom. Throws engine::Exception starting with `name` (the file) for anything
    // else; never reads outside `bytes`.
    static std::vector<std::uint32_t> Decode(std::string_view bytes, int width, int height,
                                             const PixelLayout& layout, const std::string& name);

    // Reads a whole file; throws engine::Exception naming it when it cannot be read.
    static std::string ReadFile(const std::string& path);
};

}  // namespace engine

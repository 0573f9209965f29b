// A straight-alpha RGBA8 picture in memory, top row first: what the rasterizer produces
// and what atlas pages and contact sheets are composed from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit::art {

class RgbaImage {
public:
    RgbaImage() = default;
    RgbaImage(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }

    std::uint8_t* Pixel(int x, int y) { return &_pixels[Index(x, y)]; }
    const std::uint8_t* Pixel(int x, int y) const { return &_pixels[Index(x, y)]; }
    std::vector<std::uint8_t>& Bytes() { return _pixels; }
    const std::vector<std::uint8_t>& Bytes() const { return _pixels; }

    // Copies `source` with its top-left corner at (x, y); pixels outside are dropped.
    void Blit(const RgbaImage& source, int x, int y);
    // Repeats the outermost rows and columns of the rectangle (x, y, w, h) outwards by
    // `pixels`, so that linear filtering at a sprite's edge never reads a neighbour.
    void ExtrudeEdges(int x, int y, int w, int h, int pixels);

    // Writes a PNG file; throws std::runtime_error naming the path on failure.
    void WritePng(const std::string& path) const;
    // Reads a PNG file; throws std::runtime_error naming the path on failure.
    static RgbaImage ReadPng(const std::string& path);

    // Writes an atlas page as a QOI file (what the game decodes). Its pixels are those the
    // page's PNG held when pages were PNG: colours pass through premultiplied alpha, so a
    // fully transparent pixel is 0, 0, 0, 0. Throws std::runtime_error naming the path.
    void WriteQoi(const std::string& path) const;
    // Reads a QOI file; throws std::runtime_error naming the path on failure.
    static RgbaImage ReadQoi(const std::string& path);
    // Reads a page picture by its file's ending (.qoi, else PNG).
    static RgbaImage ReadPicture(const std::string& path);

private:
    std::size_t Index(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                static_cast<std::size_t>(x)) *
               4;
    }

    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace quorbit::art

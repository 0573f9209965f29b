// Draws an SVG file into an RgbaImage with librsvg at a given scale: a document of
// W x H user units becomes ceil(W * scale) x ceil(H * scale) pixels.
#pragma once

#include <string>

#include "RgbaImage.h"

namespace quorbit::art {

class SvgRasterizer {
public:
    // Throws std::runtime_error naming the file when it cannot be read or drawn, or has
    // no size.
    static RgbaImage Rasterize(const std::string& path, double scale);
    static RgbaImage RasterizeText(const std::string& svgText, double scale, const std::string& name);

    // Gives fully transparent pixels the colour of their opaque neighbours, so that
    // filtering across an edge blends towards the shape's colour instead of black.
    static void BleedColour(RgbaImage& image, int passes);
};

}  // namespace quorbit::art

// A part of a picture in memory stretched to a size with SDL's smooth (linear) filter, with the
// bytes SDL's software renderer gives when it stretches that part into a picture of the size:
// each output pixel is the two-by-two texels about its centre, weighted in 128ths along each
// way and summed exactly, then cut to a byte (past the last texel centres, the edge texels
// stand alone). The same arithmetic on each byte of a pixel, so it holds for any layout.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/sdl/TriangleBlend.h"

namespace engine {

class LinearStretch {
public:
    // Stretches `src` of `picture` (at least 2x2 texels, wholly inside it) to width x height
    // into `out` (width pixels a row), each pixel's bytes moved to `layout`'s places (which
    // must have the same channels as the picture's). False, with nothing written, when it
    // cannot; `opaque` tells whether every pixel written has alpha 255.
    bool Stretch(const TexelPicture& picture, const SDL_Rect& src, int width, int height,
                 const PixelChannels& layout, std::vector<std::uint32_t>& out, bool& opaque);

private:
    // Where each output column reads: its left texel and the right one's weight in 128ths.
    std::vector<int> _column;
    std::vector<std::uint16_t> _weight;
    // Two texel rows, each stretched across (the weighted sums of its texel pairs per byte).
    std::vector<std::uint16_t> _rows[2];
    int _rowOf[2] = {-1, -1};
};

}  // namespace engine

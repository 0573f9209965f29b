// The popup background blur on the CPU: shrink the frame, box-blur the small copy a few
// times (which comes close to a gaussian), and grow it back with bilinear filtering.
// Done once when a popup opens, never per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, rows top to bottom, no padding

    std::uint8_t* At(int x, int y) {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

struct BlurSettings {
    int downscale = 4;  // the frame is shrunk by this factor on each axis
    int radius = 3;     // box radius on the shrunk copy, in its pixels
    int passes = 2;     // box passes (each pass is horizontal then vertical)
    // A colour laid over the whole blur at `overlayAlpha` (none at 0), blended in as the
    // software renderer blits a translucent opaque picture: each colour channel d becomes
    // d + ((c - d) * alpha, kept to sixteen bits, >> 8), kept to eight (OverlaidByte).
    std::uint8_t overlay[3] = {0, 0, 0};
    std::uint8_t overlayAlpha = 0;
};

class BoxBlur {
public:
    // A byte `d` with `c` laid over it at `alpha` (BlurSettings::overlay).
    static std::uint8_t OverlaidByte(std::uint8_t d, std::uint8_t c, std::uint8_t alpha) {
        const unsigned moved = (static_cast<unsigned>((c - d) * alpha) & 0xFFFFu) >> 8;
        return static_cast<std::uint8_t>(d + moved);
    }
    // Averages factor x factor blocks (the last row and column take what is left).
    static RgbaImage Downscale(const RgbaImage& source, int factor);
    // A box blur of the given radius, horizontal then vertical; edges clamp.
    static void Blur(RgbaImage& image, int radius);
    // Bilinear resize to the given size (sample centres aligned).
    static RgbaImage Upscale(const RgbaImage& source, int width, int height);
    // The same resize written into `out`, rows `pitch` bytes apart (a texture's locked
    // pixels, say); with `opaque` every alpha byte is 255.
    static void UpscaleInto(const RgbaImage& source, int width, int height, std::uint8_t* out,
                            int pitch, bool opaque);
    // The whole blur, back at the source's size; every pixel is opaque.
    static RgbaImage Apply(const RgbaImage& source, const BlurSettings& settings);
    // The same blur written into `out`, the source's size, rows `pitch` bytes apart.
    static void ApplyInto(const RgbaImage& source, const BlurSettings& settings, std::uint8_t* out,
                          int pitch);
    // Reads `rows` rows of the source from row `y0` into `into` (RGBA, no padding); false
    // when they cannot be read.
    using BandReader = std::function<bool(int y0, int rows, std::uint8_t* into)>;
    // The same blur of a width x height source read band by band (at most kBandRows rows
    // at a time), which then never has to be held whole; false when a read fails.
    static bool ApplyIntoFromBands(int width, int height, const BlurSettings& settings,
                                   const BandReader& read, std::uint8_t* out, int pitch);
    static constexpr int kBandRows = 32;
};

}  // namespace engine

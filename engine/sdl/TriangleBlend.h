// Textured triangles blended into 32-bit pixels in memory, pixel for pixel as SDL's software
// renderer blends the triangles of SDL_RenderGeometry with SDL_BLENDMODE_BLEND: the same
// corners cut to whole pixels, the same covered pixels (pixel centres, top-left rule), the
// same texel per pixel (nearest, from whole texel corners) and the same modulation and
// blending arithmetic. SDL runs a general per-pixel routine for these (format look-ups and
// two 64-bit divisions a pixel); this one steps the texel coordinates exactly without
// dividing and is many times as fast, which is what the skeletons' rotated parts need.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

// Where the channels of a 32-bit pixel sit (bit shifts); alpha < 0 when it has none.
struct PixelChannels {
    int r = 0, g = 8, b = 16, a = 24;

    // False for formats that are not 32 bits with 8-bit channels.
    static bool Of(Uint32 format, PixelChannels& out);
    bool operator==(const PixelChannels&) const = default;
};

// A picture in memory, rows top to bottom, `pitch` pixels apart.
struct TexelPicture {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    PixelChannels channels;
    bool opaque = false;  // every pixel's alpha is 255 (or it has none)
};

// A part of a render target read into memory: target columns x0 .. x0+width-1 and rows
// y0 .. y0+height-1, `width` pixels a row.
struct TargetPixels {
    std::uint32_t* pixels = nullptr;
    int x0 = 0, y0 = 0, width = 0, height = 0;
    PixelChannels channels;
};

// A triangle's corner as SDL takes it: target pixel (cut towards zero from the vertex's
// position), texel (cut from uv times the texture's size) and colour.
struct TriangleCorner {
    int x = 0, y = 0;
    int u = 0, v = 0;
    SDL_Color color{255, 255, 255, 255};
};

// Largest corner coordinate taken (larger ones would overflow SDL's own arithmetic, whose
// results this would then not match): callers leave such triangles to SDL.
constexpr int kTriangleCoordinateLimit = 8192;

// True when the triangle can be blended here: its corners within the limit and its texels
// inside the picture. SDL's pixels are matched wherever SDL works them out right, and
// that includes the triangles whose texel arithmetic SDL overflows (see below), which are
// blended here with that arithmetic in 64 bits.
bool CanBlendTriangle(const TexelPicture& picture, const TriangleCorner& a, const TriangleCorner& b,
                      const TriangleCorner& c);

// True when SDL's software filler gets the triangle's texels wrong: it keeps the third
// corner's texel times the triangle's area in an int, and for a triangle whose product
// passes an int (a large part of a wide page stretched over much of the screen) it reads
// outside the picture. Such a triangle must never be left to SDL.
bool SdlOverflowsTriangle(const TriangleCorner& a, const TriangleCorner& b,
                          const TriangleCorner& c);

// The target pixels the triangle may cover (SDL's bounding rectangle), possibly empty.
SDL_Rect TriangleBounds(const TriangleCorner& a, const TriangleCorner& b, const TriangleCorner& c);

// Blends the triangle into `target`, touching only pixels inside `clip` (target pixels,
// which must lie inside the part read).
void BlendTriangle(const TexelPicture& picture, TargetPixels& target, const SDL_Rect& clip,
                   TriangleCorner a, TriangleCorner b, TriangleCorner c);

// Blends the part `from` of `picture` (at its own size) into `target` with its top-left
// pixel at (x, y) of the target, tinted by `color`, touching only pixels inside `clip`,
// as SDL blends a picture copied at its own size with SDL_BLENDMODE_BLEND through its
// general blitter: the one it takes for a picture with an alpha channel drawn with a colour
// or an opacity modulation (its faster blitters for the other cases round otherwise).
void BlendPicture(const TexelPicture& picture, const SDL_Rect& from, TargetPixels& target, int x,
                  int y, const SDL_Rect& clip, SDL_Color color);

// The same for a picture drawn neither tinted nor faded, as SDL's blitter for a picture with
// an alpha channel over a target of its own layout blends it: each byte (s·a >> 8) +
// (d·(255 − a) >> 8), the alpha byte's own source taken as 255, a pixel of alpha 0 leaving
// the target and one of 255 copied. False, having drawn nothing, when the two layouts
// differ or have no alpha; whether the SDL in use blends so is asked of it
// (SdlBlendsPlainlyAsHere).
bool BlendPicturePlainly(const TexelPicture& picture, const SDL_Rect& from, TargetPixels& target,
                         int x, int y, const SDL_Rect& clip);

}  // namespace engine

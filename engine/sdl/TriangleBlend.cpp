#include "engine/sdl/TriangleBlend.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// Corners are taken at twice their size so that pixel centres fall on whole numbers.
struct Point2 {
    int x, y;
};

// (b - a) x (p - a): positive when p lies clockwise of a -> b in rows counted downwards.
int Cross(const Point2& a, const Point2& b, int px, int py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// The triangle's area at twice the corners' size (as SDL and BlendTriangle work it out),
// worked out in 64 bits.
std::int64_t DoubledArea(const TriangleCorner& a, const TriangleCorner& b,
                         const TriangleCorner& c) {
    const std::int64_t abx = 2 * (std::int64_t{b.x} - a.x), aby = 2 * (std::int64_t{b.y} - a.y);
    const std::int64_t acx = 2 * (std::int64_t{c.x} - a.x), acy = 2 * (std::int64_t{c.y} - a.y);
    return std::llabs(abx * acy - aby * acx);
}

// Whether the edge a -> b is a top or a left edge, whose pixel centres lying exactly on it
// are covered (the pixels of two triangles sharing an edge are drawn once).
bool IsTopLeft(const Point2& a, const Point2& b, bool clockwise) {
    if (clockwise)
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Rounds towards minus infinity.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        --q;
    return q;
}

// A whole number n / d stepped along a row by n += step, without dividing at each step.
struct SteppedQuotient {
    std::int64_t q = 0, r = 0;  // n = q * d + r, 0 <= r < d
    std::int64_t stepQ = 0, stepR = 0, d = 1;

    void Start(std::int64_t n, std::int64_t step, std::int64_t divisor) {
        d = divisor;
        q = FloorDiv(n, d);
        r = n - q * d;
        stepQ = FloorDiv(step, d);
        stepR = step - stepQ * d;
    }
    // Without a branch: where the carry falls follows the picture's scale, which the
    // processor cannot guess.
    void Step() {
        q += stepQ;
        r += stepR;
        const std::int64_t carry = r >= d;
        q += carry;
        r -= d & -carry;
    }
};

// n / 255 rounded down, for 0 <= n <= 255 * 255, without dividing.
inline std::uint32_t Div255(std::uint32_t n) {
    return (n + 1 + (n >> 8)) >> 8;
}

// One pixel blended as SDL blends: the source modulated by (mr, mg, mb, ma) (255: none, which
// leaves a channel as it is), its colour weighted by its alpha, over the destination.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d, const PixelChannels& sc,
                                const PixelChannels& dc, std::uint32_t mr, std::uint32_t mg,
                                std::uint32_t mb, std::uint32_t ma) {
    const std::uint32_t sa = Div255((sc.a >= 0 ? (s >> sc.a) & 255 : 255) * ma);
    const std::uint32_t sr = Div255(Div255(((s >> sc.r) & 255) * mr) * sa);
    const std::uint32_t sg = Div255(Div255(((s >> sc.g) & 255) * mg) * sa);
    const std::uint32_t sb = Div255(Div255(((s >> sc.b) & 255) * mb) * sa);
    const std::uint32_t keep = 255 - sa;
    std::uint32_t pixel = ((sr + Div255(keep * ((d >> dc.r) & 255))) << dc.r) |
                          ((sg + Div255(keep * ((d >> dc.g) & 255))) << dc.g) |
                          ((sb + Div255(keep * ((d >> dc.b) & 255))) << dc.b);
    if (dc.a >= 0)
        pixel |= (sa + Div255(keep * ((d >> dc.a) & 255))) << dc.a;
    return pixel;
}

// The same for pictures and targets of the renderer's RGBA byte order, with the channel
// positions known to the compiler.
inline std::uint32_t BlendRgbaPixel(std::uint32_t s, std::uint32_t d, std::uint32_t mr,
                                    std::uint32_t mg, std::uint32_t mb, std::uint32_t ma) {
    const std::uint32_t sa = Div255((s >> 24) * ma);
    const std::uint32_t sr = Div255(Div255((s & 255) * mr) * sa);
    const std::uint32_t sg = Div255(Div255(((s >> 8) & 255) * mg) * sa);
    const std::uint32_t sb = Div255(Div255(((s >> 16) & 255) * mb) * sa);
    const std::uint32_t keep = 255 - sa;
    return (sr + Div255(keep * (d & 255))) | ((sg + Div255(keep * ((d >> 8) & 255))) << 8) |
           ((sb + Div255(keep * ((d >> 16) & 255))) << 16) |
           ((sa + Div255(keep * (d >> 24))) << 24);
}

// One row's run of a triangle: the texel coordinates and, for corners of different
// colours, the modulation, each stepped pixel by pixel.
struct TriangleRow {
    SteppedQuotient u, v, r, g, b, a;
    std::uint32_t* out = nullptr;
    int count = 0;
};

constexpr PixelChannels kRgba{0, 8, 16, 24};
constexpr PixelChannels kArgb{16, 8, 0, 24};

// The modulation of the next pixel of `span`: the corners' one colour, or the stepped one.
// SDL modulates only when some corner is not white (or not opaque): a channel of a
// modulating corner colour of 255 leaves it as it is all the same.
template <typename Blend>
inline void ForEachPixel(const TexelPicture& picture, TriangleRow& span, bool uniform,
                         bool modulateColor, bool modulateAlpha, SDL_Color color, Blend blend) {
    for (int i = 0; i < span.count; ++i) {
        const std::uint32_t s =
            picture.pixels[static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch + span.u.q];
        std::uint32_t mr = color.r, mg = color.g, mb = color.b, ma = color.a;
        if (!uniform) {
            mr = static_cast<std::uint32_t>(span.r.q);
            mg = static_cast<std::uint32_t>(span.g.q);
            mb = static_cast<std::uint32_t>(span.b.q);
            ma = static_cast<std::uint32_t>(span.a.q);
            span.r.Step();
            span.g.Step();
            span.b.Step();
            span.a.Step();
        }
        if (!modulateColor)
            mr = mg = mb = 255;
        if (!modulateAlpha)
            ma = 255;
        span.out[i] = blend(s, span.out[i], mr, mg, mb, ma);
        span.u.Step();
        span.v.Step();
    }
}

// BlendPixel with the channels of both where the compiler knows them, alpha at 24.
template <int R, int G, int B>
inline std::uint32_t BlendPixelAt(std::uint32_t s, std::uint32_t d, std::uint32_t mr,
                                  std::uint32_t mg, std::uint32_t mb, std::uint32_t ma) {
    const std::uint32_t sa = Div255((s >> 24) * ma);
    if (sa == 0)
        return d;  // SDL's arithmetic gives the pixel back as it was
    const std::uint32_t sr = Div255(Div255(((s >> R) & 255) * mr) * sa);
    const std::uint32_t sg = Div255(Div255(((s >> G) & 255) * mg) * sa);
    const std::uint32_t sb = Div255(Div255(((s >> B) & 255) * mb) * sa);
    const std::uint32_t keep = 255 - sa;
    return ((sr + Div255(keep * ((d >> R) & 255))) << R) |
           ((sg + Div255(keep * ((d >> G) & 255))) << G) |
           ((sb + Div255(keep * ((d >> B) & 255))) << B) | ((sa + Div255(keep * (d >> 24))) << 24);
}

inline std::uint16_t Div255Lane(std::uint16_t n) {
    return static_cast<std::uint16_t>((n + 1 + (n >> 8)) >> 8);
}

// Blends bytes as SDL blends each channel: `source` modulated by `lane` and weighted by
// `weight` (each pixel's modulated alpha, in all four of its bytes) over `out`. With the
// source's alpha byte taken as 255 and its lane as 255 it gives the blend's alpha too.
inline void BlendLanes(const std::uint8_t* source, const std::uint8_t* lane,
                       const std::uint8_t* weight, std::uint8_t* out, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const std::uint16_t sa = weight[i];
        const auto part = static_cast<std::uint16_t>(
            Div255Lane(static_cast<std::uint16_t>(source[i] * lane[i])) * sa);
        out[i] = static_cast<std::uint8_t>(
            Div255Lane(part) + Div255Lane(static_cast<std::uint16_t>((255 - sa) * out[i])));
    }
}

// BlendPixelAt over a row's run, the same arithmetic taken byte by byte: the texels and
// modulations are gathered a stretch at a time, then blended as bytes, which the compiler
// runs many at a time.
template <int R, int G, int B>
void BlendModulatedRow(const TexelPicture& picture, TriangleRow& span, bool uniform,
                       bool modulateColor, bool modulateAlpha, SDL_Color color) {
    constexpr int kRun = 128;
    std::uint32_t source[kRun], lane[kRun], weight[kRun];
    const auto lanesOf = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return r << R | g << G | b << B | std::uint32_t{255} << 24;
    };
    const std::uint32_t fixedLane =
        modulateColor ? lanesOf(color.r, color.g, color.b) : 0xFFFFFFFFu;
    const std::uint32_t fixedAlpha = modulateAlpha ? color.a : 255;
    for (int first = 0; first < span.count; first += kRun) {
        const int n = std::min(kRun, span.count - first);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t s =
                picture.pixels[static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch + span.u.q];
            std::uint32_t m = fixedLane, ma = fixedAlpha;
            if (!uniform) {
                if (modulateColor)
                    m = lanesOf(static_cast<std::uint32_t>(span.r.q),
                                static_cast<std::uint32_t>(span.g.q),
                                static_cast<std::uint32_t>(span.b.q));
                if (modulateAlpha)
                    ma = static_cast<std::uint32_t>(span.a.q);
                span.r.Step();
                span.g.Step();
                span.b.Step();
                span.a.Step();
            }
            source[i] = s | 0xFF000000u;
            lane[i] = m;
            weight[i] = Div255((s >> 24) * ma) * 0x01010101u;
            span.u.Step();
            span.v.Step();
        }
        BlendLanes(reinterpret_cast<const std::uint8_t*>(source),
                   reinterpret_cast<const std::uint8_t*>(lane),
                   reinterpret_cast<const std::uint8_t*>(weight),
                   reinterpret_cast<std::uint8_t*>(span.out + first), 4 * n);
    }
}

template <int R, int G, int B>
void BlendTriangleRow(const TexelPicture& picture, TriangleRow& span, bool uniform,
                      bool modulateColor, bool modulateAlpha, SDL_Color color) {
    if (!modulateColor && !modulateAlpha) {
        // Unmodulated, the modulation by 255 leaves each channel as it is; and an opaque
        // texel so blended comes out as it is, so it is copied (a run of texels side by
        // side at once).
        if (picture.opaque) {
            if (span.u.stepQ == 1 && span.u.stepR == 0 && span.v.stepQ == 0 && span.v.stepR == 0) {
                std::memcpy(span.out,
                            picture.pixels + static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch +
                                span.u.q,
                            static_cast<std::size_t>(span.count) * 4);
                return;
            }
            for (int i = 0; i < span.count; ++i) {
                span.out[i] =
                    picture
                        .pixels[static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch + span.u.q];
                span.u.Step();
                span.v.Step();
            }
            return;
        }
        // Translucent texels: the modulation by 255 leaves each channel as it is, so the
        // modulated rows' byte by byte blend gives SDL's pixels for them too.
    }
    BlendModulatedRow<R, G, B>(picture, span, uniform, modulateColor, modulateAlpha, color);
}

void BlendTriangleRowAnyLayout(const TexelPicture& picture, TriangleRow& span, bool uniform,
                               bool modulateColor, bool modulateAlpha, SDL_Color color,
                               const PixelChannels& sc, const PixelChannels& dc) {
    ForEachPixel(
        picture, span, uniform, modulateColor, modulateAlpha, color,
        [&](std::uint32_t s, std::uint32_t d, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb,
            std::uint32_t ma) { return BlendPixel(s, d, sc, dc, mr, mg, mb, ma); });
}

// The row of the picture under row `row` of `rect`, for a picture drawn at (x, y) from the
// corner of `from`; and the target's row under it.
inline const std::uint32_t* PictureRow(const TexelPicture& picture, const SDL_Rect& from, int x,
                                       int y, const SDL_Rect& rect, int row) {
    return picture.pixels +
           static_cast<std::ptrdiff_t>(from.y + rect.y - y + row) * picture.pitch +
           (from.x + rect.x - x);
}
inline std::uint32_t* TargetRow(TargetPixels& target, const SDL_Rect& rect, int row) {
    return target.pixels + static_cast<std::ptrdiff_t>(rect.y + row - target.y0) * target.width +
           (rect.x - target.x0);
}

// BlendPicture's rows for an opaque picture whose channels sit where the target's do, both
// with alpha (see there); false when the tint differs per channel and the row is too wide
// for the lane pattern kept on the stack.
bool BlendOpaqueBytes(const TexelPicture& picture, const SDL_Rect& from, TargetPixels& target,
                      int x, int y, const SDL_Rect& rect, SDL_Color color) {
    const auto sa = static_cast<std::uint16_t>(Div255(255u * color.a));
    const auto keep = static_cast<std::uint16_t>(255 - sa);
    const PixelChannels& c = target.channels;
    // The multiplier of each byte of a pixel: the tint of its channel, 255 (none) for alpha.
    std::uint8_t lane[4] = {255, 255, 255, 255};
    lane[c.r / 8] = color.r;
    lane[c.g / 8] = color.g;
    lane[c.b / 8] = color.b;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
    constexpr int kMostTintedWidth = 1024;
    if (tinted && rect.w > kMostTintedWidth)
        return false;
    std::uint8_t pattern[4 * kMostTintedWidth];
    if (tinted) {
        for (int i = 0; i < 4 * rect.w; ++i)
            pattern[i] = lane[i & 3];
    }
    const std::size_t bytes = static_cast<std::size_t>(rect.w) * 4;
    for (int row = 0; row < rect.h; ++row) {
        const auto* in =
            reinterpret_cast<const std::uint8_t*>(PictureRow(picture, from, x, y, rect, row));
        auto* out = reinterpret_cast<std::uint8_t*>(TargetRow(target, rect, row));
        if (tinted) {
            for (std::size_t i = 0; i < bytes; ++i) {
                const auto s = static_cast<std::uint16_t>(
                    Div255Lane(static_cast<std::uint16_t>(in[i] * pattern[i])) * sa);
                out[i] = static_cast<std::uint8_t>(
                    Div255Lane(s) + Div255Lane(static_cast<std::uint16_t>(keep * out[i])));
            }
        } else {
            // Untinted, the first modulation leaves each byte as it is.
            for (std::size_t i = 0; i < bytes; ++i) {
                out[i] = static_cast<std::uint8_t>(
                    Div255Lane(static_cast<std::uint16_t>(in[i] * sa)) +
                    Div255Lane(static_cast<std::uint16_t>(keep * out[i])));
            }
        }
    }
    return true;
}

// BlendPicture's rows for a translucent picture whose channels sit where the target's do,
// both with alpha. SDL's arithmetic is the same for each colour channel (the channel
// modulated, weighted by the modulated alpha, over the target's channel), and gives the
// blend's alpha when the source's alpha byte is taken as 255 modulated by 255: so, with the
// alpha of each pixel spread over its four bytes, a row is blended byte by byte in arithmetic
// the compiler runs many bytes at a time. Rows go in runs short enough for the stack.
void BlendTranslucentBytes(const TexelPicture& picture, const SDL_Rect& from,
                           TargetPixels& target, int x, int y, const SDL_Rect& rect,
                           SDL_Color color) {
    const PixelChannels& c = target.channels;
    const std::uint32_t alphaBits = std::uint32_t{255} << c.a;
    const std::uint32_t ma = color.a;
    std::uint8_t lane[4] = {255, 255, 255, 255};
    lane[c.r / 8] = color.r;
    lane[c.g / 8] = color.g;
    lane[c.b / 8] = color.b;
    constexpr int kRun = 128;
    std::uint8_t pattern[4 * kRun];
    for (int i = 0; i < 4 * kRun; ++i)
        pattern[i] = lane[i & 3];
    std::uint32_t source[kRun], weight[kRun];
    for (int row = 0; row < rect.h; ++row) {
        const std::uint32_t* in = PictureRow(picture, from, x, y, rect, row);
        std::uint32_t* out = TargetRow(target, rect, row);
        for (int first = 0; first < rect.w; first += kRun) {
            const int n = std::min(kRun, rect.w - first);
            for (int i = 0; i < n; ++i) {
                const std::uint32_t s = in[first + i];
                source[i] = s | alphaBits;
                weight[i] = Div255(((s >> c.a) & 255) * ma) * 0x01010101u;
            }
            BlendLanes(reinterpret_cast<const std::uint8_t*>(source), pattern,
                       reinterpret_cast<const std::uint8_t*>(weight),
                       reinterpret_cast<std::uint8_t*>(out + first), 4 * n);
        }
    }
}

int Shift(Uint32 mask) {
    int n = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++n;
    }
    return n;
}

}  // namespace

bool PixelChannels::Of(Uint32 format, PixelChannels& out) {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) != SDL_TRUE || bpp != 32 ||
        SDL_BYTESPERPIXEL(format) != 4)
        return false;
    for (const Uint32 mask : {r, g, b}) {
        if (mask == 0 || mask != (Uint32{0xFF} << Shift(mask)))
            return false;
    }
    if (a != 0 && a != (Uint32{0xFF} << Shift(a)))
        return false;
    out.r = Shift(r);
    out.g = Shift(g);
    out.b = Shift(b);
    out.a = a ? Shift(a) : -1;
    return true;
}

bool CanBlendTriangle(const TexelPicture& picture, const TriangleCorner& a, const TriangleCorner& b,
                      const TriangleCorner& c) {
    for (const TriangleCorner* k : {&a, &b, &c}) {
        if (std::abs(k->x) > kTriangleCoordinateLimit || std::abs(k->y) > kTriangleCoordinateLimit)
            return false;
        if (k->u < 0 || k->v < 0 || k->u > picture.width || k->v > picture.height)
            return false;
    }
    // The area (at twice the corners' size) and the edge values are kept in ints below, as
    // SDL keeps them, and only the products of texels and them in 64 bits: the area is
    // held well inside an int (no screen comes near it).
    return DoubledArea(a, b, c) <=
           std::int64_t{kTriangleCoordinateLimit} * kTriangleCoordinateLimit;
}

bool SdlOverflowsTriangle(const TriangleCorner& a, const TriangleCorner& b,
                          const TriangleCorner& c) {
    const std::int64_t largest = std::max(c.u, c.v);
    return largest * DoubledArea(a, b, c) > INT_MAX;
}

SDL_Rect TriangleBounds(const TriangleCorner& a, const TriangleCorner& b, const TriangleCorner& c) {
    const int x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    const int y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

void BlendTriangle(const TexelPicture& picture, TargetPixels& target, const SDL_Rect& clip,
                   TriangleCorner c0, TriangleCorner c1, TriangleCorner c2) {
    const Point2 d0{c0.x * 2, c0.y * 2}, d1{c1.x * 2, c1.y * 2}, d2{c2.x * 2, c2.y * 2};
    int area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0)
        return;

    // The pixels of the corners' bounding rectangle (right and bottom corners excluded)
    // inside the clip.
    SDL_Rect bounds = TriangleBounds(c0, c1, c2);
    SDL_Rect rect{};
    if (!SDL_IntersectRect(&bounds, &clip, &rect))
        return;

    // Texels are taken up to the largest corner texel included: a corner on the far edge
    // of the region takes the texel before it.
    {
        const int maxU = std::max({c0.u, c1.u, c2.u}), minU = std::min({c0.u, c1.u, c2.u});
        const int maxV = std::max({c0.v, c1.v, c2.v}), minV = std::min({c0.v, c1.v, c2.v});
        for (TriangleCorner* k : {&c0, &c1, &c2}) {
            if (maxU > minU && k->u == maxU)
                --k->u;
            if (maxV > minV && k->v == maxV)
                --k->v;
        }
    }

    const bool clockwise = area > 0;
    area = std::abs(area);
    const int sign = clockwise ? 1 : -1;
    // Edge values step by these per pixel to the right (x) and per row down (y).
    const int w0x = sign * (d1.y - d2.y) * 2, w1x = sign * (d2.y - d0.y) * 2,
              w2x = sign * (d0.y - d1.y) * 2;
    const int w0y = sign * (d2.x - d1.x) * 2, w1y = sign * (d0.x - d2.x) * 2,
              w2y = sign * (d1.x - d0.x) * 2;
    const int px = rect.x * 2 + 1, py = rect.y * 2 + 1;
    int w0Row = sign * Cross(d1, d2, px, py);
    int w1Row = sign * Cross(d2, d0, px, py);
    int w2Row = sign * Cross(d0, d1, px, py);
    const int bias0 = IsTopLeft(d1, d2, clockwise) ? 0 : -1;
    const int bias1 = IsTopLeft(d2, d0, clockwise) ? 0 : -1;
    const int bias2 = IsTopLeft(d0, d1, clockwise) ? 0 : -1;

    // texel = (w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * area) / area, as SDL works it out,
    // in 64 bits: SDL keeps s2 * area in an int, which a large triangle of a wide page
    // overflows (SdlOverflowsTriangle); its pixels are then the ones SDL means.
    const std::int64_t u02 = c0.u - c2.u, u12 = c1.u - c2.u, v02 = c0.v - c2.v, v12 = c1.v - c2.v;
    const std::int64_t uBase = static_cast<std::int64_t>(c2.u) * area,
                       vBase = static_cast<std::int64_t>(c2.v) * area;
    const std::int64_t uStep = w0x * u02 + w1x * u12, vStep = w0x * v02 + w1x * v12;

    const bool uniform = c0.color.r == c1.color.r && c0.color.r == c2.color.r &&
                         c0.color.g == c1.color.g && c0.color.g == c2.color.g &&
                         c0.color.b == c1.color.b && c0.color.b == c2.color.b &&
                         c0.color.a == c1.color.a && c0.color.a == c2.color.a;
    const bool modulateColor = c0.color.r != 255 || c1.color.r != 255 || c2.color.r != 255 ||
                               c0.color.g != 255 || c1.color.g != 255 || c2.color.g != 255 ||
                               c0.color.b != 255 || c1.color.b != 255 || c2.color.b != 255;
    const bool modulateAlpha = c0.color.a != 255 || c1.color.a != 255 || c2.color.a != 255;

    const PixelChannels& sc = picture.channels;
    const PixelChannels& dc = target.channels;
    for (int y = 0; y < rect.h; ++y, w0Row += w0y, w1Row += w1y, w2Row += w2y) {
        // The pixels of the row inside all three edges: w + bias >= 0 for each edge, with w
        // growing by its step along the row.
        std::int64_t first = 0, last = rect.w;  // columns first .. last-1
        for (const auto& [value, step] :
             {std::pair{w0Row + bias0, w0x}, std::pair{w1Row + bias1, w1x},
              std::pair{w2Row + bias2, w2x}}) {
            if (step > 0)
                first = std::max<std::int64_t>(first, -FloorDiv(value, step));
            else if (step < 0)
                last = std::min<std::int64_t>(last, FloorDiv(value, -step) + 1);
            else if (value < 0)
                last = 0;
        }
        if (first >= last)
            continue;
        const int x0 = static_cast<int>(first);
        const int w0 = w0Row + x0 * w0x, w1 = w1Row + x0 * w1x, w2 = w2Row + x0 * w2x;
        TriangleRow span;
        span.u.Start(w0 * u02 + w1 * u12 + uBase, uStep, area);
        span.v.Start(w0 * v02 + w1 * v12 + vBase, vStep, area);
        if (!uniform) {
            // Each corner colour weighted by its edge value, over the area, as SDL works it
            // out for every pixel: the pixels inside have edge values of 0 or more, so the
            // quotients, stepped along the row, are SDL's (which cut towards zero).
            const auto start = [&](SteppedQuotient& q, Uint8 k0, Uint8 k1, Uint8 k2) {
                q.Start(std::int64_t{w0} * k0 + std::int64_t{w1} * k1 + std::int64_t{w2} * k2,
                        std::int64_t{w0x} * k0 + std::int64_t{w1x} * k1 + std::int64_t{w2x} * k2,
                        area);
            };
            start(span.r, c0.color.r, c1.color.r, c2.color.r);
            start(span.g, c0.color.g, c1.color.g, c2.color.g);
            start(span.b, c0.color.b, c1.color.b, c2.color.b);
            start(span.a, c0.color.a, c1.color.a, c2.color.a);
        }
        std::uint32_t* row = target.pixels +
                             static_cast<std::ptrdiff_t>(rect.y + y - target.y0) * target.width +
                             (rect.x - target.x0);
        span.out = row + x0;
        span.count = static_cast<int>(last) - x0;
        if (sc == dc && sc == kRgba)
            BlendTriangleRow<0, 8, 16>(picture, span, uniform, modulateColor, modulateAlpha,
                                       c0.color);
        else if (sc == dc && sc == kArgb)
            BlendTriangleRow<16, 8, 0>(picture, span, uniform, modulateColor, modulateAlpha,
                                       c0.color);
        else
            BlendTriangleRowAnyLayout(picture, span, uniform, modulateColor, modulateAlpha,
                                      c0.color, sc, dc);
    }
}

void BlendPicture(const TexelPicture& picture, const SDL_Rect& from, TargetPixels& target, int x,
                  int y, const SDL_Rect& clip, SDL_Color color) {
    const SDL_Rect placed{x, y, from.w, from.h};
    SDL_Rect rect{};
    if (!SDL_IntersectRect(&placed, &clip, &rect))
        return;
    const PixelChannels& sc = picture.channels;
    const PixelChannels& dc = target.channels;
    const std::uint32_t mr = color.r, mg = color.g, mb = color.b, ma = color.a;
    const PixelChannels rgbaOrder{0, 8, 16, 24};
    const bool rgba = sc == rgbaOrder && dc == rgbaOrder;
    // An opaque picture of the target's own layout, with an alpha channel in both: every
    // byte of the result is a function of the source byte and the target byte, the same
    // for each channel (the source's alpha, 255, comes out as the blend's alpha), so the
    // rows are blended byte by byte in arithmetic the compiler runs many bytes at a time.
    // QUORBIT_SDL_PICTURE_TABLES=1 keeps them to the looked-up way below.
    static const bool tablesOnly = [] {
        const char* value = std::getenv("QUORBIT_SDL_PICTURE_TABLES");
        return value && *value == '1';
    }();
    if (!tablesOnly && picture.opaque && sc == dc && dc.a >= 0 &&
        BlendOpaqueBytes(picture, from, target, x, y, rect, color))
        return;
    // A translucent one likewise, with each pixel's own alpha (QUORBIT_SDL_PICTURE_TABLES=1
    // keeps it to the pixel by pixel way below).
    if (!tablesOnly && !picture.opaque && sc == dc && dc.a >= 0) {
        BlendTranslucentBytes(picture, from, target, x, y, rect, color);
        return;
    }
    // An opaque picture has one alpha, so each channel of the result is a function of the
    // source channel plus one of the destination channel: both are looked up.
    std::uint8_t source[3][256], kept[256];
    if (picture.opaque) {
        const std::uint32_t sa = Div255(255 * ma), keep = 255 - sa;
        const std::uint32_t m[3] = {mr, mg, mb};
        for (std::uint32_t v = 0; v < 256; ++v) {
            for (int c = 0; c < 3; ++c)
                source[c][v] = static_cast<std::uint8_t>(Div255(Div255(v * m[c]) * sa));
            kept[v] = static_cast<std::uint8_t>(Div255(keep * v));
        }
        for (int row = 0; row < rect.h; ++row) {
            const std::uint32_t* in = PictureRow(picture, from, x, y, rect, row);
            std::uint32_t* out = TargetRow(target, rect, row);
            for (int i = 0; i < rect.w; ++i) {
                const std::uint32_t s = in[i], d = out[i];
                std::uint32_t pixel =
                    static_cast<std::uint32_t>(source[0][(s >> sc.r) & 255] + kept[(d >> dc.r) & 255])
                        << dc.r |
                    static_cast<std::uint32_t>(source[1][(s >> sc.g) & 255] + kept[(d >> dc.g) & 255])
                        << dc.g |
                    static_cast<std::uint32_t>(source[2][(s >> sc.b) & 255] + kept[(d >> dc.b) & 255])
                        << dc.b;
                if (dc.a >= 0)
                    pixel |= (sa + kept[(d >> dc.a) & 255]) << dc.a;
                out[i] = pixel;
            }
        }
        return;
    }
    for (int row = 0; row < rect.h; ++row) {
        const std::uint32_t* in = PictureRow(picture, from, x, y, rect, row);
        std::uint32_t* out = TargetRow(target, rect, row);
        if (rgba) {
            for (int i = 0; i < rect.w; ++i) out[i] = BlendRgbaPixel(in[i], out[i], mr, mg, mb, ma);
        } else if (sc == kArgb && dc == kArgb) {
            // The atlas pages' own layout, on a target of it.
            for (int i = 0; i < rect.w; ++i)
                out[i] = BlendPixelAt<16, 8, 0>(in[i], out[i], mr, mg, mb, ma);
        } else {
            for (int i = 0; i < rect.w; ++i)
                out[i] = BlendPixel(in[i], out[i], sc, dc, mr, mg, mb, ma);
        }
    }
}

}  // namespace engine

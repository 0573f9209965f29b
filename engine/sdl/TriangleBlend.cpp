#include "engine/sdl/TriangleBlend.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// The blending loops below are byte arithmetic the compiler runs many pixels at a time; on
// processors with AVX2 they run twice as many at once (the same bytes: whole numbers only),
// picked when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUORBIT_WIDE_BLEND __attribute__((target_clones("avx2", "default")))
#else
#define QUORBIT_WIDE_BLEND
#endif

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
        stepQ = FloorDiv(step, d);
        stepR = step - stepQ * d;
        StartAt(n);
    }
    // From n, with the divisor and the step as they were set.
    void StartAt(std::int64_t n) {
        q = FloorDiv(n, d);
        r = n - q * d;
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
inline void ForEachPixel(const TexelPicture& picture, TriangleRow& span,
                         const std::int32_t* columns, bool uniform, bool modulateColor,
                         bool modulateAlpha, SDL_Color color, Blend blend) {
    for (int i = 0; i < span.count; ++i) {
        const std::int64_t u = columns ? columns[i] : span.u.q;
        const std::uint32_t s =
            picture.pixels[static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch + u];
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

// A row's texels, `n` of them from the span's current one on: from the columns' texels
// worked out once (`columns`, when the triangle has them) or stepped, along one texel row
// when the row keeps to one.
inline void GatherTexels(const TexelPicture& picture, TriangleRow& span,
                         const std::int32_t* columns, std::uint32_t* out, int n) {
    if (span.v.stepQ == 0 && span.v.stepR == 0) {
        const std::uint32_t* texels =
            picture.pixels + static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch;
        if (columns) {
            for (int i = 0; i < n; ++i)
                out[i] = texels[columns[i]];
            return;
        }
        for (int i = 0; i < n; ++i, span.u.Step())
            out[i] = texels[span.u.q];
        return;
    }
    for (int i = 0; i < n; ++i, span.u.Step(), span.v.Step())
        out[i] = picture.pixels[static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch + span.u.q];
}

// BlendPixelAt over a row's run, the same arithmetic taken byte by byte: the texels and
// modulations are gathered a stretch at a time, then blended as bytes, which the compiler
// runs many at a time. `columns`: see GatherTexels.
template <int R, int G, int B>
QUORBIT_WIDE_BLEND void BlendModulatedRow(const TexelPicture& picture, TriangleRow& span,
                                          const std::int32_t* columns, bool uniform,
                                          bool modulateColor, bool modulateAlpha, SDL_Color color) {
    constexpr int kRun = 128;
    std::uint32_t source[kRun], lane[kRun], weight[kRun];
    const auto lanesOf = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return r << R | g << G | b << B | std::uint32_t{255} << 24;
    };
    const std::uint32_t fixedLane =
        modulateColor ? lanesOf(color.r, color.g, color.b) : 0xFFFFFFFFu;
    const std::uint32_t fixedAlpha = modulateAlpha ? color.a : 255;
    if (uniform) {
        // As far as the row goes: most rows of a narrow piece are a few pixels long.
        for (int i = 0, n = std::min(kRun, span.count); i < n; ++i)
            lane[i] = fixedLane;
    }
    for (int first = 0; first < span.count; first += kRun) {
        const int n = std::min(kRun, span.count - first);
        GatherTexels(picture, span, columns ? columns + first : nullptr, source, n);
        if (uniform) {
            // One modulation for the run: a loop the compiler runs many pixels at a time.
            for (int i = 0; i < n; ++i) {
                const std::uint32_t s = source[i];
                const std::uint32_t a = Div255((s >> 24) * fixedAlpha);
                source[i] = s | 0xFF000000u;
                weight[i] = a | a << 8 | a << 16 | a << 24;
            }
            BlendLanes(reinterpret_cast<const std::uint8_t*>(source),
                       reinterpret_cast<const std::uint8_t*>(lane),
                       reinterpret_cast<const std::uint8_t*>(weight),
                       reinterpret_cast<std::uint8_t*>(span.out + first), 4 * n);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const std::uint32_t s = source[i];
            std::uint32_t ma = fixedAlpha;
            if (!uniform) {
                std::uint32_t m = fixedLane;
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
                lane[i] = m;
            }
            source[i] = s | 0xFF000000u;
            weight[i] = Div255((s >> 24) * ma) * 0x01010101u;
        }
        BlendLanes(reinterpret_cast<const std::uint8_t*>(source),
                   reinterpret_cast<const std::uint8_t*>(lane),
                   reinterpret_cast<const std::uint8_t*>(weight),
                   reinterpret_cast<std::uint8_t*>(span.out + first), 4 * n);
    }
}

template <int R, int G, int B>
void BlendTriangleRow(const TexelPicture& picture, TriangleRow& span, const std::int32_t* columns,
                      bool uniform, bool modulateColor, bool modulateAlpha, SDL_Color color) {
    if (!modulateColor && !modulateAlpha && picture.opaque) {
        // Unmodulated, the modulation by 255 leaves each channel as it is; and an opaque
        // texel so blended comes out as it is, so it is copied (a run of texels side by
        // side at once).
        if (!columns && span.u.stepQ == 1 && span.u.stepR == 0 && span.v.stepQ == 0 &&
            span.v.stepR == 0) {
            std::memcpy(
                span.out,
                picture.pixels + static_cast<std::ptrdiff_t>(span.v.q) * picture.pitch + span.u.q,
                static_cast<std::size_t>(span.count) * 4);
            return;
        }
        GatherTexels(picture, span, columns, span.out, span.count);
        return;
    }
    // Translucent texels unmodulated: the modulation by 255 leaves each channel as it is,
    // so the modulated rows' byte by byte blend gives SDL's pixels for them too.
    BlendModulatedRow<R, G, B>(picture, span, columns, uniform, modulateColor, modulateAlpha,
                               color);
}

void BlendTriangleRowAnyLayout(const TexelPicture& picture, TriangleRow& span,
                               const std::int32_t* columns, bool uniform, bool modulateColor,
                               bool modulateAlpha, SDL_Color color, const PixelChannels& sc,
                               const PixelChannels& dc) {
    ForEachPixel(
        picture, span, columns, uniform, modulateColor, modulateAlpha, color,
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
QUORBIT_WIDE_BLEND bool BlendOpaqueBytes(const TexelPicture& picture, const SDL_Rect& from,
                                         TargetPixels& target, int x, int y, const SDL_Rect& rect,
                                         SDL_Color color) {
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
// The rows of `rect` in runs short enough for the stack, as the byte by byte blends take
// them: each pixel with its alpha byte set to 255 (`source`) and `weightOf` its alpha spread
// over its four bytes (`weight`), handed to `blend` with the target's bytes under them.
// (Inlined into each blend, so that it is built for the blend's processors.)
template <class WeightOf, class Blend>
[[gnu::always_inline]] inline void ForEachRunOfSpreadAlpha(const TexelPicture& picture,
                                                           const SDL_Rect& from,
                                                           TargetPixels& target, int x, int y,
                                                           const SDL_Rect& rect, WeightOf weightOf,
                                                           Blend blend) {
    const int shift = target.channels.a;
    const std::uint32_t alphaBits = std::uint32_t{255} << shift;
    constexpr int kRun = 128;
    std::uint32_t source[kRun], weight[kRun];
    for (int row = 0; row < rect.h; ++row) {
        const std::uint32_t* in = PictureRow(picture, from, x, y, rect, row);
        std::uint32_t* out = TargetRow(target, rect, row);
        for (int first = 0; first < rect.w; first += kRun) {
            const int n = std::min(kRun, rect.w - first);
            for (int i = 0; i < n; ++i) {
                const std::uint32_t s = in[first + i];
                source[i] = s | alphaBits;
                weight[i] = weightOf((s >> shift) & 255) * 0x01010101u;
            }
            blend(reinterpret_cast<const std::uint8_t*>(source),
                  reinterpret_cast<const std::uint8_t*>(weight),
                  reinterpret_cast<std::uint8_t*>(out + first), 4 * n);
        }
    }
}

QUORBIT_WIDE_BLEND void BlendTranslucentBytes(const TexelPicture& picture, const SDL_Rect& from,
                                              TargetPixels& target, int x, int y,
                                              const SDL_Rect& rect, SDL_Color color) {
    const PixelChannels& c = target.channels;
    const std::uint32_t ma = color.a;
    std::uint8_t lane[4] = {255, 255, 255, 255};
    lane[c.r / 8] = color.r;
    lane[c.g / 8] = color.g;
    lane[c.b / 8] = color.b;
    std::uint8_t pattern[4 * 128];
    for (std::size_t i = 0; i < sizeof pattern; ++i)
        pattern[i] = lane[i & 3];
    ForEachRunOfSpreadAlpha(
        picture, from, target, x, y, rect,
        [ma](std::uint32_t a) __attribute__((always_inline)) { return Div255(a * ma); },
        [&pattern](const std::uint8_t* source, const std::uint8_t* weight, std::uint8_t* out,
                   int bytes) __attribute__((always_inline)) {
            BlendLanes(source, pattern, weight, out, bytes);
        });
}

// The most texels modulated once for a triangle. Their copy is kept from triangle to
// triangle, so that drawing allocates nothing once it has grown.
constexpr std::int64_t kMostModulatedTexels = 256 * 256;

// For a large triangle of one colour stretched from a small part of its picture (a curtain
// sliced over the screen), which takes each texel many times: the picture to blend it from
// unmodulated, into `out`, when the triangle covers well over twice as many pixels
// (`pixels`) as its corners' texels span.
// - Unmodulated: the picture itself, known to be opaque when every texel of that part is
//   (an opaque texel blended so comes out as it is).
// - Modulated: that part modulated by the colour, as SDL modulates a texel before it blends
//   it, in a copy whose top left texel is the corners' smallest. A texel so modulated and
//   then blended unmodulated gives the bytes the texel blended modulated does: its alpha
//   modulated is the weight either way, and each colour channel modulated by 255 stays as
//   it is.
// `copied` tells which. False when it is not worth it (or the corners' texels lie outside).
bool TexelsOnce(const TexelPicture& picture, const TriangleCorner& c0, const TriangleCorner& c1,
                const TriangleCorner& c2, bool modulated, std::int64_t pixels, TexelPicture& out,
                bool& copied) {
    const PixelChannels& sc = picture.channels;
    const SDL_Color m = c0.color;
    if (modulated && sc.a < 0 && m.a != 255)
        return false;  // a modulated alpha needs a channel of its own
    if (!modulated && (picture.opaque || sc.a < 0))
        return false;  // nothing to find out
    const int u0 = std::min({c0.u, c1.u, c2.u}), u1 = std::max({c0.u, c1.u, c2.u});
    const int v0 = std::min({c0.v, c1.v, c2.v}), v1 = std::max({c0.v, c1.v, c2.v});
    const int w = u1 - u0 + 1, h = v1 - v0 + 1;
    const std::int64_t texels = std::int64_t{w} * h;
    if (texels > kMostModulatedTexels || texels * 2 > pixels || u0 < 0 || v0 < 0 ||
        u1 >= picture.width || v1 >= picture.height)
        return false;
    const auto rowOf = [&](int y) {
        return picture.pixels + static_cast<std::ptrdiff_t>(v0 + y) * picture.pitch + u0;
    };
    if (!modulated) {
        const std::uint32_t alpha = std::uint32_t{255} << sc.a;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* in = rowOf(y);
            std::uint32_t all = alpha;
            for (int x = 0; x < w; ++x)
                all &= in[x];
            if (all != alpha)
                return false;
        }
        out = picture;
        out.opaque = true;
        copied = false;
        return true;
    }
    thread_local std::vector<std::uint32_t> copy;
    if (copy.size() < static_cast<std::size_t>(texels))
        copy.resize(static_cast<std::size_t>(texels));
    const std::uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    std::uint32_t alphas = 255;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = rowOf(y);
        std::uint32_t* row = copy.data() + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t s = in[x];
            std::uint32_t t = Div255(((s >> sc.r) & 255) * mr) << sc.r |
                              Div255(((s >> sc.g) & 255) * mg) << sc.g |
                              Div255(((s >> sc.b) & 255) * mb) << sc.b;
            if (sc.a >= 0) {
                const std::uint32_t a = Div255(((s >> sc.a) & 255) * ma);
                alphas &= a;
                t |= a << sc.a;
            }
            row[x] = t;
        }
    }
    out = {copy.data(), w, h, w, sc, alphas == 255};
    copied = true;
    return true;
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
    const std::int64_t uStep = w0x * u02 + w1x * u12, vStep = w0x * v02 + w1x * v12;

    const bool uniform = c0.color.r == c1.color.r && c0.color.r == c2.color.r &&
                         c0.color.g == c1.color.g && c0.color.g == c2.color.g &&
                         c0.color.b == c1.color.b && c0.color.b == c2.color.b &&
                         c0.color.a == c1.color.a && c0.color.a == c2.color.a;
    bool modulateColor = c0.color.r != 255 || c1.color.r != 255 || c2.color.r != 255 ||
                         c0.color.g != 255 || c1.color.g != 255 || c2.color.g != 255 ||
                         c0.color.b != 255 || c1.color.b != 255 || c2.color.b != 255;
    bool modulateAlpha = c0.color.a != 255 || c1.color.a != 255 || c2.color.a != 255;

    // A large triangle of one colour stretched from a small part of its picture: see
    // TexelsOnce.
    const TexelPicture* source = &picture;
    TexelPicture once;
    bool copied = false;
    std::int64_t uBase = static_cast<std::int64_t>(c2.u) * area,
                 vBase = static_cast<std::int64_t>(c2.v) * area;
    if (uniform && TexelsOnce(picture, c0, c1, c2, modulateColor || modulateAlpha,
                              std::min<std::int64_t>(area / 8 + 1, std::int64_t{rect.w} * rect.h),
                              once, copied)) {
        source = &once;
        if (copied) {
            // The texels, worked out from the corners' ones less the copy's corner, are the
            // copy's: the corners' weights add up to the area.
            uBase = static_cast<std::int64_t>(c2.u - std::min({c0.u, c1.u, c2.u})) * area;
            vBase = static_cast<std::int64_t>(c2.v - std::min({c0.v, c1.v, c2.v})) * area;
            modulateColor = modulateAlpha = false;
        }
    }

    const PixelChannels& sc = picture.channels;
    const PixelChannels& dc = target.channels;
    // Each row's run lies where w + bias >= 0 for each edge, with w growing by its step
    // along the row: from the first column past the edges whose values grow, up to the last
    // one before those whose values shrink. The bounds are quotients of the edge values,
    // stepped row by row.
    struct EdgeBound {
        SteppedQuotient q;
        int along = 0;  // the edge value's step along a row
        int value = 0;  // for an edge along the rows: its value with the bias
    };
    EdgeBound edges[3];
    {
        const int rowValues[3] = {w0Row + bias0, w1Row + bias1, w2Row + bias2};
        const int along[3] = {w0x, w1x, w2x}, down[3] = {w0y, w1y, w2y};
        for (int e = 0; e < 3; ++e) {
            edges[e].along = along[e];
            edges[e].value = rowValues[e];
            if (along[e] != 0)
                edges[e].q.Start(rowValues[e], down[e], std::abs(along[e]));
        }
    }
    const int downs[3] = {w0y, w1y, w2y};
    // The texel steps along a row, and the colour channels', worked out once.
    SteppedQuotient uAlong, vAlong;
    uAlong.Start(0, uStep, area);
    vAlong.Start(0, vStep, area);
    // On a piece of an upright picture the texel row is the same along each row of the
    // triangle, and steps row by row; when the texel column is the same down each column
    // too, the columns' texels are worked out once. Opaque texels unmodulated are then
    // copied as they are (see BlendTriangleRow), and a row reading the texel row of a row
    // drawn before it, inside that one's run, is a copy of it.
    const bool copies = !modulateColor && !modulateAlpha && source->opaque && sc == dc &&
                        (sc == kRgba || sc == kArgb);
    const bool texelRowPerRow = vStep == 0;
    SteppedQuotient vDown;
    if (texelRowPerRow)
        vDown.Start(w0Row * v02 + w1Row * v12 + vBase, std::int64_t{w0y} * v02 + w1y * v12, area);
    const bool texelColumnPerColumn =
        texelRowPerRow && std::int64_t{w0y} * u02 + std::int64_t{w1y} * u12 == 0;
    thread_local std::vector<std::int32_t> columns;
    if (texelColumnPerColumn) {
        if (columns.size() < static_cast<std::size_t>(rect.w))
            columns.resize(static_cast<std::size_t>(rect.w));
        SteppedQuotient u = uAlong;
        u.StartAt(w0Row * u02 + w1Row * u12 + uBase);
        for (int x = 0; x < rect.w; ++x, u.Step())
            columns[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(u.q);
    }
    // A channel of one value at every corner has it everywhere (the edge values add up to
    // the area); the others are each corner's weighted by its edge value, over the area, as
    // SDL works it out for every pixel: the pixels inside have edge values of 0 or more, so
    // the quotients, stepped along the row, are SDL's (which cut towards zero).
    struct Channel {
        Uint8 k0, k1, k2;
        bool still;
        SteppedQuotient along;
    };
    Channel channels[4] = {{c0.color.r, c1.color.r, c2.color.r, false, {}},
                           {c0.color.g, c1.color.g, c2.color.g, false, {}},
                           {c0.color.b, c1.color.b, c2.color.b, false, {}},
                           {c0.color.a, c1.color.a, c2.color.a, false, {}}};
    for (Channel& c : channels) {
        c.still = c.k0 == c.k1 && c.k0 == c.k2;
        if (c.still) {
            c.along.q = c.k0;
            c.along.d = area;
        } else {
            c.along.Start(
                0, std::int64_t{w0x} * c.k0 + std::int64_t{w1x} * c.k1 + std::int64_t{w2x} * c.k2,
                area);
        }
    }
    std::int64_t copiedV = -1;
    int copiedFirst = 0, copiedEnd = 0;
    const std::uint32_t* copiedRow = nullptr;
    for (int y = 0; y < rect.h; ++y, w0Row += w0y, w1Row += w1y, w2Row += w2y) {
        std::int64_t first = 0, last = rect.w;  // columns first .. last-1
        for (int e = 0; e < 3; ++e) {
            EdgeBound& edge = edges[e];
            if (edge.along > 0)
                first = std::max<std::int64_t>(first, -edge.q.q);
            else if (edge.along < 0)
                last = std::min<std::int64_t>(last, edge.q.q + 1);
            else if (edge.value < 0)
                last = 0;
            if (edge.along != 0)
                edge.q.Step();
            else
                edge.value += downs[e];
        }
        SteppedQuotient v = vAlong;
        if (texelRowPerRow) {
            v.q = vDown.q;
            vDown.Step();
        }
        if (first >= last)
            continue;
        const int x0 = static_cast<int>(first);
        const int w0 = w0Row + x0 * w0x, w1 = w1Row + x0 * w1x, w2 = w2Row + x0 * w2x;
        TriangleRow span;
        span.v = v;
        if (!texelRowPerRow)
            span.v.StartAt(w0 * v02 + w1 * v12 + vBase);
        span.u = uAlong;
        if (!texelColumnPerColumn)
            span.u.StartAt(w0 * u02 + w1 * u12 + uBase);
        bool rowUniform = uniform;
        SDL_Color rowColor = c0.color;
        if (!uniform) {
            SteppedQuotient* rowChannels[4] = {&span.r, &span.g, &span.b, &span.a};
            bool still = true;
            for (int k = 0; k < 4; ++k) {
                const Channel& c = channels[k];
                *rowChannels[k] = c.along;
                if (!c.still)
                    rowChannels[k]->StartAt(std::int64_t{w0} * c.k0 + std::int64_t{w1} * c.k1 +
                                            std::int64_t{w2} * c.k2);
                still = still && rowChannels[k]->stepQ == 0 && rowChannels[k]->stepR == 0;
            }
            // A row along which no channel changes (a fade across the rows) is of one colour.
            if (still) {
                rowUniform = true;
                rowColor = {static_cast<Uint8>(span.r.q), static_cast<Uint8>(span.g.q),
                            static_cast<Uint8>(span.b.q), static_cast<Uint8>(span.a.q)};
            }
        }
        std::uint32_t* row = target.pixels +
                             static_cast<std::ptrdiff_t>(rect.y + y - target.y0) * target.width +
                             (rect.x - target.x0);
        span.out = row + x0;
        span.count = static_cast<int>(last) - x0;
        const std::int32_t* rowColumns = texelColumnPerColumn ? columns.data() + x0 : nullptr;
        if (copies && texelColumnPerColumn) {
            if (span.v.q == copiedV && x0 >= copiedFirst && last <= copiedEnd) {
                std::memcpy(span.out, copiedRow + x0, static_cast<std::size_t>(span.count) * 4);
                continue;
            }
            copiedV = span.v.q;
            copiedFirst = x0;
            copiedEnd = static_cast<int>(last);
            copiedRow = row;
        }
        if (sc == dc && sc == kRgba)
            BlendTriangleRow<0, 8, 16>(*source, span, rowColumns, rowUniform, modulateColor,
                                       modulateAlpha, rowColor);
        else if (sc == dc && sc == kArgb)
            BlendTriangleRow<16, 8, 0>(*source, span, rowColumns, rowUniform, modulateColor,
                                       modulateAlpha, rowColor);
        else
            BlendTriangleRowAnyLayout(*source, span, rowColumns, rowUniform, modulateColor,
                                      modulateAlpha, rowColor, sc, dc);
    }
}

namespace {

QUORBIT_WIDE_BLEND void BlendPlainBytes(const TexelPicture& picture, const SDL_Rect& from,
                                        TargetPixels& target, int x, int y, const SDL_Rect& rect) {
    ForEachRunOfSpreadAlpha(
        picture, from, target, x, y, rect,
        [](std::uint32_t a) __attribute__((always_inline)) { return a; },
        [](const std::uint8_t* source, const std::uint8_t* weight, std::uint8_t* out,
           int bytes) __attribute__((always_inline)) {
            for (int i = 0; i < bytes; ++i) {
                const std::uint16_t w = weight[i];
                const auto blended = static_cast<std::uint8_t>(((source[i] * w) >> 8) +
                                                               ((out[i] * (255 - w)) >> 8));
                out[i] = w == 255 ? source[i] : w == 0 ? out[i] : blended;
            }
        });
}

}  // namespace

bool BlendPicturePlainly(const TexelPicture& picture, const SDL_Rect& from, TargetPixels& target,
                         int x, int y, const SDL_Rect& clip) {
    if (!(picture.channels == target.channels) || target.channels.a < 0)
        return false;
    const SDL_Rect placed{x, y, from.w, from.h};
    SDL_Rect rect{};
    if (SDL_IntersectRect(&placed, &clip, &rect))
        BlendPlainBytes(picture, from, target, x, y, rect);
    return true;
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

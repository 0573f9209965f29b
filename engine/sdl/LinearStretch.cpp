#include "engine/sdl/LinearStretch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Weights are in 128ths; positions in 65536ths of a texel.
constexpr int kOne = 128;

// Where an axis of `dst` pixels reads in one of `src` texels: the first pixel centre's place
// (a texel's place is its left edge), the step from pixel to pixel, and how many pixels at
// each end lie before the first texel centre pair or past the last one.
struct Axis {
    std::int64_t start = 0;
    std::int64_t step = 0;
    int before = 0, after = 0;
};

Axis AxisOf(int src, int dst) {
    Axis a;
    a.step = static_cast<std::int64_t>((static_cast<std::uint32_t>(src) << 16) /
                                       static_cast<std::uint32_t>(dst));
    // Half a step, rounded, less half a texel: the first pixel's centre among the texels'.
    a.start = ((a.step * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::int64_t at = a.start;
    for (int i = 0; i < dst; ++i, at += a.step) {
        if (at < 0)
            ++a.before;
        else if ((at >> 16) > src - 2)
            ++a.after;
    }
    return a;
}

// The left (or top) texel of pixel i and the right (bottom) one's weight.
void Place(const Axis& a, int i, int dst, int src, int& index, int& weight) {
    if (i < a.before) {
        index = 0;
        weight = 0;
    } else if (i >= dst - a.after) {
        index = src - 2;
        weight = kOne;
    } else {
        const std::int64_t at = a.start + a.step * i;
        index = static_cast<int>(at >> 16);
        weight = static_cast<int>((at >> 9) & (kOne - 1));
    }
}

// One output row's bytes from the two texel rows stretched across: their sums weighted down
// and cut to a byte, (upper * keep + lower * weight) / 128 / 128.
void DownRow(const std::uint16_t* upper, const std::uint16_t* lower, std::uint32_t keep,
             std::uint32_t weight, std::uint8_t* out, std::size_t lanes) {
    std::size_t k = 0;
#if defined(__SSE2__)
    // Each sum is under 32768 and each weight at most 128: the pairs multiply and add in
    // the sixteen-bit lanes' signed arithmetic exactly, eight bytes at a time.
    const __m128i weights = _mm_set1_epi32(static_cast<int>(keep | (weight << 16)));
    for (; k + 16 <= lanes; k += 16) {
        const __m128i u0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k));
        const __m128i l0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k));
        const __m128i u1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k + 8));
        const __m128i l1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k + 8));
        const __m128i a = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(u0, l0), weights), 14);
        const __m128i b = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(u0, l0), weights), 14);
        const __m128i c = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(u1, l1), weights), 14);
        const __m128i d = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(u1, l1), weights), 14);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
    }
#endif
    for (; k < lanes; ++k)
        out[k] = static_cast<std::uint8_t>((upper[k] * keep + lower[k] * weight) >> 14);
}

}  // namespace

bool LinearStretch::Stretch(const TexelPicture& picture, const SDL_Rect& src, int width, int height,
                            const PixelChannels& layout, std::vector<std::uint32_t>& out,
                            bool& opaque) {
    const PixelChannels& pc = picture.channels;
    if (!picture.pixels || src.w < 2 || src.h < 2 || width <= 0 || height <= 0 || src.x < 0 ||
        src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height ||
        src.w >= 0x8000 || src.h >= 0x8000 || pc.a < 0 || layout.a < 0)
        return false;
    const Axis across = AxisOf(src.w, width), down = AxisOf(src.h, height);
    _column.resize(static_cast<std::size_t>(width));
    _weight.resize(static_cast<std::size_t>(width));
    for (int j = 0; j < width; ++j) {
        int index = 0, weight = 0;
        Place(across, j, width, src.w, index, weight);
        _column[static_cast<std::size_t>(j)] = index;
        _weight[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(weight);
    }
    // The byte each source byte goes to in the layout asked for.
    int to[4] = {0, 1, 2, 3};
    to[pc.r / 8] = layout.r / 8;
    to[pc.g / 8] = layout.g / 8;
    to[pc.b / 8] = layout.b / 8;
    to[pc.a / 8] = layout.a / 8;
    const std::uint32_t alphaBits = std::uint32_t{255} << layout.a;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::size_t lanes = static_cast<std::size_t>(width) * 4;
    for (auto& row : _rows)
        row.resize(lanes);
    _rowOf[0] = _rowOf[1] = -1;
    // A texel row stretched across into kept slot k, each byte's sum where its byte goes.
    const auto fill = [&](int k, int texelRow) {
        _rowOf[k] = texelRow;
        std::uint16_t* sums = _rows[k].data();
        const auto* texels = reinterpret_cast<const std::uint8_t*>(
            picture.pixels + static_cast<std::ptrdiff_t>(src.y + texelRow) * picture.pitch + src.x);
        const int t0 = to[0], t1 = to[1], t2 = to[2], t3 = to[3];
        int j = 0;
#if defined(__SSE2__)
        // The texel pair's bytes weighted and added in sixteen-bit lanes, four at a time,
        // and moved to their places (the same layout, or red and blue changing places).
        const bool same = t0 == 0 && t1 == 1 && t2 == 2 && t3 == 3;
        const bool swapped = t0 == 2 && t1 == 1 && t2 == 0 && t3 == 3;
        if (same || swapped) {
            const __m128i zero = _mm_setzero_si128();
            for (; j < width; ++j) {
                const std::uint32_t w = _weight[static_cast<std::size_t>(j)];
                const __m128i pair =
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                                          texels + static_cast<std::ptrdiff_t>(_column[j]) * 4)),
                                      zero);
                const __m128i sums4 =
                    _mm_madd_epi16(_mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8)),
                                   _mm_set1_epi32(static_cast<int>((kOne - w) | (w << 16))));
                __m128i packed = _mm_packs_epi32(sums4, sums4);
                if (swapped)
                    packed = _mm_shufflelo_epi16(packed, _MM_SHUFFLE(3, 0, 1, 2));
                _mm_storel_epi64(
                    reinterpret_cast<__m128i*>(sums + static_cast<std::ptrdiff_t>(j) * 4), packed);
            }
        }
#endif
        for (; j < width; ++j) {
            const std::uint8_t* left = texels + static_cast<std::ptrdiff_t>(_column[j]) * 4;
            const std::uint32_t w = _weight[static_cast<std::size_t>(j)];
            const std::uint32_t keep = kOne - w;
            std::uint16_t* sum = sums + static_cast<std::ptrdiff_t>(j) * 4;
            sum[t0] = static_cast<std::uint16_t>(left[0] * keep + left[4] * w);
            sum[t1] = static_cast<std::uint16_t>(left[1] * keep + left[5] * w);
            sum[t2] = static_cast<std::uint16_t>(left[2] * keep + left[6] * w);
            sum[t3] = static_cast<std::uint16_t>(left[3] * keep + left[7] * w);
        }
    };
    // The kept slot of a texel row stretched across, made in the slot not holding `keep`.
    const auto slotOf = [&](int texelRow, int keep) {
        for (int k = 0; k < 2; ++k) {
            if (_rowOf[k] == texelRow)
                return k;
        }
        const int k = _rowOf[0] == keep ? 1 : 0;
        fill(k, texelRow);
        return k;
    };
    bool alphaAll = true;
    for (int i = 0; i < height; ++i) {
        int top = 0, weight = 0;
        Place(down, i, height, src.h, top, weight);
        // Before the first texel row centre and past the last, a row stands alone.
        int bottom = top + 1;
        if (i < down.before) {
            bottom = top;
        } else if (i >= height - down.after) {
            top = bottom = src.h - 1;
            weight = 0;
        }
        const int upperSlot = slotOf(top, bottom);
        const int lowerSlot = slotOf(bottom, top);
        const std::uint16_t* upper = _rows[upperSlot].data();
        const std::uint16_t* lower = _rows[lowerSlot].data();
        const auto w = static_cast<std::uint32_t>(weight);
        const std::uint32_t keep = kOne - w;
        auto* bytes =
            reinterpret_cast<std::uint8_t*>(out.data() + static_cast<std::size_t>(i) * width);
        DownRow(upper, lower, keep, w, bytes, lanes);
        const std::uint32_t* row = out.data() + static_cast<std::size_t>(i) * width;
        std::uint32_t all = alphaBits;
        for (int j = 0; j < width; ++j)
            all &= row[j];
        alphaAll = alphaAll && all == alphaBits;
    }
    opaque = alphaAll;
    return true;
}

}  // namespace engine

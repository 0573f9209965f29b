#include "engine/ui/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Output rows [first, last) of `out` (a shrink by `factor` of a picture `width` x `height`),
// from source rows handed by `rowAt` (a row's first byte, rows without padding).
template <class RowAt>
void ShrinkRows(const RowAt& rowAt, int width, int height, int factor, int first, int last,
                RgbaImage& out, std::vector<unsigned>& sums) {
    // A band of source rows is summed into one row of block sums, then each sum is
    // divided by its block's pixel count.
    const std::size_t outRow = static_cast<std::size_t>(out.width) * 4;
    sums.resize(outRow);
    for (int y = first; y < last; ++y) {
        const int y0 = y * factor, y1 = std::min(height, y0 + factor);
        // The whole 4 x 4 blocks of a popup's blur, four channels at a time: sixteen bytes
        // sum to at most 4080, and a sum of sixteen divided by its count is a shift.
        int done = 0;
#if defined(__SSE2__)
        if (factor == 4 && y1 - y0 == 4) {
            const __m128i zero = _mm_setzero_si128();
            const int whole = width / 4;
            std::uint8_t* q = out.At(0, y);
            for (int x = 0; x < whole; ++x) {
                __m128i sum = zero;
                for (int sy = y0; sy < y1; ++sy) {
                    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                        rowAt(sy) + static_cast<std::size_t>(x) * 16));
                    sum = _mm_add_epi16(sum, _mm_add_epi16(_mm_unpacklo_epi8(four, zero),
                                                           _mm_unpackhi_epi8(four, zero)));
                }
                sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
                const __m128i mean = _mm_packus_epi16(_mm_srli_epi16(sum, 4), zero);
                const int bytes = _mm_cvtsi128_si32(mean);
                std::memcpy(q + static_cast<std::size_t>(x) * 4, &bytes, 4);
            }
            done = whole;
        }
#endif
        std::fill(sums.begin(), sums.end(), 0u);
        for (int sy = y0; sy < y1; ++sy) {
            const std::uint8_t* p = rowAt(sy);
            for (int x = done; x < out.width; ++x) {
                const int x0 = x * factor, x1 = std::min(width, x0 + factor);
                unsigned* sum = &sums[static_cast<std::size_t>(x) * 4];
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* q = p + static_cast<std::size_t>(sx) * 4;
                    sum[0] += q[0];
                    sum[1] += q[1];
                    sum[2] += q[2];
                    sum[3] += q[3];
                }
            }
        }
        std::uint8_t* q = out.At(0, y);
        for (int x = done; x < out.width; ++x) {
            const int x0 = x * factor, x1 = std::min(width, x0 + factor);
            const unsigned count = static_cast<unsigned>((x1 - x0) * (y1 - y0));
            for (int c = 0; c < 4; ++c) {
                const std::size_t i = static_cast<std::size_t>(x) * 4 + c;
                q[i] = static_cast<std::uint8_t>(sums[i] / count);
            }
        }
    }
}

RgbaImage ShrunkImage(int width, int height, int factor) {
    RgbaImage out;
    out.width = std::max(1, (width + factor - 1) / factor);
    out.height = std::max(1, (height + factor - 1) / factor);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    return out;
}

}  // namespace

RgbaImage BoxBlur::Downscale(const RgbaImage& source, int factor) {
    factor = std::max(1, factor);
    RgbaImage out = ShrunkImage(source.width, source.height, factor);
    if (source.width <= 0 || source.height <= 0)
        return out;
    std::vector<unsigned> sums;
    ShrinkRows([&](int y) { return source.At(0, y); }, source.width, source.height, factor, 0,
               out.height, out, sums);
    return out;
}

namespace {

// One box pass along a line of n pixels with the given stride (in bytes). The line is
// copied with radius + 1 copies of each end pixel on either side, so the window never
// needs clamping. `rounded` holds each window sum's rounded mean.
void BoxLine(std::uint8_t* line, int n, int stride, int radius, std::vector<std::uint8_t>& scratch,
             const std::vector<std::uint8_t>& rounded) {
    const int pad = radius + 1;
    scratch.resize(static_cast<std::size_t>(n + 2 * pad) * 4);
    std::uint8_t* padded = scratch.data() + static_cast<std::size_t>(pad) * 4;
    for (int i = -pad; i < n + pad; ++i) {
        const std::uint8_t* p = line + std::clamp(i, 0, n - 1) * stride;
        std::uint8_t* q = padded + i * 4;
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        q[3] = p[3];
    }
    unsigned sum[4] = {0, 0, 0, 0};
    for (int k = -radius; k <= radius; ++k) {
        for (int c = 0; c < 4; ++c)
            sum[c] += padded[k * 4 + c];
    }
    for (int i = 0; i < n; ++i) {
        std::uint8_t* out = line + i * stride;
        const std::uint8_t* enter = padded + (i + radius + 1) * 4;
        const std::uint8_t* leave = padded + (i - radius) * 4;
        for (int c = 0; c < 4; ++c) {
            out[c] = rounded[sum[c]];
            sum[c] += enter[c];
            sum[c] -= leave[c];
        }
    }
}

#if defined(__SSE2__)
// The same pass with the four channels of a pixel at a time, each sum in sixteen bits,
// its rounded mean worked out as (sum + window / 2) * magic >> 16, which the caller has
// found equal to the division for every sum there can be.
void BoxLineFour(std::uint8_t* line, int n, int stride, int radius,
                 std::vector<std::uint8_t>& scratch, std::uint16_t magic) {
    const int pad = radius + 1;
    scratch.resize(static_cast<std::size_t>(n + 2 * pad) * 4);
    std::uint8_t* padded = scratch.data() + static_cast<std::size_t>(pad) * 4;
    for (int i = -pad; i < n + pad; ++i)
        std::memcpy(padded + i * 4, line + std::clamp(i, 0, n - 1) * stride, 4);
    const __m128i zero = _mm_setzero_si128();
    const auto load = [&](int i) {
        int bytes = 0;
        std::memcpy(&bytes, padded + i * 4, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
    };
    __m128i sum = zero;
    for (int k = -radius; k <= radius; ++k)
        sum = _mm_add_epi16(sum, load(k));
    const __m128i half = _mm_set1_epi16(static_cast<short>(radius));
    const __m128i by = _mm_set1_epi16(static_cast<short>(magic));
    for (int i = 0; i < n; ++i) {
        const __m128i mean = _mm_mulhi_epu16(_mm_add_epi16(sum, half), by);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(mean, zero));
        std::memcpy(line + i * stride, &bytes, 4);
        sum = _mm_sub_epi16(_mm_add_epi16(sum, load(i + radius + 1)), load(i - radius));
    }
}

// The pass down the columns, done a row at a time: every channel of a row keeps its window's
// sum (sixteen bits each) and moves it down one row with a row added and a row taken away,
// eight channels at a time, with BoxLineFour's rounded means. The rows are read from a copy
// of the image, as each is written over before the window leaves it.
void BoxColumnsFour(RgbaImage& image, int radius, std::vector<std::uint8_t>& copy,
                    std::vector<std::uint16_t>& sums, std::uint16_t magic) {
    const std::size_t lanes = static_cast<std::size_t>(image.width) * 4;
    const int last = image.height - 1;
    copy = image.pixels;
    sums.assign(lanes, 0);
    const auto row = [&](int y) { return copy.data() + std::clamp(y, 0, last) * lanes; };
    for (int k = -radius; k <= radius; ++k) {
        const std::uint8_t* in = row(k);
        for (std::size_t i = 0; i < lanes; ++i)
            sums[i] = static_cast<std::uint16_t>(sums[i] + in[i]);
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(static_cast<short>(radius));
    const __m128i by = _mm_set1_epi16(static_cast<short>(magic));
    const auto halfRounded = static_cast<std::uint32_t>(radius);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* out = image.At(0, y);
        const std::uint8_t* enter = row(y + radius + 1);
        const std::uint8_t* leave = row(y - radius);
        std::size_t i = 0;
        for (; i + 8 <= lanes; i += 8) {
            __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums.data() + i));
            const __m128i mean = _mm_mulhi_epu16(_mm_add_epi16(sum, half), by);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(mean, zero));
            const __m128i in = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(enter + i)), zero);
            const __m128i away = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(leave + i)), zero);
            sum = _mm_sub_epi16(_mm_add_epi16(sum, in), away);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums.data() + i), sum);
        }
        for (; i < lanes; ++i) {
            out[i] = static_cast<std::uint8_t>((sums[i] + halfRounded) * magic >> 16);
            sums[i] = static_cast<std::uint16_t>(sums[i] + enter[i] - leave[i]);
        }
    }
}
#endif

}  // namespace

void BoxBlur::Blur(RgbaImage& image, int radius) {
    if (radius <= 0 || image.width <= 0 || image.height <= 0)
        return;
    // A division for each channel of each pixel cost more than the rest of the pass: the
    // rounded mean of every window sum there can be is worked out once.
    const unsigned window = static_cast<unsigned>(radius) * 2 + 1;
    std::vector<std::uint8_t> rounded(static_cast<std::size_t>(window) * 255 + 1);
    for (std::size_t sum = 0; sum < rounded.size(); ++sum)
        rounded[sum] = static_cast<std::uint8_t>((sum + window / 2) / window);
    std::vector<std::uint8_t> scratch;
#if defined(__SSE2__)
    // A multiplication in place of the division, where it gives every mean exactly.
    if (window * 255 + window / 2 < 65536) {
        const auto magic = static_cast<std::uint16_t>((65536 + window - 1) / window);
        bool exact = true;
        for (unsigned sum = 0; sum <= window * 255 && exact; ++sum)
            exact = ((sum + window / 2) * magic >> 16) == rounded[sum];
        if (exact) {
            for (int y = 0; y < image.height; ++y)
                BoxLineFour(image.At(0, y), image.width, 4, radius, scratch, magic);
            std::vector<std::uint16_t> sums;
            BoxColumnsFour(image, radius, scratch, sums, magic);
            return;
        }
    }
#endif
    for (int y = 0; y < image.height; ++y)
        BoxLine(image.At(0, y), image.width, 4, radius, scratch, rounded);
    for (int x = 0; x < image.width; ++x) {
        BoxLine(image.At(x, 0), image.height, image.width * 4, radius, scratch, rounded);
    }
}

RgbaImage BoxBlur::Upscale(const RgbaImage& source, int width, int height) {
    RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (width > 0 && height > 0)
        UpscaleInto(source, width, height, out.pixels.data(), width * 4, false);
    return out;
}

namespace {

// Lays the settings' overlay over a row of a blurred picture (OverlaidByte), eight channels
// at a time; alpha bytes stay as they are.
void OverlayRow(const BlurSettings& settings, std::uint8_t* q, std::size_t rowLength) {
    const std::uint8_t a = settings.overlayAlpha;
    const std::uint8_t* c = settings.overlay;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_setr_epi16(c[0], c[1], c[2], 0, c[0], c[1], c[2], 0);
    const __m128i weight = _mm_setr_epi16(a, a, a, 0, a, a, a, 0);
    const __m128i low = _mm_set1_epi16(0xFF);
    const auto laid = [&](__m128i d) {
        const __m128i moved = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(colour, d), weight), 8);
        return _mm_and_si128(_mm_add_epi16(d, moved), low);
    };
    for (; i + 16 <= rowLength; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q + i),
                         _mm_packus_epi16(laid(_mm_unpacklo_epi8(bytes, zero)),
                                          laid(_mm_unpackhi_epi8(bytes, zero))));
    }
#endif
    for (; i < rowLength; ++i) {
        if (i % 4 != 3)
            q[i] = BoxBlur::OverlaidByte(q[i], c[i % 4], a);
    }
}

void UpscaleWithOverlay(const RgbaImage& source, int width, int height, std::uint8_t* out,
                        int pitch, bool opaque, const BlurSettings* overlay);

}  // namespace

void BoxBlur::UpscaleInto(const RgbaImage& source, int width, int height, std::uint8_t* out,
                          int pitch, bool opaque) {
    UpscaleWithOverlay(source, width, height, out, pitch, opaque, nullptr);
}

namespace {

// UpscaleInto, with each row then overlaid as `overlay` asks (none when null), while it is
// still in the cache.
void UpscaleWithOverlay(const RgbaImage& source, int width, int height, std::uint8_t* out,
                        int pitch, bool opaque, const BlurSettings* overlay) {
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0)
        return;
    const float sx = static_cast<float>(source.width) / width;
    const float sy = static_cast<float>(source.height) / height;
    const std::size_t rowLength = static_cast<std::size_t>(width) * 4;
    // The columns' sources and weights are the same on every row.
    std::vector<int> from(static_cast<std::size_t>(width)), to(static_cast<std::size_t>(width));
    std::vector<float> weight(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, source.width - 1.0f);
        const int x0 = static_cast<int>(fx);
        from[static_cast<std::size_t>(x)] = x0 * 4;
        to[static_cast<std::size_t>(x)] = std::min(x0 + 1, source.width - 1) * 4;
        weight[static_cast<std::size_t>(x)] = fx - x0;
    }
    // Each source row is stretched across once (every output row between two source rows
    // mixes the same two), and only the two an output row mixes are kept: the output rows
    // walk down the source, so a row once left behind is never asked for again. (Keeping
    // every stretched row made a buffer as large as the frame, and its fresh pages cost
    // more than the sums.)
    //
    // When every weight is a whole number of eighths (a popup's blur grows its copy four
    // times over, so its weights are 1/8, 3/8, 5/8 and 7/8, or 0 at the edges), every step
    // of the sums below is exact in single precision: a stretched value is a whole number
    // of eighths under 256 and a mixed one of 64ths. The same values are then worked out
    // in whole 64ths, sixteen bits a channel, eight channels at a time, and round alike.
    bool eighths = true;
    std::vector<std::int16_t> eighthOf(static_cast<std::size_t>(width));
    for (int x = 0; x < width && eighths; ++x) {
        const float w8 = weight[static_cast<std::size_t>(x)] * 8;
        eighths = w8 == std::floor(w8);
        eighthOf[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(w8);
    }
    for (int y = 0; y < height && eighths; ++y) {
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, source.height - 1.0f);
        const float ty8 = (fy - static_cast<int>(fy)) * 8;
        eighths = ty8 == std::floor(ty8);
    }
    std::vector<float> rows(eighths ? 0 : 2 * rowLength);
    std::vector<std::int16_t> wholeRows(eighths ? 2 * rowLength : 0);
    int held[2] = {-1, -1};
    const auto slotFor = [&](int sourceRow, int keep, bool& made) {
        made = false;
        for (int s = 0; s < 2; ++s) {
            if (held[s] == sourceRow)
                return static_cast<std::size_t>(s) * rowLength;
        }
        const int s = held[0] == keep ? 1 : 0;
        held[s] = sourceRow;
        made = true;
        return static_cast<std::size_t>(s) * rowLength;
    };
    const auto stretchedRow = [&](int sourceRow, int keep) -> const float* {
        bool made = false;
        float* line = &rows[slotFor(sourceRow, keep, made)];
        if (!made)
            return line;
        const std::uint8_t* p = source.At(0, sourceRow);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pa = p + from[static_cast<std::size_t>(x)];
            const std::uint8_t* pb = p + to[static_cast<std::size_t>(x)];
            const float w = weight[static_cast<std::size_t>(x)];
            float* o = line + static_cast<std::size_t>(x) * 4;
            for (int k = 0; k < 4; ++k) {
                const float a = pa[k];
                const float b = pb[k];
                o[k] = a + (b - a) * w;
            }
        }
        return line;
    };
    const auto stretchedEighths = [&](int sourceRow, int keep) -> const std::int16_t* {
        bool made = false;
        std::int16_t* line = &wholeRows[slotFor(sourceRow, keep, made)];
        if (!made)
            return line;
        const std::uint8_t* p = source.At(0, sourceRow);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pa = p + from[static_cast<std::size_t>(x)];
            const std::uint8_t* pb = p + to[static_cast<std::size_t>(x)];
            const int w = eighthOf[static_cast<std::size_t>(x)];
            std::int16_t* o = line + static_cast<std::size_t>(x) * 4;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            int bytesA = 0, bytesB = 0;
            std::memcpy(&bytesA, pa, 4);
            std::memcpy(&bytesB, pb, 4);
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytesA), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytesB), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o),
                             _mm_add_epi16(_mm_slli_epi16(a, 3),
                                           _mm_mullo_epi16(_mm_sub_epi16(b, a),
                                                           _mm_set1_epi16(static_cast<short>(w)))));
#else
            for (int k = 0; k < 4; ++k)
                o[k] = static_cast<std::int16_t>(pa[k] * 8 + (pb[k] - pa[k]) * w);
#endif
        }
        return line;
    };
    for (int y = 0; y < height; ++y) {
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, source.height - 1.0f);
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, source.height - 1);
        const float ty = fy - y0;
        std::uint8_t* q = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        if (eighths) {
            const std::int16_t* top = stretchedEighths(y0, y1);
            const std::int16_t* bottom = stretchedEighths(y1, y0);
            const int t = static_cast<int>(ty * 8);
            std::size_t i = 0;
#if defined(__SSE2__)
            const __m128i tv = _mm_set1_epi16(static_cast<short>(t));
            const __m128i half = _mm_set1_epi16(32);
            const auto mixed = [&](std::size_t at) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + at));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + at));
                const __m128i v =
                    _mm_add_epi16(_mm_slli_epi16(a, 3), _mm_mullo_epi16(_mm_sub_epi16(b, a), tv));
                return _mm_srli_epi16(_mm_add_epi16(v, half), 6);
            };
            const __m128i alpha =
                opaque ? _mm_set1_epi32(static_cast<int>(0xFF000000u)) : _mm_setzero_si128();
            for (; i + 16 <= rowLength; i += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q + i),
                                 _mm_or_si128(_mm_packus_epi16(mixed(i), mixed(i + 8)), alpha));
#endif
            for (; i < rowLength; ++i)
                q[i] = static_cast<std::uint8_t>((top[i] * 8 + (bottom[i] - top[i]) * t + 32) >> 6);
        } else {
            const float* top = stretchedRow(y0, y1);
            const float* bottom = stretchedRow(y1, y0);
            for (std::size_t i = 0; i < rowLength; ++i) {
                // Rounded half away from zero as std::lround does: the value lies between
                // two of the bytes (or a hair below 0), and in double v + 0.5 is exact.
                const float v = top[i] + (bottom[i] - top[i]) * ty;
                q[i] = static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
            }
        }
        if (opaque) {
            // (Those written eight channels at a time already are.)
            for (std::size_t k = eighths ? rowLength / 16 * 16 + 3 : 3; k < rowLength; k += 4)
                q[k] = 255;
        }
        if (overlay && overlay->overlayAlpha > 0)
            OverlayRow(*overlay, q, rowLength);
    }
}

}  // namespace

RgbaImage BoxBlur::Apply(const RgbaImage& source, const BlurSettings& settings) {
    RgbaImage out;
    out.width = source.width;
    out.height = source.height;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    if (out.width > 0 && out.height > 0)
        ApplyInto(source, settings, out.pixels.data(), out.width * 4);
    return out;
}

bool BoxBlur::ApplyIntoFromBands(int width, int height, const BlurSettings& settings,
                                 const BandReader& read, std::uint8_t* out, int pitch) {
    if (width <= 0 || height <= 0)
        return false;
    const int factor = std::max(1, settings.downscale);
    RgbaImage small = ShrunkImage(width, height, factor);
    // Bands of whole blocks, small enough to stay in the cache between the read and the
    // shrink (the rows of a frame read whole went out to memory and back).
    const int blocks = std::max(1, kBandRows / factor);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    static thread_local std::vector<std::uint8_t> band;
    std::vector<unsigned> sums;
    band.resize(rowBytes * static_cast<std::size_t>(blocks * factor));
    for (int first = 0; first < small.height; first += blocks) {
        const int last = std::min(small.height, first + blocks);
        const int y0 = first * factor, rows = std::min(height, last * factor) - y0;
        if (!read(y0, rows, band.data()))
            return false;
        ShrinkRows([&](int y) { return band.data() + static_cast<std::size_t>(y - y0) * rowBytes; },
                   width, height, factor, first, last, small, sums);
    }
    for (int i = 0; i < settings.passes; ++i)
        Blur(small, settings.radius);
    UpscaleWithOverlay(small, width, height, out, pitch, true, &settings);
    return true;
}

void BoxBlur::ApplyInto(const RgbaImage& source, const BlurSettings& settings, std::uint8_t* out,
                        int pitch) {
    RgbaImage small = Downscale(source, settings.downscale);
    for (int i = 0; i < settings.passes; ++i)
        Blur(small, settings.radius);
    UpscaleWithOverlay(small, source.width, source.height, out, pitch, true, &settings);
}

}  // namespace engine

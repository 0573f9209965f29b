#include "engine/ui/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

RgbaImage BoxBlur::Downscale(const RgbaImage& source, int factor) {
    factor = std::max(1, factor);
    RgbaImage out;
    out.width = std::max(1, (source.width + factor - 1) / factor);
    out.height = std::max(1, (source.height + factor - 1) / factor);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    if (source.width <= 0 || source.height <= 0)
        return out;
    // A band of source rows is summed into one row of block sums, then each sum is
    // divided by its block's pixel count.
    const std::size_t outRow = static_cast<std::size_t>(out.width) * 4;
    std::vector<unsigned> sums(outRow);
    for (int y = 0; y < out.height; ++y) {
        const int y0 = y * factor, y1 = std::min(source.height, y0 + factor);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int sy = y0; sy < y1; ++sy) {
            const std::uint8_t* p = source.At(0, sy);
            for (int x = 0; x < out.width; ++x) {
                const int x0 = x * factor, x1 = std::min(source.width, x0 + factor);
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
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * factor, x1 = std::min(source.width, x0 + factor);
            const unsigned count = static_cast<unsigned>((x1 - x0) * (y1 - y0));
            for (int c = 0; c < 4; ++c) {
                const std::size_t i = static_cast<std::size_t>(x) * 4 + c;
                q[i] = static_cast<std::uint8_t>(sums[i] / count);
            }
        }
    }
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
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0)
        return out;
    const float sx = static_cast<float>(source.width) / width;
    const float sy = static_cast<float>(source.height) / height;
    const std::size_t rowLength = static_cast<std::size_t>(width) * 4;
    // The columns' sources and weights are the same on every row, one entry per channel.
    std::vector<int> from(rowLength), to(rowLength);
    std::vector<float> weight(rowLength);
    for (int x = 0; x < width; ++x) {
        const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, source.width - 1.0f);
        const int x0 = static_cast<int>(fx);
        const int x1 = std::min(x0 + 1, source.width - 1);
        for (int k = 0; k < 4; ++k) {
            const std::size_t i = static_cast<std::size_t>(x) * 4 + k;
            from[i] = x0 * 4 + k;
            to[i] = x1 * 4 + k;
            weight[i] = fx - x0;
        }
    }
    // Each source row stretched across once (the same sums every output row between two
    // source rows would work out again), then each output row mixes two of them.
    std::vector<float> stretched(static_cast<std::size_t>(source.height) * rowLength);
    std::vector<bool> done(static_cast<std::size_t>(source.height), false);
    const auto stretchedRow = [&](int sourceRow) -> const float* {
        float* line = &stretched[static_cast<std::size_t>(sourceRow) * rowLength];
        if (!done[static_cast<std::size_t>(sourceRow)]) {
            done[static_cast<std::size_t>(sourceRow)] = true;
            const std::uint8_t* s = source.At(0, sourceRow);
            for (std::size_t i = 0; i < rowLength; ++i) {
                const float a = s[from[i]];
                const float b = s[to[i]];
                line[i] = a + (b - a) * weight[i];
            }
        }
        return line;
    };
    for (int y = 0; y < height; ++y) {
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, source.height - 1.0f);
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, source.height - 1);
        const float ty = fy - y0;
        const float* top = stretchedRow(y0);
        const float* bottom = stretchedRow(y1);
        std::uint8_t* q = out.At(0, y);
        for (std::size_t i = 0; i < rowLength; ++i) {
            // Rounded half away from zero as std::lround does: the value lies between
            // two of the bytes (or a hair below 0), and in double v + 0.5 is exact.
            const float v = top[i] + (bottom[i] - top[i]) * ty;
            q[i] = static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
        }
    }
    return out;
}

RgbaImage BoxBlur::Apply(const RgbaImage& source, const BlurSettings& settings) {
    RgbaImage small = Downscale(source, settings.downscale);
    for (int i = 0; i < settings.passes; ++i)
        Blur(small, settings.radius);
    RgbaImage out = Upscale(small, source.width, source.height);
    for (std::size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    return out;
}

}  // namespace engine

#include "engine/ui/BoxBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace engine {
namespace {

RgbaImage Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.At(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
    return image;
}

TEST(BoxBlurTest, DownscaleAveragesBlocksAndKeepsThePartialEdge) {
    RgbaImage image = Filled(5, 4, 0, 0, 0);
    image.At(0, 0)[0] = 200;
    image.At(1, 1)[0] = 200;
    const RgbaImage small = BoxBlur::Downscale(image, 2);
    ASSERT_EQ(small.width, 3);
    ASSERT_EQ(small.height, 2);
    EXPECT_EQ(small.At(0, 0)[0], 100);
    EXPECT_EQ(small.At(2, 0)[0], 0);
}

TEST(BoxBlurTest, AUniformFrameStaysTheSameAndComesBackAtItsSizeOpaque) {
    RgbaImage image = Filled(540, 960, 30, 90, 150);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 10;
    const RgbaImage out = BoxBlur::Apply(image, {});
    ASSERT_EQ(out.width, 540);
    ASSERT_EQ(out.height, 960);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{539, 959}, std::pair{270, 480}}) {
        const std::uint8_t* p = out.At(x, y);
        EXPECT_EQ(p[0], 30);
        EXPECT_EQ(p[1], 90);
        EXPECT_EQ(p[2], 150);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(BoxBlurTest, AHardEdgeBecomesAMonotonicRamp) {
    RgbaImage image = Filled(160, 8, 0, 0, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 80; x < 160; ++x)
            image.At(x, y)[0] = 255;
    }
    const RgbaImage out = BoxBlur::Apply(image, {4, 3, 2});
    int previous = -1;
    int between = 0;
    for (int x = 0; x < 160; ++x) {
        const int v = out.At(x, 4)[0];
        EXPECT_GE(v, previous) << "at x=" << x;
        previous = v;
        if (v > 10 && v < 245)
            ++between;
    }
    EXPECT_GT(between, 20) << "the edge is spread over many pixels";
    EXPECT_EQ(out.At(0, 4)[0], 0);
    EXPECT_EQ(out.At(159, 4)[0], 255);
}

// The upscale is bilinear with every channel rounded half away from zero; written out
// plainly here, pixel for pixel, against noise at the sizes a popup's blur uses.
TEST(BoxBlurTest, UpscaleIsPlainBilinearRoundedHalfAwayFromZero) {
    std::mt19937 random(7);
    RgbaImage small = Filled(135, 240, 0, 0, 0);
    for (auto& byte : small.pixels)
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{541, 959}, std::pair{97, 13}}) {
        const RgbaImage out = BoxBlur::Upscale(small, w, h);
        const float sx = static_cast<float>(small.width) / w;
        const float sy = static_cast<float>(small.height) / h;
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, small.height - 1.0f);
            const int y0 = static_cast<int>(fy);
            const int y1 = std::min(y0 + 1, small.height - 1);
            const float ty = fy - y0;
            for (int x = 0; x < w; ++x) {
                const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, small.width - 1.0f);
                const int x0 = static_cast<int>(fx);
                const int x1 = std::min(x0 + 1, small.width - 1);
                const float tx = fx - x0;
                for (int k = 0; k < 4; ++k) {
                    const float top =
                        small.At(x0, y0)[k] + (small.At(x1, y0)[k] - small.At(x0, y0)[k]) * tx;
                    const float bottom =
                        small.At(x0, y1)[k] + (small.At(x1, y1)[k] - small.At(x0, y1)[k]) * tx;
                    const auto expected =
                        static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
                    wrong += out.At(x, y)[k] != expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
    }
}

// The downscale is the plain mean of each block, rounded down, the blocks of the last
// row and column cut short by the edge; written out here against noise.
TEST(BoxBlurTest, DownscaleIsThePlainMeanOfEachBlockRoundedDown) {
    std::mt19937 random(11);
    RgbaImage image = Filled(541, 959, 0, 0, 0);
    for (auto& byte : image.pixels)
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    for (const int factor : {1, 3, 4, 7}) {
        const RgbaImage small = BoxBlur::Downscale(image, factor);
        ASSERT_EQ(small.width, (image.width + factor - 1) / factor);
        ASSERT_EQ(small.height, (image.height + factor - 1) / factor);
        int wrong = 0;
        for (int y = 0; y < small.height; ++y) {
            for (int x = 0; x < small.width; ++x) {
                for (int k = 0; k < 4; ++k) {
                    unsigned sum = 0, count = 0;
                    for (int sy = y * factor; sy < std::min(image.height, (y + 1) * factor); ++sy) {
                        for (int sx = x * factor; sx < std::min(image.width, (x + 1) * factor);
                             ++sx) {
                            sum += image.At(sx, sy)[k];
                            ++count;
                        }
                    }
                    wrong += small.At(x, y)[k] != sum / count;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "factor " << factor;
    }
}

// A box pass is the rounded mean of the 2r+1 pixels around each one, the edge pixels
// repeated beyond the edge, rows first and then columns; written out here against noise.
TEST(BoxBlurTest, BlurIsTheRoundedMeanOfItsWindowWithTheEdgesRepeated) {
    std::mt19937 random(13);
    RgbaImage image = Filled(37, 23, 0, 0, 0);
    for (auto& byte : image.pixels)
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    for (const int radius : {1, 3, 30}) {
        RgbaImage expected = image;
        const auto pass = [&](bool alongRows) {
            const RgbaImage before = expected;
            const int lines = alongRows ? image.height : image.width;
            const int n = alongRows ? image.width : image.height;
            for (int line = 0; line < lines; ++line) {
                for (int i = 0; i < n; ++i) {
                    for (int k = 0; k < 4; ++k) {
                        unsigned sum = 0;
                        for (int j = i - radius; j <= i + radius; ++j) {
                            const int at = std::clamp(j, 0, n - 1);
                            sum += alongRows ? before.At(at, line)[k] : before.At(line, at)[k];
                        }
                        const unsigned window = 2 * radius + 1;
                        std::uint8_t* p = alongRows ? expected.At(i, line) : expected.At(line, i);
                        p[k] = static_cast<std::uint8_t>((sum + window / 2) / window);
                    }
                }
            }
        };
        pass(true);
        pass(false);
        RgbaImage out = image;
        BoxBlur::Blur(out, radius);
        EXPECT_EQ(out.pixels, expected.pixels) << "radius " << radius;
    }
}

// The blur written into rows of a wider pitch (a texture's locked pixels) is the image
// Apply makes, row for row, and the bytes past each row are left as they were.
TEST(BoxBlurTest, ApplyIntoAWiderPitchWritesApplysRowsAndNothingBeyondThem) {
    std::mt19937 random(17);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{61, 45}}) {
        RgbaImage image = Filled(w, h, 0, 0, 0);
        for (auto& byte : image.pixels)
            byte = static_cast<std::uint8_t>(random() & 0xFF);
        const RgbaImage expected = BoxBlur::Apply(image, {});
        const int pitch = w * 4 + 12;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * h, 0xA5);
        BoxBlur::ApplyInto(image, {}, out.data(), pitch);
        int wrong = 0, spoiled = 0;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * pitch;
            for (int i = 0; i < w * 4; ++i)
                wrong += row[i] != expected.At(0, y)[i];
            for (int i = w * 4; i < pitch; ++i)
                spoiled += row[i] != 0xA5;
        }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
        EXPECT_EQ(spoiled, 0) << w << "x" << h;
    }
}

// The blur of a source read band by band is Apply's of the source held whole, whatever the
// bands cut (frame sizes, sizes the blocks or bands do not divide, other settings); a band
// that cannot be read ends it, reported.
TEST(BoxBlurTest, ABlurReadBandByBandIsTheBlurOfTheWholeSource) {
    std::mt19937 random(19);
    const struct {
        int w, h;
        BlurSettings settings;
    } cases[] = {
        {540, 960, {}}, {61, 45, {}}, {37, 70, {3, 2, 3}}, {9, 5, {4, 1, 1}}, {40, 33, {1, 3, 2}}};
    for (const auto& c : cases) {
        RgbaImage image = Filled(c.w, c.h, 0, 0, 0);
        for (auto& byte : image.pixels)
            byte = static_cast<std::uint8_t>(random() & 0xFF);
        const RgbaImage expected = BoxBlur::Apply(image, c.settings);
        std::vector<std::uint8_t> out(image.pixels.size(), 0xA5);
        int nextRow = 0;
        const bool done = BoxBlur::ApplyIntoFromBands(
            c.w, c.h, c.settings,
            [&](int y0, int rows, std::uint8_t* into) {
                // Each row once, in order, at most a band at a time.
                EXPECT_EQ(y0, nextRow);
                EXPECT_LE(rows, BoxBlur::kBandRows);
                nextRow = y0 + rows;
                std::copy_n(image.At(0, y0), static_cast<std::size_t>(rows) * c.w * 4, into);
                return true;
            },
            out.data(), c.w * 4);
        EXPECT_TRUE(done);
        EXPECT_EQ(nextRow, c.h);
        EXPECT_EQ(out, expected.pixels) << c.w << "x" << c.h << " by " << c.settings.downscale;
    }
    std::vector<std::uint8_t> out(40 * 100 * 4, 0);
    int reads = 0;
    EXPECT_FALSE(BoxBlur::ApplyIntoFromBands(
        40, 100, {}, [&](int, int, std::uint8_t*) { return ++reads < 2; }, out.data(), 40 * 4));
    EXPECT_EQ(reads, 2);
}

// An overlay asked for is laid over every colour byte of the blur (OverlaidByte), read whole
// or band by band; the alpha bytes stay opaque.
TEST(BoxBlurTest, AnOverlayIsLaidOverEveryColourByteOfTheBlur) {
    std::mt19937 random(23);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{37, 29}}) {
        RgbaImage image = Filled(w, h, 0, 0, 0);
        for (auto& byte : image.pixels)
            byte = static_cast<std::uint8_t>(random() & 0xFF);
        const RgbaImage plain = BoxBlur::Apply(image, {});
        BlurSettings settings;
        settings.overlay[0] = 13;
        settings.overlay[1] = 200;
        settings.overlay[2] = 31;
        for (const std::uint8_t alpha : {std::uint8_t{1}, std::uint8_t{140}, std::uint8_t{254}}) {
            settings.overlayAlpha = alpha;
            std::vector<std::uint8_t> whole(image.pixels.size()), bands(image.pixels.size());
            BoxBlur::ApplyInto(image, settings, whole.data(), w * 4);
            BoxBlur::ApplyIntoFromBands(
                w, h, settings,
                [&](int y0, int rows, std::uint8_t* into) {
                    std::copy_n(image.At(0, y0), static_cast<std::size_t>(rows) * w * 4, into);
                    return true;
                },
                bands.data(), w * 4);
            int wrong = 0;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                const std::uint8_t laid =
                    i % 4 == 3
                        ? 255
                        : BoxBlur::OverlaidByte(plain.pixels[i], settings.overlay[i % 4], alpha);
                wrong += whole[i] != laid;
            }
            EXPECT_EQ(wrong, 0) << w << "x" << h << " at " << int{alpha};
            EXPECT_EQ(bands, whole) << w << "x" << h << " at " << int{alpha};
        }
    }
    // The byte itself: none moves it at all, and it moves part of the way either way.
    EXPECT_EQ(BoxBlur::OverlaidByte(200, 10, 0), 200);
    EXPECT_EQ(BoxBlur::OverlaidByte(100, 200, 128), 150);
    EXPECT_EQ(BoxBlur::OverlaidByte(200, 100, 128), 150);
    EXPECT_EQ(BoxBlur::OverlaidByte(0, 255, 254), 253);
}

}  // namespace
}  // namespace engine

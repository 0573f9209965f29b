// The page decoder against the reference QOI encoder, and every way a page file can be
// damaged: each fails naming the file, and nothing is read outside the bytes given.
#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/ui/QoiPicture.h"

namespace {

using engine::PixelLayout;
using engine::QoiPicture;

// 37 x 23 pixels that use every chunk: runs (a flat band), small and larger colour steps,
// repeats of earlier colours, and alpha changes.
std::vector<std::uint8_t> Sample(int width, int height) {
    // Four bytes per pixel, row after row: 37 x 23 gives 851 pixels, or 3404 bytes.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * width + x) * 4)];
            // At 37 wide these rows hold 148 equal pixels. The 147 after the first exceed the 62
            // that one QOI run can hold, so the decoder has to join several runs.
            if (y < 4) {  // flat: runs
                p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 255;
            } else if (y < 10) {  // gentle gradient: small and luma steps
                // Each step to the right adds 2, 3 and 2 to red, green and blue. At 37 wide the
                // largest value is 36 * 3 + 9 = 117, so no channel wraps around.
                p[0] = static_cast<std::uint8_t>(x * 2),
                p[1] = static_cast<std::uint8_t>(x * 3 + y);
                p[2] = static_cast<std::uint8_t>(x * 2 + 1), p[3] = 255;
            } else if (y < 16) {  // a few colours again and again: the seen-colour table
                // Cycles through 0, 50, 100, 150 and 200, so a colour comes back after five pixels
                // and never directly follows itself within a row.
                const std::uint8_t c = static_cast<std::uint8_t>((x % 5) * 50);
                p[0] = c, p[1] = static_cast<std::uint8_t>(255 - c), p[2] = 7, p[3] = 255;
            } else {  // noise with alpha: whole pixels
                // Computed from x and y alone, so the picture is the same on each run. The casts
                // keep the low byte of each shifted value.
                const unsigned v = static_cast<unsigned>(x * 7919 + y * 104729);
                p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(v >> 5);
                p[2] = static_cast<std::uint8_t>(v >> 11), p[3] = static_cast<std::uint8_t>(v >> 3);
            }
        }
    }
    return px;
}

// Takes RGBA pixels whatever the channel count. For three channels it drops each fourth byte
// first, since the encoder reads its input as tightly packed pixels of the size named in the
// description.
std::string Encode(const std::vector<std::uint8_t>& px, int width, int height, int channels) {
    std::vector<std::uint8_t> input;
    if (channels == 4) {
        input = px;
    } else {
        for (std::size_t i = 0; i < px.size(); i += 4)
            input.insert(input.end(), &px[i], &px[i] + 3);
    }
    const qoi_desc desc{static_cast<unsigned>(width), static_cast<unsigned>(height),
                        static_cast<unsigned char>(channels), QOI_SRGB};
    int length = 0;
    void* encoded = qoi_encode(input.data(), &desc, &length);
    // Copies the page with its explicit length, as it contains zero bytes, before the encoder's
    // buffer is freed. That buffer comes from malloc by default and belongs to the caller.
    std::string bytes(static_cast<const char*>(encoded), static_cast<std::size_t>(length));
    std::free(encoded);
    return bytes;
}

// Returns the message of a failed decode, or an empty string if it succeeded. Only the engine's
// exception is caught; another type would escape and fail the test.
std::string ErrorOf(const std::vector<char>& bytes, int width, int height) {
    try {
        QoiPicture::Decode(std::string_view(bytes.data(), bytes.size()), width, height,
                           engine::RgbaByteLayout(), "art/ui_0.qoi");
    } catch (const engine::Exception& e) {
        return e.what();
    }
    return {};
}

// Copies by iterator, so zero bytes inside a page are kept and the vector is exactly as long as
// the page.
std::vector<char> Bytes(const std::string& s) {
    return std::vector<char>(s.begin(), s.end());
}

TEST(QoiPictureTest, DecodesWhatTheReferenceEncoderWroteInAnyPixelLayout) {
    constexpr int kW = 37, kH = 23;
    const auto px = Sample(kW, kH);
    for (const int channels : {4, 3}) {
        const std::string encoded = Encode(px, kW, kH, channels);
        const auto rgba = QoiPicture::Decode(encoded, kW, kH, engine::RgbaByteLayout(), "p");
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(kW * kH));
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            std::uint8_t expected[4];
            std::memcpy(expected, &px[i * 4], 4);
            // A three-channel page stores no alpha, so the decoder must fill in 255 even where the
            // sample's noise rows had another value.
            if (channels == 3)
                expected[3] = 255;
            // Compares bytes in memory, not word values, so the check means red, green, blue,
            // alpha in that order on any byte order.
            ASSERT_EQ(std::memcmp(&rgba[i], expected, 4), 0) << "pixel " << i << ", " << channels;
        }
        // ARGB words (what a renderer may keep): the same colours, placed by the layout.
        const auto argb = QoiPicture::Decode(encoded, kW, kH, PixelLayout{16, 8, 0, 24}, "p");
        for (std::size_t i = 0; i < argb.size(); ++i) {
            const std::uint32_t a = channels == 3 ? 255u : px[i * 4 + 3];
            // The layout's numbers are the bit shifts of red, green, blue and alpha. The flat
            // band's 10, 20, 30, 255 becomes 0xFF0A141E.
            ASSERT_EQ(argb[i], (a << 24) | (static_cast<std::uint32_t>(px[i * 4]) << 16) |
                                   (static_cast<std::uint32_t>(px[i * 4 + 1]) << 8) | px[i * 4 + 2])
                << "pixel " << i;
        }
    }
}

TEST(QoiPictureTest, EveryCutShortPageFailsNamingItsFile) {
    constexpr int kW = 37, kH = 23;
    const std::string encoded = Encode(Sample(kW, kH), kW, kH, 4);
    // Runs from the empty page to one byte short; the full length is left out because it has to
    // decode.
    for (std::size_t length = 0; length < encoded.size(); ++length) {
        // A buffer of exactly the cut length, so that the address sanitizer sees any read
        // past it.
        const std::vector<char> cut(encoded.begin(),
                                    encoded.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string error = ErrorOf(cut, kW, kH);
        ASSERT_NE(error.find("art/ui_0.qoi: "), std::string::npos) << length << ": " << error;
    }
}

TEST(QoiPictureTest, DamagedPagesFailWithWhatIsWrong) {
    constexpr int kW = 37, kH = 23;
    const std::string good = Encode(Sample(kW, kH), kW, kH, 4);
    // The undamaged page must decode first, or the failures below would prove nothing about the
    // damage.
    ASSERT_EQ(ErrorOf(Bytes(good), kW, kH), "");
    std::string badChannels = good;
    // In a QOI header the channel count follows the four magic bytes and two four-byte sizes, at
    // offset 12. Only 3 and 4 are valid.
    badChannels[12] = 2;
    // A 4x2 picture of one run of 9 pixels: past its end.
    const std::string longRun = Encode(Sample(4, 2), 4, 2, 4).substr(0, 14) +
                                std::string(1, static_cast<char>(0xc0 | 8)) + std::string(7, '\0') +
                                "\x01";
    // Only the eight signature bytes are PNG data; the rest is filler, so the format has to be
    // recognised from its start.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        int width, height;
        const char* expected;
    };
    // Width and height are what the caller expects, so the two size rows pass the good page and
    // change only the expectation. In the run row, the low six bits hold the length less one: 8
    // means 9 pixels, while 4 x 2 has room for 8. The last row removes exactly the eight-byte end
    // mark.
    const Case cases[] = {
        {"empty", "", kW, kH, "is not a QOI page picture"},
        {"the old PNG page", png, kW, kH, "is a PNG page of the old art format"},
        {"another format", "GIF89a" + std::string(30, '\0'), kW, kH, "is not a QOI page picture"},
        {"wider than the index", good, kW - 1, kH, "is a 37x23 picture, not the 36x23 page"},
        {"shorter than the index", good, kW, kH + 1, "is a 37x23 picture, not the 37x24 page"},
        {"bad channels", badChannels, kW, kH, "bad channels"},
        {"bytes after the end mark", good + "xyz", kW, kH, "does not end where its pixels do"},
        {"a run past the last pixel", longRun, 4, 2, "runs past its last pixel"},
        {"the end mark lost", good.substr(0, good.size() - 8), kW, kH, "cut-short"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(Bytes(c.bytes), c.width, c.height);
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the file name. The test above accepts it anywhere.
        EXPECT_EQ(error.rfind("art/ui_0.qoi: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace

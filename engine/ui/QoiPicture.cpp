/*
 * Reads a QOI picture file and unpacks it into one 32-bit value per pixel, with the channels
 * placed by the caller's shifts. ReadFile returns the raw bytes; Decode checks the header against
 * the expected size, then walks the chunks, each of which builds on the previous pixel or on a
 * table of 64 pixels seen earlier. The order of updates to both is part of the format, so a missed
 * one spoils the pixels that follow. Damaged input ends in an exception naming the picture, never
 * in a partial result.
 */
#include "engine/ui/QoiPicture.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/Exception.h"

namespace engine {
namespace {

constexpr std::size_t kHeaderSize = 14;
constexpr std::array<unsigned char, 8> kEndMark{0, 0, 0, 0, 0, 0, 0, 1};
constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

constexpr unsigned char kOpRgb = 0xfe;
constexpr unsigned char kOpRgba = 0xff;
constexpr unsigned char kTagMask = 0xc0;
// The top two bits choose the kind of chunk. The remaining value, 0xc0, is a run, and kOpRgb and
// kOpRgba share those bits, so they have to be tested before the mask is applied.
constexpr unsigned char kTagIndex = 0x00;
constexpr unsigned char kTagDiff = 0x40;
constexpr unsigned char kTagLuma = 0x80;

// Each byte is widened before shifting; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

struct Rgba {
    unsigned char r = 0, g = 0, b = 0, a = 255;
};

}  // namespace

// Gives the shifts that leave a pixel's bytes in memory as red, green, blue, alpha. The probe's
// lowest byte, 0x04, comes first on a little-endian machine, so red needs shift 0 there and shift
// 24 otherwise.
PixelLayout RgbaByteLayout() {
    const std::uint32_t probe = 0x01020304;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    if (first == 0x04)
        return PixelLayout{0, 8, 16, 24};  // little-endian
    return PixelLayout{24, 16, 8, 0};
}

std::vector<std::uint32_t> QoiPicture::Decode(std::string_view bytes, int width, int height,
                                              const PixelLayout& layout, const std::string& name) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size >= kPngSignature.size() &&
        std::memcmp(data, kPngSignature.data(), kPngSignature.size()) == 0) {
        throw Exception(
            name + ": is a PNG page of the old art format; rebuild the art (quorbit-art pack)");
    }
    // Room for the header and the end mark is required first, as the header reads and the
    // subtraction for chunksEnd depend on it.
    if (size < kHeaderSize + kEndMark.size() || std::memcmp(data, "qoif", 4) != 0) {
        throw Exception(name + ": is not a QOI page picture (" + std::to_string(size) + " bytes)");
    }
    const std::uint32_t fileWidth = BigEndian32(data + 4);
    const std::uint32_t fileHeight = BigEndian32(data + 8);
    // Checked before allocating, so the pixel count comes from the caller's positive size and not
    // from whatever the file claims.
    if (width <= 0 || height <= 0 || fileWidth != static_cast<std::uint32_t>(width) ||
        fileHeight != static_cast<std::uint32_t>(height)) {
        throw Exception(name + ": is a " + std::to_string(fileWidth) + "x" +
                        std::to_string(fileHeight) + " picture, not the " + std::to_string(width) +
                        "x" + std::to_string(height) + " page its index names");
    }
    // The channel count is only checked for validity; alpha is decoded the same way for 3 and 4.
    if ((data[12] != 3 && data[12] != 4) || data[13] > 1) {
        throw Exception(name + ": is not a QOI page picture (bad channels or colour space)");
    }

    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> pixels(count);
    std::uint32_t* out = pixels.data();
    std::uint32_t* const outEnd = out + count;
    const unsigned char* p = data + kHeaderSize;
    const unsigned char* const chunksEnd = data + size - kEndMark.size();
    const int rs = layout.red, gs = layout.green, bs = layout.blue, as = layout.alpha;

    std::array<Rgba, 64> seen{};
    // The format starts the table at transparent black, whereas a fresh Rgba is opaque, as the
    // first previous pixel must be.
    for (Rgba& s : seen)
        s.a = 0;
    Rgba px;
    const auto pack = [&](const Rgba& c) {
        return (static_cast<std::uint32_t>(c.r) << rs) | (static_cast<std::uint32_t>(c.g) << gs) |
               (static_cast<std::uint32_t>(c.b) << bs) | (static_cast<std::uint32_t>(c.a) << as);
    };
    const auto cutShort = [&]() {
        return Exception(name + ": ends after " +
                         std::to_string(static_cast<std::size_t>(out - pixels.data())) +
                         " of its " + std::to_string(count) + " pixels (a cut-short page)");
    };

    while (out < outEnd) {
        // Chunks may not reach into the end mark; the checks before each read of further bytes
        // keep to the same limit.
        if (p >= chunksEnd)
            throw cutShort();
        const unsigned char op = *p++;
        if (op == kOpRgb) {
            if (chunksEnd - p < 3)
                throw cutShort();
            px.r = p[0];
            px.g = p[1];
            px.b = p[2];
            p += 3;
        } else if (op == kOpRgba) {
            if (chunksEnd - p < 4)
                throw cutShort();
            px.r = p[0];
            px.g = p[1];
            px.b = p[2];
            px.a = p[3];
            p += 4;
        } else {
            switch (op & kTagMask) {
                case kTagIndex:
                    // The tag bits are zero here, so op itself is the slot, 0 to 63.
                    px = seen[op];
                    break;
                case kTagDiff:
                    // Two bits per channel hold a change of -2 to 1. The cast wraps modulo 256 as
                    // the format asks: 1 less 2 gives 255.
                    px.r = static_cast<unsigned char>(px.r + ((op >> 4) & 3) - 2);
                    px.g = static_cast<unsigned char>(px.g + ((op >> 2) & 3) - 2);
                    px.b = static_cast<unsigned char>(px.b + (op & 3) - 2);
                    break;
                case kTagLuma: {
                    if (p >= chunksEnd)
                        throw cutShort();
                    const unsigned char next = *p++;
                    // Green changes by -32 to 31, and red and blue by that plus -8 to 7. With op
                    // 0xa5 and next 0x3a, green gains 5, red 5 - 8 + 3 = 0 and blue 5 - 8 + 10 =
                    // 7.
                    const int dg = (op & 0x3f) - 32;
                    px.r = static_cast<unsigned char>(px.r + dg - 8 + ((next >> 4) & 0x0f));
                    px.g = static_cast<unsigned char>(px.g + dg);
                    px.b = static_cast<unsigned char>(px.b + dg - 8 + (next & 0x0f));
                    break;
                }
                default: {  // a run of the previous pixel
                    // Stored less one: 0xc0 repeats the pixel once and 0xfd 62 times, the longest
                    // run, since the next two values are taken.
                    const std::size_t run = static_cast<std::size_t>(op & 0x3f) + 1;
                    if (static_cast<std::size_t>(outEnd - out) < run) {
                        throw Exception(name + ": runs past its last pixel (a damaged page)");
                    }
                    // A run at the very start repeats the initial opaque black, which no earlier
                    // chunk has put in the table; it goes to slot 53, from 255 * 11 & 63.
                    seen[static_cast<std::size_t>((px.r * 3 + px.g * 5 + px.b * 7 + px.a * 11) &
                                                  63)] = px;
                    const std::uint32_t value = pack(px);
                    for (std::size_t i = 0; i < run; ++i)
                        out[i] = value;
                    out += run;
                    // Goes on with the outer loop, past the shared store and single-pixel write
                    // below.
                    continue;
                }
            }
        }
        seen[static_cast<std::size_t>((px.r * 3 + px.g * 5 + px.b * 7 + px.a * 11) & 63)] = px;
        *out++ = pack(px);
    }
    // The last chunk must end exactly at the end mark, so leftover chunks are refused as well as a
    // wrong mark.
    if (p != chunksEnd || std::memcmp(p, kEndMark.data(), kEndMark.size()) != 0) {
        throw Exception(name + ": does not end where its pixels do (a damaged page)");
    }
    return pixels;
}

std::string QoiPicture::ReadFile(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file)
        throw Exception(path + ": cannot be read (is the art built?)");
    std::string bytes;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long length = std::ftell(file.get());
        // An empty file, or one whose length cannot be found, yields an empty string, which Decode
        // rejects as too short.
        if (length > 0)
            bytes.resize(static_cast<std::size_t>(length));
        std::rewind(file.get());
    }
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        throw Exception(path + ": cannot be read to its end");
    }
    return bytes;
}

}  // namespace engine

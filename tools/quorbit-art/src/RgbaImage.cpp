/*
 * Moves straight-alpha pixels between sprites, atlas pages and picture files. A page is built by
 * Blit and then ExtrudeEdges, in that order, because the extrusion repeats pixels already lying in
 * the page. Cairo holds premultiplied colour, so WritePng multiplies by alpha and ReadPng divides
 * by it, while WriteQoi does both in memory and ReadQoi takes the decoded bytes as they are. The
 * failures checked here are thrown as std::runtime_error with the path in front.
 */
#include "RgbaImage.h"

#include <cairo.h>

#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace quorbit::art {

// Both sides are widened before multiplying, since 32768 x 32768 x 4 bytes would overflow an int.
// The zero fill makes a new picture fully transparent.
RgbaImage::RgbaImage(int width, int height)
    : _width(width),
      _height(height),
      _pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

// Overwrites whole pixels, alpha included, with no blending. The rows go through memcpy, so source
// and target must not overlap.
void RgbaImage::Blit(const RgbaImage& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= _height) continue;
        // x0 and x1 bound the source columns that land inside this picture. With a width of 100
        // and a 20 wide source, x = -5 gives 5..20 and x = 90 gives 0..10.
        const int x0 = std::max(0, -x);
        const int x1 = std::min(source.Width(), _width - x);
        // A source wholly off one side gives an empty or reversed range (x = -30 gives 30..20),
        // whose negative length would turn into a huge byte count.
        if (x1 <= x0) continue;
        std::memcpy(Pixel(x + x0, ty), source.Pixel(x0, sy), static_cast<std::size_t>(x1 - x0) * 4);
    }
}

// Fills the side columns first and then copies whole rows that include them, which is how the
// corners get the corner pixel's colour. The rectangle itself must lie inside the picture; only
// the margin around it is clipped.
void RgbaImage::ExtrudeEdges(int x, int y, int w, int h, int pixels) {
    if (w <= 0 || h <= 0) return;
    for (int p = 1; p <= pixels; ++p) {
        for (int row = y; row < y + h; ++row) {
            if (x - p >= 0) std::memcpy(Pixel(x - p, row), Pixel(x, row), 4);
            if (x + w - 1 + p < _width) std::memcpy(Pixel(x + w - 1 + p, row), Pixel(x + w - 1, row), 4);
        }
    }
    // The copied span takes in the side margins just filled, clipped to the picture: x = 2, w =
    // 10, pixels = 4 in a picture 14 wide gives 0..14.
    const int left = std::max(0, x - pixels);
    const int right = std::min(_width, x + w + pixels);
    for (int p = 1; p <= pixels; ++p) {
        if (y - p >= 0) {
            std::memcpy(Pixel(left, y - p), Pixel(left, y), static_cast<std::size_t>(right - left) * 4);
        }
        if (y + h - 1 + p < _height) {
            std::memcpy(Pixel(left, y + h - 1 + p), Pixel(left, y + h - 1),
                        static_cast<std::size_t>(right - left) * 4);
        }
    }
}

void RgbaImage::WritePng(const std::string& path) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _width, _height);
    // Cairo reports failure through a surface in an error state, not a null pointer, so it is
    // still destroyed before throwing.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error(path + ": cannot make a " + std::to_string(_width) + "x" +
                                 std::to_string(_height) + " picture");
    }
    // Cairo requires a flush before its pixel memory is touched directly and a mark_dirty
    // afterwards, so that it sees the new contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < _height; ++y) {
        // The stride counts bytes and may exceed width * 4, so each row's address is worked out
        // from it.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < _width; ++x) {
            const std::uint8_t* p = Pixel(x, y);
            const std::uint32_t a = p[3];
            // Adding 127 rounds the division to the nearest value: 200 at alpha 128 becomes 25727
            // / 255 = 100.
            const std::uint32_t r = (p[0] * a + 127) / 255;
            const std::uint32_t g = (p[1] * a + 127) / 255;
            const std::uint32_t b = (p[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(path + ": " + cairo_status_to_string(status));
    }
}

// Dividing alpha back out cannot restore what 8-bit premultiplying lost: 200 at alpha 3 is stored
// as 2 and comes back as 170.
RgbaImage RgbaImage::ReadPng(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const std::string reason = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        throw std::runtime_error(path + ": " + reason);
    }
    cairo_surface_t* argb = surface;
    // Cairo may load a PNG in another format, for example when it has no alpha. Painting it onto
    // an ARGB32 surface leaves one pixel layout for the loop below, and argb is then the only
    // surface left to destroy.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                          cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_flush(argb);
    RgbaImage image(cairo_image_surface_get_width(argb), cairo_image_surface_get_height(argb));
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < image.Height(); ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t v = row[x];
            const std::uint32_t a = v >> 24;
            std::uint8_t* p = image.Pixel(x, y);
            p[3] = static_cast<std::uint8_t>(a);
            // With alpha 0 there is no colour to recover, and the divisions below would divide by
            // zero.
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // Adding a / 2 rounds to nearest: 100 at alpha 128 gives 199. The cap covers a stored
            // colour above its alpha, where 130 at alpha 128 would give 259.
            p[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (((v >> 16) & 255) * 255 + a / 2) / a));
            p[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (((v >> 8) & 255) * 255 + a / 2) / a));
            p[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((v & 255) * 255 + a / 2) / a));
        }
    }
    cairo_surface_destroy(argb);
    return image;
}

// Repeats the rounding of WritePng followed by ReadPng on a copy of the pixels, so both formats
// read back alike and this picture stays unchanged.
void RgbaImage::WriteQoi(const std::string& path) const {
    std::vector<std::uint8_t> pixels(_pixels.size());
    for (std::size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        const std::uint32_t a = _pixels[i + 3];
        pixels[i + 3] = static_cast<std::uint8_t>(a);
        for (std::size_t c = 0; c < 3; ++c) {
            // premultiplied as the PNG writer's cairo surface held it, then back
            const std::uint32_t premultiplied = (_pixels[i + c] * a + 127) / 255;
            // No cap is needed here, as the premultiplied value never exceeds a and the result
            // therefore stays within 255.
            pixels[i + c] =
                a == 0 ? 0 : static_cast<std::uint8_t>((premultiplied * 255 + a / 2) / a);
        }
    }
    const qoi_desc desc{static_cast<unsigned int>(_width), static_cast<unsigned int>(_height), 4,
                        QOI_SRGB};
    int length = 0;
    // The encoder allocates its result with malloc, so the pointer frees it with std::free, also
    // when a throw below leaves early.
    const std::unique_ptr<void, void (*)(void*)> encoded(qoi_encode(pixels.data(), &desc, &length),
                                                         &std::free);
    if (!encoded) {
        throw std::runtime_error(path + ": cannot encode a " + std::to_string(_width) + "x" +
                                 std::to_string(_height) + " picture");
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(encoded.get()), length);
    // A failed open or write leaves the stream in a failed state, so this one check after flushing
    // covers them all.
    if (!out.flush()) throw std::runtime_error(path + ": cannot be written");
}

RgbaImage RgbaImage::ReadQoi(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qoi_desc desc{};
    // Asking for 4 channels makes the decoder return RGBA even for a three-channel file, which the
    // copy of width * height * 4 bytes below depends on.
    const std::unique_ptr<void, void (*)(void*)> decoded(
        qoi_decode(bytes.data(), static_cast<int>(bytes.size()), &desc, 4), &std::free);
    if (!decoded) throw std::runtime_error(path + ": not a QOI picture");
    RgbaImage image(static_cast<int>(desc.width), static_cast<int>(desc.height));
    std::memcpy(image._pixels.data(), decoded.get(), image._pixels.size());
    return image;
}

// The ending is matched exactly, so "page.QOI" is read as PNG. The length test also keeps size() -
// 4 from wrapping on short paths.
RgbaImage RgbaImage::ReadPicture(const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".qoi") == 0) return ReadQoi(path);
    return ReadPng(path);
}

}  // namespace quorbit::art

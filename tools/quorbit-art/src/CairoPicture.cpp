/*
 * Loads a picture file into a cairo surface that the object owns until it is destroyed. The file
 * ending picks the path: QOI pixels are decoded and converted here, and everything else goes to
 * cairo's PNG reader. Both paths hand back a surface whose status the constructor checks, so cairo
 * failures surface in one place.
 */
#include "CairoPicture.h"

#include <stdexcept>

#include "RgbaImage.h"

namespace quorbit::art {
namespace {

// A QOI page as a premultiplied cairo surface.
cairo_surface_t* SurfaceOfQoi(const std::string& path) {
    const RgbaImage image = RgbaImage::ReadQoi(path);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height());
    // The failed surface is returned as it is; the constructor turns its status into an exception.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by cairo's stride in bytes, which may be more than four times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            const std::uint32_t a = p[3];
            // Cairo wants colours already multiplied by alpha, in one native-endian word with
            // alpha on top. Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 =
            // 100.
            row[x] = (a << 24) | (((p[0] * a + 127) / 255) << 16) | (((p[1] * a + 127) / 255) << 8) |
                     ((p[2] * a + 127) / 255);
        }
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The match is case-sensitive, so ".QOI" goes to the PNG reader.
bool IsQoi(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".qoi") == 0;
}

}  // namespace

CairoPicture::CairoPicture(const std::string& path)
    : _surface(IsQoi(path) ? SurfaceOfQoi(path) : cairo_image_surface_create_from_png(path.c_str())) {
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        const std::string reason = cairo_status_to_string(cairo_surface_status(_surface));
        // A constructor that throws gets no destructor call, so the surface is released here.
        cairo_surface_destroy(_surface);
        throw std::runtime_error(path + ": " + reason);
    }
}

CairoPicture::~CairoPicture() { cairo_surface_destroy(_surface); }

}  // namespace quorbit::art

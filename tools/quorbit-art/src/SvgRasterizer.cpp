/*
 * Turns SVG input into an RgbaImage whose colours are not multiplied by alpha. Rasterize and
 * RasterizeText differ only in where the document comes from; both pass the parsed handle to
 * Render, which owns it from then on. Render draws on a Cairo surface, converts the premultiplied
 * pixels and ends with two passes of BleedColour. Failures from librsvg become exceptions that
 * start with the path or name given.
 */
#include "SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace quorbit::art {
namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// Takes ownership of the error: the message is copied before the error that holds it is freed. A
// null error gives a general text.
std::string TakeError(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

RgbaImage Render(RsvgHandle* raw, double scale, const std::string& name) {
    // Ownership is taken before anything can throw, so the handle is released on each way out.
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(raw);
    gdouble width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width <= 0 ||
        height <= 0) {
        throw std::runtime_error(name + ": the SVG needs a width and a height (or a viewBox)");
    }
    // The small subtraction absorbs floating-point noise: 100 * 1.1 comes out slightly above 110,
    // and a plain ceil would add an empty column and give 111. A true fraction still rounds up,
    // 100.5 to 101.
    const int w = static_cast<int>(std::ceil(width * scale - 1e-6));
    const int h = static_cast<int>(std::ceil(height * scale - 1e-6));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // The viewport keeps the unrounded size, so the drawing is not stretched to fill the last,
    // partly covered pixel.
    const RsvgRectangle viewport{0, 0, width * scale, height * scale};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    if (!ok) {
        // The surface is a plain pointer, so it has to be destroyed by hand before the throw.
        cairo_surface_destroy(surface);
        throw std::runtime_error(name + ": " + TakeError(error));
    }
    // Cairo requires a flush before the pixel memory is read directly, as drawing may still be
    // pending.
    cairo_surface_flush(surface);
    RgbaImage image(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes, so it is applied to the byte pointer before the cast to 32-bit
        // pixels.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = row[x];
            const std::uint32_t a = v >> 24;
            // Skipping these pixels also avoids a division by zero below.
            if (a == 0) continue;
            std::uint8_t* p = image.Pixel(x, y);
            // Undoes the multiplication by alpha, with a / 2 added to round to nearest. A stored
            // red of 64 at alpha 128 gives (16320 + 64) / 128 = 128. The min keeps a channel
            // larger than its alpha from wrapping in the byte.
            p[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (((v >> 16) & 255) * 255 + a / 2) / a));
            p[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (((v >> 8) & 255) * 255 + a / 2) / a));
            p[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((v & 255) * 255 + a / 2) / a));
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    SvgRasterizer::BleedColour(image, 2);
    return image;
}

}  // namespace

RgbaImage SvgRasterizer::Rasterize(const std::string& path, double scale) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) throw std::runtime_error(path + ": " + TakeError(error));
    return Render(handle, scale, path);
}

RgbaImage SvgRasterizer::RasterizeText(const std::string& svgText, double scale,
                                       const std::string& name) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &error);
    if (!handle) throw std::runtime_error(name + ": " + TakeError(error));
    return Render(handle, scale, name);
}

// Each pass widens the coloured area by one pixel, diagonals included. Alpha is never written, so
// the filled pixels stay invisible; any alpha above 0 counts as a source of colour.
void SvgRasterizer::BleedColour(RgbaImage& image, int passes) {
    const int w = image.Width(), h = image.Height();
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) filled[static_cast<std::size_t>(y * w + x)] = image.Pixel(x, y)[3] > 0;
    }
    for (int pass = 0; pass < passes; ++pass) {
        // Newly coloured pixels are marked in next, not in filled, so they do not act as sources
        // within the same pass. Otherwise colour would run across the image in scan order.
        std::vector<std::uint8_t> next = filled;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (filled[static_cast<std::size_t>(y * w + x)]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        if (!filled[static_cast<std::size_t>(ny * w + nx)]) continue;
                        const std::uint8_t* q = image.Pixel(nx, ny);
                        r += q[0], g += q[1], b += q[2], ++n;
                    }
                }
                // No coloured neighbour yet; a later pass may reach this pixel.
                if (n == 0) continue;
                std::uint8_t* p = image.Pixel(x, y);
                // The plain average of the neighbours found, rounded down: reds of 200 and 101
                // give 150.
                p[0] = static_cast<std::uint8_t>(r / n);
                p[1] = static_cast<std::uint8_t>(g / n);
                p[2] = static_cast<std::uint8_t>(b / n);
                next[static_cast<std::size_t>(y * w + x)] = 1;
            }
        }
        filled.swap(next);
    }
}

}  // namespace quorbit::art

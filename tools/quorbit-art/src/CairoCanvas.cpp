/*
 * Draws labels, checkerboards and parts of atlas pages on an in-memory cairo image and saves it as
 * PNG. The drawing methods share one cairo context; each saves its state and restores it, so
 * clips, scales and colours do not leak into the next call. Both region methods clip to the
 * target, scale page pixels to it and shift the page so that the wanted part lands there. Later
 * drawing covers earlier drawing, so backgrounds go first.
 */
#include "CairoCanvas.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <stdexcept>

namespace quorbit::art {

CairoCanvas::CairoCanvas(int width, int height)
    : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _cr(cairo_create(_surface)) {
    // Cairo reports failure through a surface in an error state, not through a null pointer, so
    // the status has to be asked for.
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " review sheet");
    }
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

void CairoCanvas::Text(double x, double y, double size, const std::string& text, std::array<double, 4> rgba) {
    cairo_save(_cr);
    cairo_select_font_face(_cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(_cr, size);
    cairo_set_source_rgba(_cr, rgba[0], rgba[1], rgba[2], rgba[3]);
    // The point is the left end of the text's baseline, so the letters rise above y.
    cairo_move_to(_cr, x, y);
    cairo_show_text(_cr, text.c_str());
    cairo_restore(_cr);
}

void CairoCanvas::Checker(double x, double y, double w, double h, double square) {
    cairo_save(_cr);
    cairo_rectangle(_cr, x, y, w, h);
    // The clip trims squares that stick out: a width of 20 with squares of 8 draws three columns
    // and cuts the last to 4.
    cairo_clip(_cr);
    for (int j = 0; j * square < h; ++j) {
        for (int i = 0; i * square < w; ++i) {
            const double v = (i + j) % 2 ? 0.36 : 0.44;
            cairo_set_source_rgb(_cr, v, v, v + 0.02);
            cairo_rectangle(_cr, x + i * square, y + j * square, square, square);
            cairo_fill(_cr);
        }
    }
    cairo_restore(_cr);
}

void CairoCanvas::DrawRegion(const CairoPicture& page, int sx, int sy, int sw, int sh, double dx, double dy,
                             double dw, double dh) {
    if (sw <= 0 || sh <= 0) return;
    cairo_save(_cr);
    cairo_rectangle(_cr, dx, dy, dw, dh);
    // Painting fills the whole clip, so without it the neighbouring sprites on the page would show
    // too.
    cairo_clip(_cr);
    cairo_translate(_cr, dx, dy);
    cairo_scale(_cr, dw / sw, dh / sh);
    // The offset is in page pixels because the scale is already set; page pixel (sx, sy) lands on
    // (dx, dy).
    cairo_set_source_surface(_cr, page.Surface(), -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(_cr), CAIRO_FILTER_GOOD);
    cairo_paint(_cr);
    cairo_restore(_cr);
}

void CairoCanvas::DrawRegionWithMatrix(const CairoPicture& page, int sx, int sy, int sw, int sh,
                                       const cairo_matrix_t& matrix, double w, double h,
                                       std::array<double, 4> rgba) {
    if (sw <= 0 || sh <= 0 || rgba[3] <= 0) return;
    // A part scaled to nothing is not drawn (cairo refuses a matrix it cannot invert).
    if (std::abs(matrix.xx * matrix.yy - matrix.xy * matrix.yx) < 1e-9) return;
    cairo_save(_cr);
    cairo_transform(_cr, &matrix);
    // Centres the box on the matrix origin, so that rotation and scaling turn about its middle: a
    // width of 40 runs from -20 to 20.
    cairo_translate(_cr, -w / 2, -h / 2);
    cairo_rectangle(_cr, 0, 0, w, h);
    cairo_clip(_cr);
    cairo_scale(_cr, w / sw, h / sh);
    cairo_set_source_surface(_cr, page.Surface(), -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(_cr), CAIRO_FILTER_GOOD);
    // White leaves the colours as they are, so the extra group is needed only for a real tint.
    if (rgba[0] == 1 && rgba[1] == 1 && rgba[2] == 1) {
        cairo_paint_with_alpha(_cr, rgba[3]);
    } else {
        // Tint by multiplying: draw the part, then multiply its colour in, keeping its alpha.
        cairo_push_group(_cr);
        cairo_paint(_cr);
        cairo_set_operator(_cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(_cr, rgba[0], rgba[1], rgba[2]);
        // The page serves as mask, so the tint falls only where the part has pixels.
        cairo_mask_surface(_cr, page.Surface(), -sx, -sy);
        cairo_pop_group_to_source(_cr);
        // The alpha is applied once, to the finished tinted picture.
        cairo_paint_with_alpha(_cr, rgba[3]);
    }
    cairo_restore(_cr);
}

void CairoCanvas::WritePng(const std::string& path) {
    cairo_surface_flush(_surface);
    const cairo_status_t status = cairo_surface_write_to_png(_surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(path + ": " + cairo_status_to_string(status));
}

}  // namespace quorbit::art

namespace quorbit::art {

void CairoCanvas::ReleaseFontCaches() {
    // Cairo's cached fonts hold fontconfig objects, so cairo lets go of them before fontconfig
    // shuts down.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace quorbit::art

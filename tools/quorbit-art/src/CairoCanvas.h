// A cairo drawing surface with the few operations the review sheets need: text,
// checkerboards and parts of atlas pages placed by rectangle or by matrix.
#pragma once

#include <cairo.h>

#include <array>
#include <string>

#include "CairoPicture.h"

namespace quorbit::art {

class CairoCanvas {
public:
    CairoCanvas(int width, int height);
    ~CairoCanvas();
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    cairo_t* Context() const { return _cr; }

    void Text(double x, double y, double size, const std::string& text, std::array<double, 4> rgba);
    void Checker(double x, double y, double w, double h, double square);
    // Draws the page rectangle (sx, sy, sw, sh) into the canvas rectangle (dx, dy, dw, dh).
    void DrawRegion(const CairoPicture& page, int sx, int sy, int sw, int sh, double dx, double dy, double dw,
                    double dh);
    // Draws the page rectangle with its centre at the origin of `matrix`, `w` x `h` canvas
    // units before the matrix, tinted by rgba.
    void DrawRegionWithMatrix(const CairoPicture& page, int sx, int sy, int sw, int sh, const cairo_matrix_t& matrix,
                              double w, double h, std::array<double, 4> rgba);
    void WritePng(const std::string& path);

    // Frees cairo's and fontconfig's caches of the label font. Only for the end of a
    // process (leak checkers count them otherwise); no canvas may be alive.
    static void ReleaseFontCaches();

private:
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

}  // namespace quorbit::art

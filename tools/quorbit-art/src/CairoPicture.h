// An atlas page (QOI, or a PNG) loaded as a cairo surface, for drawing parts of atlas pages.
#pragma once

#include <cairo.h>

#include <string>

namespace quorbit::art {

class CairoPicture {
public:
    explicit CairoPicture(const std::string& path);
    ~CairoPicture();
    CairoPicture(const CairoPicture&) = delete;
    CairoPicture& operator=(const CairoPicture&) = delete;

    cairo_surface_t* Surface() const { return _surface; }

private:
    cairo_surface_t* _surface;
};

}  // namespace quorbit::art

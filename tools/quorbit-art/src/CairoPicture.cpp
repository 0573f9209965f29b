#include "CairoPicture.h"

#include <stdexcept>

namespace quorbit::art {

CairoPicture::CairoPicture(const std::string& path) : _surface(cairo_image_surface_create_from_png(path.c_str())) {
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        const std::string reason = cairo_status_to_string(cairo_surface_status(_surface));
        cairo_surface_destroy(_surface);
        throw std::runtime_error(path + ": " + reason);
    }
}

CairoPicture::~CairoPicture() { cairo_surface_destroy(_surface); }

}  // namespace quorbit::art

/*
 * Decides which canvases sort on their own, and computes a mask's padded clip rectangle.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"

namespace engine {

bool Canvas::IsSortingRoot() const {
    return GetObject().Parent() == nullptr || _overrideSorting;
}

Rect RectMask::WorldClipRect() const {
    Rect r = Transform().WorldRect();
    r.x += _padding[0];
    r.y += _padding[1];
    r.width -= _padding[0] + _padding[2];
    r.height -= _padding[1] + _padding[3];
    // Padding of 60 on both sides of a 100-wide rectangle gives 0, not -20.
    if (r.width < 0) r.width = 0;
    if (r.height < 0) r.height = 0;
    return r;
}

}  // namespace engine

/*
 * Tests a world point in the graphic's local space, so rotation and scale are allowed for; edges
 * count as hits.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"

namespace engine {

bool Graphic::HitTest(Vec2 worldPoint) const {
    const RectTransform& t = Transform();
    const Vec2 local = t.WorldToLocal(worldPoint);
    const Rect r = t.GetRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

}  // namespace engine

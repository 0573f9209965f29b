// Small helpers on UI rectangles and transforms.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"

namespace quorbit {

class RectUtil {
public:
    static void SetWidth(engine::RectTransform& rect, float width);
    static void SetHeight(engine::RectTransform& rect, float height);
    static void SetLocalX(engine::RectTransform& rect, float x);
    static void SetLocalY(engine::RectTransform& rect, float y);
    static void SetWorldX(engine::RectTransform& rect, float x);
    static void SetWorldY(engine::RectTransform& rect, float y);
    // Local position of the rectangle's centre (the pivot need not be the centre).
    static engine::Vec2 GetLocalCenterPos(const engine::RectTransform& rect);
    static engine::Vec2 GetLocalMinPos(const engine::RectTransform& rect);
    static engine::Vec2 GetLocalMaxPos(const engine::RectTransform& rect);
};

}  // namespace quorbit

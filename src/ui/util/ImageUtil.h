// Helpers on UI images: alpha, native size and fitting a sprite into a size.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace quorbit {

class ImageUtil {
public:
    static void SetAlpha(engine::Graphic& graphic, float alpha);
    static void SetSpriteWithNativeSize(engine::Image& image, std::shared_ptr<const engine::Sprite> sprite);
    // Native size, then, unless onlyIfExceeded is set and it already fits, the longer
    // axis in proportion is fitted to the target (the other keeps its native length,
    // and aspect preservation keeps the sprite inside).
    static void FitToSpecifiedSize(engine::Image& image, engine::Vec2 target, bool onlyIfExceeded);
    static void FitToSpecifiedRect(engine::Image& image, const engine::RectTransform& target,
                                   bool onlyIfExceeded);
    static void FitToSpecifiedSizeIfExceeded(engine::Image& image, engine::Vec2 target);
};

}  // namespace quorbit

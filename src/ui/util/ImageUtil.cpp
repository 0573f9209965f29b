#include "ui/util/ImageUtil.h"

#include "engine/core/Object.h"

namespace quorbit {

void ImageUtil::SetAlpha(engine::Graphic& graphic, float alpha) {
    engine::Color c = graphic.GetColor();
    c.a = alpha;
    graphic.SetColor(c);
}

void ImageUtil::SetSpriteWithNativeSize(engine::Image& image,
                                        std::shared_ptr<const engine::Sprite> sprite) {
    image.SetSprite(std::move(sprite));
    image.SetNativeSize();
}

void ImageUtil::FitToSpecifiedSize(engine::Image& image, engine::Vec2 target, bool onlyIfExceeded) {
    image.FitToSize(target, onlyIfExceeded);
}

void ImageUtil::FitToSpecifiedRect(engine::Image& image, const engine::RectTransform& target,
                                   bool onlyIfExceeded) {
    const engine::Rect r = target.GetRect();
    image.FitToSize({r.width, r.height}, onlyIfExceeded);
}

void ImageUtil::FitToSpecifiedSizeIfExceeded(engine::Image& image, engine::Vec2 target) {
    image.SetPreserveAspect(true);
    image.SetNativeSize();
    auto& t = image.Transform();
    const engine::Vec2 size = t.SizeDelta();
    if (size.x * target.y >= size.y * target.x) {
        t.SetSizeDelta({target.x, size.y});
    } else {
        t.SetSizeDelta({size.x, target.y});
    }
}

}  // namespace quorbit

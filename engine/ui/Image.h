// An image: a sprite drawn simple (stretched), sliced (nine-slice), filled (a part of
// it, for bars) or, without a sprite, a solid rectangle of its colour.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };
    enum class FillOrigin { Left, Right, Bottom, Top };

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }

    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value) { _preserveAspect = value; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    void SetFillMethod(FillMethod method, FillOrigin origin) {
        _fillMethod = method;
        _fillOrigin = origin;
    }
    // With alphaHitTest on, only the sprite's visible pixels take input (shaped buttons).
    // The threshold is compared with the alpha the drawing layer reports.
    void SetAlphaHitThreshold(float threshold) { _alphaHitThreshold = threshold; }
    float AlphaHitThreshold() const { return _alphaHitThreshold; }

    // Resizes the rectangle to the sprite's native size.
    void SetNativeSize();
    // Native size with the aspect kept, then, unless onlyIfExceeded is set and it already
    // fits, the longer axis in proportion is fitted to the target (the other keeps its
    // native length, and aspect preservation keeps the sprite inside).
    void FitToSize(Vec2 target, bool onlyIfExceeded);

    void Draw(DrawContext& context, float groupAlpha) override;
    bool HitTest(Vec2 worldPoint) const override;
    bool CoversOpaquely(const Rect& worldRect, float groupAlpha) const override;

    std::string TypeName() const override { return "engine::Image"; }

    // Reads a sprite pixel's alpha (0..1) for the alpha hit test; set by the drawing layer.
    using AlphaReader = float (*)(const Sprite& sprite, float u, float v);
    static void SetAlphaReader(AlphaReader reader) { _alphaReader = reader; }

private:
    void DrawSimple(DrawContext& context, Color color);
    void DrawSliced(DrawContext& context, Color color);
    void DrawFilled(DrawContext& context, Color color);

    std::shared_ptr<const Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    float _fillAmount = 1;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = FillOrigin::Left;
    float _alphaHitThreshold = 0;
    static inline AlphaReader _alphaReader = nullptr;
};

}  // namespace engine

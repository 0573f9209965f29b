// A graphic that shows a whole texture (or a part of it given in normalized texture
// coordinates) stretched over its rectangle. The part wraps around the texture's edges,
// so moving its offset scrolls a seamless texture endlessly; a render texture is shown
// with it too.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }
    // x, y: offset from the texture's top-left corner; width, height: the part shown, each
    // at most 1. The offset wraps into [0, 1).
    Rect UvRect() const { return _uvRect; }
    void SetUvRect(const Rect& uv);

    void Draw(DrawContext& context, float groupAlpha) override;

    std::string TypeName() const override { return "engine::RawImage"; }

private:
    std::shared_ptr<Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace engine

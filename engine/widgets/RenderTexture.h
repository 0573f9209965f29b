// A texture that can be drawn into, for pictures composed off screen (a skeleton seen
// alone for the gacha highlight). Drawing happens in the texture's own space: pixels with
// the origin at the bottom-left and y up. The drawing layer installs the factory; at
// least 1 x 1 pixels are always made.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/Draw.h"

namespace engine {

class RenderTexture {
public:
    using Factory = std::function<std::shared_ptr<RenderTexture>(int width, int height)>;

    virtual ~RenderTexture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The texture to show the picture with (a RawImage).
    virtual std::shared_ptr<Texture> GetTexture() const = 0;
    // Clears the texture to a colour and draws into it.
    virtual void Render(const std::function<void(DrawContext&)>& draw, Color clear) = 0;

    static void InstallFactory(Factory factory) { FactorySlot() = std::move(factory); }
    static bool HasFactory() { return static_cast<bool>(FactorySlot()); }
    // A new texture of at least 1 x 1 pixels; without a drawing layer, throws
    // PlatformNotSupportedException.
    static std::shared_ptr<RenderTexture> Create(int width, int height);

private:
    static Factory& FactorySlot();
};

}  // namespace engine

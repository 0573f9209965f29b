#include "engine/widgets/RenderTexture.h"

#include <algorithm>

#include "engine/core/Exception.h"

namespace engine {

RenderTexture::Factory& RenderTexture::FactorySlot() {
    static Factory factory;
    return factory;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height) {
    if (!HasFactory()) {
        throw PlatformNotSupportedException("No drawing layer can make render textures");
    }
    // A texture of no pixels cannot be drawn into or shown; the smallest is 1 x 1.
    auto texture = FactorySlot()(std::max(width, 1), std::max(height, 1));
    if (!texture)
        throw InvalidOperationException("The render texture could not be made");
    return texture;
}

}  // namespace engine

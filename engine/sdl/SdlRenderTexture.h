// A render texture on the SDL renderer: a target texture drawn through a draw context of
// its own size, with the renderer's target and clip put back afterwards.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/sdl/SdlTexture.h"
#include "engine/widgets/RenderTexture.h"

namespace engine {

class SdlDrawContext;

class SdlRenderTexture final : public RenderTexture {
public:
    // Null when the renderer cannot make target textures.
    static std::shared_ptr<SdlRenderTexture> Create(SDL_Renderer* renderer, int width, int height);
    // Makes RenderTexture::Create use this renderer.
    static void Install(SDL_Renderer* renderer);

    SdlRenderTexture(SDL_Renderer* renderer, std::shared_ptr<SdlTexture> texture);
    ~SdlRenderTexture() override;

    int Width() const override { return _texture->Width(); }
    int Height() const override { return _texture->Height(); }
    std::shared_ptr<Texture> GetTexture() const override { return _texture; }
    void Render(const std::function<void(DrawContext&)>& draw, Color clear) override;

    // On the software renderer, turned pictures drawn into it (a skeleton's parts) are
    // blended by the draw context as the frame's are, with the pixels SDL would give
    // (SdlDrawContext::SetBlendRotatedQuads); QUORBIT_SDL_TRIANGLES=1 leaves them to SDL.
    void SetBlendRotatedQuads(bool enabled) { _blendQuads = enabled; }
    bool BlendsRotatedQuads() const { return _blendQuads; }
    // Quads the last Render blended so (tests).
    int LastQuadsBlended() const { return _lastQuadsBlended; }

private:
    SDL_Renderer* _renderer;
    std::shared_ptr<SdlTexture> _texture;
    bool _blendQuads = false;
    int _lastQuadsBlended = 0;
    // Kept from one Render to the next (a showcase is drawn into every frame): its buffers
    // keep their room instead of being made again each time.
    std::unique_ptr<SdlDrawContext> _context;
};

}  // namespace engine

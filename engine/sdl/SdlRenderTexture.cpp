/*
 * Offscreen drawing borrows the one SDL renderer: its target is switched to a texture, cleared,
 * drawn on and switched back. Render saves the target, clip and blend mode before the switch, and
 * both its normal and its throwing path go through the same restore step. One draw context serves
 * successive renders until a draw throws.
 */
#include "engine/sdl/SdlRenderTexture.h"

#include "engine/sdl/SdlDrawContext.h"

#include <cstdlib>

namespace engine {

std::shared_ptr<SdlRenderTexture> SdlRenderTexture::Create(SDL_Renderer* renderer, int width,
                                                           int height) {
    if (!renderer)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlRenderTexture>(renderer,
                                              std::make_shared<SdlTexture>(texture, width, height));
}

void SdlRenderTexture::Install(SDL_Renderer* renderer) {
    if (!renderer) {
        RenderTexture::InstallFactory(nullptr);
        return;
    }
    // The factory keeps the bare renderer pointer, so it must be replaced or removed with
    // Install(nullptr) before that renderer is destroyed.
    RenderTexture::InstallFactory(
        [renderer](int width, int height) -> std::shared_ptr<RenderTexture> {
            return Create(renderer, width, height);
        });
}

SdlRenderTexture::SdlRenderTexture(SDL_Renderer* renderer, std::shared_ptr<SdlTexture> texture)
    : _renderer(renderer), _texture(std::move(texture)) {
    SDL_RendererInfo info{};
    const char* sdlTriangles = std::getenv("QUORBIT_SDL_TRIANGLES");
    // A failed query gives false. Only the variable's first character counts: "1" and "10" both
    // turn blending off, while unset or empty leaves it on.
    _blendQuads = SDL_GetRendererInfo(_renderer, &info) == 0 &&
                  (info.flags & SDL_RENDERER_SOFTWARE) && !(sdlTriangles && *sdlTriangles == '1');
}

// Defined here because unique_ptr needs the complete SdlDrawContext, which the header only
// declares.
SdlRenderTexture::~SdlRenderTexture() = default;

void SdlRenderTexture::Render(const std::function<void(DrawContext&)>& draw, Color clear) {
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    const bool clipped = SDL_RenderIsClipEnabled(_renderer) == SDL_TRUE;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(_renderer, &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(_renderer, &blend);

    SDL_SetRenderTarget(_renderer, _texture->Get());
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, clear.R8(), clear.G8(), clear.B8(), clear.A8());
    SDL_RenderClear(_renderer);
    if (!_context)
        _context =
            std::make_unique<SdlDrawContext>(_renderer, static_cast<float>(_texture->Height()));
    _context->SetBlendRotatedQuads(_blendQuads);
    // The context's count runs on across renders, so the difference is taken: 40 before and 52
    // after gives 12.
    const int quadsBefore = _context->QuadsBlended();
    // The renderer draws where it drew before, also after a draw cut short by an error
    // (else the frame after it would be drawn into this texture).
    const auto restore = [&] {
        // The target goes back first, since the clip set below applies to the current target.
        SDL_SetRenderTarget(_renderer, previous);
        _texture->NoteContentChanged();
        SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
        SDL_SetRenderDrawBlendMode(_renderer, blend);
    };
    if (draw) {
        try {
            draw(*_context);
        } catch (...) {
            // It may have left clips pushed: the next draw starts with a context afresh.
            _context.reset();
            // The count taken before the draw went with its context, so no difference can be
            // formed.
            _lastQuadsBlended = 0;
            restore();
            throw;
        }
    }
    _lastQuadsBlended = _context->QuadsBlended() - quadsBefore;
    restore();
}

}  // namespace engine

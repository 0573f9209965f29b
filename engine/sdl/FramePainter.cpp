#include "engine/sdl/FramePainter.h"

#include "engine/sdl/SdlDrawContext.h"

#include <cstdlib>

namespace engine {

void FramePainter::Clear(const SDL_Rect* area) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _background.r, _background.g, _background.b, 255);
    if (area)
        SDL_RenderFillRect(_renderer, area);
    else
        SDL_RenderClear(_renderer);
}

FramePainter::FramePainter(SDL_Renderer* renderer, SDL_Texture* frame, SdlDrawContext& draw,
                           int width, int height, SDL_Color background)
    : _renderer(renderer),
      _frame(frame),
      _draw(draw),
      _width(width),
      _height(height),
      _background(background) {
    // QUORBIT_WHOLE_ON_TEXTURE_CHANGE=1 draws the whole frame again whenever any texture
    // changed, as before each call knew its texture's state (to compare, in benchmarks).
    if (const char* whole = std::getenv("QUORBIT_WHOLE_ON_TEXTURE_CHANGE"); whole && *whole == '1')
        _perTextureDamage = false;
}

FramePainter::Outcome FramePainter::Paint(FrameRecording& now) {
    // Each call carries the state of its texture's pixels: a changed texture differs only
    // in the calls that draw it, and the damage is where they are.
    now.StampTextureGenerations();
    const std::uint64_t generation = FrameRecording::TextureGeneration();
    const bool sameTextures =
        _hasDrawn && (_perTextureDamage || generation == _lastDrawnGeneration);
    if (sameTextures && now == _lastDrawn) {
        _lastDrawnPixels = 0;
        now.Swap(_lastDrawn);
        return Outcome::Kept;
    }
    const bool inPart = sameTextures && _partial &&
                        FrameRecording::FindDamage(_lastDrawn, now, _width, _height,
                                                   _draw.StretchesClipExactly(), _damage);
    SDL_SetRenderTarget(_renderer, _frame);
    _draw.ResetInexactlyClipped();
    if (inPart) {
        _lastDrawnPixels = 0;
        for (const PixelRect& d : _damage) {
            const SDL_Rect area{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
            SDL_RenderSetClipRect(_renderer, &area);
            Clear(&area);
            now.ReplayWithin(_draw, d, _width, _height);
            _lastDrawnPixels += d.Area();
        }
    } else {
        SDL_RenderSetClipRect(_renderer, nullptr);
        Clear(nullptr);
        now.Replay(_draw);
        _lastDrawnPixels = static_cast<std::int64_t>(_width) * _height;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderTarget(_renderer, nullptr);
    now.Swap(_lastDrawn);
    // Drawing may itself have made textures (glyph pages): the frame drawn is of the
    // pictures as they are now.
    _lastDrawnGeneration = FrameRecording::TextureGeneration();
    // A stretched picture cut by a clip that could not be drawn from a copy may be a pixel
    // off at the clip's edge from how it is drawn otherwise: the next frame is drawn whole.
    _hasDrawn = !_draw.InexactlyClipped();
    // A texture of this frame that changed while it was drawn may show its old pixels in
    // some places and its new ones in others: the next frame is drawn whole.
    if (_perTextureDamage && _lastDrawnGeneration != generation &&
        !_lastDrawn.TextureGenerationsCurrent())
        _hasDrawn = false;
    return inPart ? Outcome::DrawnInPart : Outcome::DrawnWhole;
}

}  // namespace engine

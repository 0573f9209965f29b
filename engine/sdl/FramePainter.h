// Draws each frame's recorded calls into the frame texture, doing as little as it may:
// a frame equal to the last drawn one is kept, a frame that differs only in places is drawn
// again only there (the texture keeps the rest), and anything else is drawn whole. Every
// way gives the pixels a whole redraw would.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/ui/FrameRecording.h"

namespace engine {

class SdlDrawContext;

class FramePainter {
public:
    enum class Outcome { Kept, DrawnInPart, DrawnWhole };

    // `frame` is a target texture of width x height, cleared to `background` where drawn.
    FramePainter(SDL_Renderer* renderer, SDL_Texture* frame, SdlDrawContext& draw, int width,
                 int height, SDL_Color background);

    // Brings the frame texture to the pixels of `now`, which then holds the calls drawn
    // before (the painter keeps the new ones to compare the next frame with).
    Outcome Paint(FrameRecording& now);
    // The next frame is drawn whole (its pixels are not to be trusted, or are unknown).
    void Invalidate() { _hasDrawn = false; }
    // Drawing in part may be turned off (to compare, or to measure).
    void SetPartialDrawing(bool enabled) { _partial = enabled; }
    // A changed texture is drawn again only where it is drawn (on unless
    // QUORBIT_WHOLE_ON_TEXTURE_CHANGE=1); off, any changed texture draws the frame whole.
    void SetPerTextureDamage(bool enabled) { _perTextureDamage = enabled; }

    // Pixels drawn by the last Paint (0 when the frame was kept).
    std::int64_t LastDrawnPixels() const { return _lastDrawnPixels; }

private:
    void Clear(const SDL_Rect* area);

    SDL_Renderer* _renderer;
    SDL_Texture* _frame;
    SdlDrawContext& _draw;
    int _width, _height;
    SDL_Color _background;
    FrameRecording _lastDrawn;
    std::uint64_t _lastDrawnGeneration = 0;
    bool _hasDrawn = false;
    bool _partial = true;
    bool _perTextureDamage = true;
    std::vector<PixelRect> _damage;
    std::int64_t _lastDrawnPixels = 0;
};

}  // namespace engine

// Draws each frame's recorded calls into the frame texture, doing as little as it may:
// a frame equal to the last drawn one is kept, a frame that differs only in places is drawn
// again only there (the texture keeps the rest), and anything else is drawn whole. Every
// way gives the pixels a whole redraw would.
//
// A frame drawn over much of its area whose first calls stay as they were (a screen's
// backdrop, dimmed under a popup, below a list that scrolls) keeps those first calls drawn
// in a layer texture of their own, itself brought up to date as a frame is: where the
// frame is drawn, the layer is copied and only the calls after it are drawn. Two layers
// are kept, so that the screen under a popup finds its layer again when the popup goes.
//
// A frame whose first call copies an opaque picture of the frame's size over all of it (a
// popup's blurred copy of the screen) is drawn from that picture as from a layer: where the
// frame is drawn it is copied, with nothing cleared under it, and no layer is painted for it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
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
    void Invalidate();
    // Drawing in part may be turned off (to compare, or to measure).
    void SetPartialDrawing(bool enabled) { _partial = enabled; }
    // A changed texture is drawn again only where it is drawn, and one that tells where it
    // changed (a glyph page that grew) only where what is drawn of it changed (on unless
    // QUORBIT_WHOLE_ON_TEXTURE_CHANGE=1); off, any changed texture draws the frame whole.
    void SetPerTextureDamage(bool enabled) { _perTextureDamage = enabled; }
    // Layers may be turned off (on unless QUORBIT_NO_LAYERS=1), to compare or to measure.
    void SetLayers(bool enabled) { _layersEnabled = enabled; }

    // Pixels drawn by the last Paint (0 when the frame was kept).
    std::int64_t LastDrawnPixels() const { return _lastDrawnPixels; }
    // Frames drawn over a layer so far.
    int FramesOverLayers() const { return _framesOverLayers; }
    // Frames drawn from an opaque picture of their first call so far (nothing cleared).
    int FramesOnACover() const { return _framesOnACover; }
    // Frames or their parts not cleared first, a call painting them over at full opacity
    // (FrameRecording::PaintsOver: a screen's opaque background).
    int ClearsSkipped() const { return _clearsSkipped; }
    // Pixels the layer drew in the last Paint, bringing itself up to date (0 without one).
    std::int64_t LastLayerPixels() const { return _lastLayerPixels; }

    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

private:
    struct Layer;
    void Clear(const SDL_Rect* area);
    // The layer to draw `now` over (`drawnArea` pixels of it to be drawn) and the end of
    // `now`'s calls it holds, when drawing over one saves work; null otherwise.
    // Leads no longer than `shortest` bytes are not worth a layer.
    Layer* ChooseLayer(const FrameRecording& now, std::int64_t drawnArea, std::size_t& leadEnd,
                       std::size_t shortest);
    void PaintLayer(Layer& layer, const FrameRecording& now, std::size_t leadEnd);
    // Copies `area` (all when null) of a texture of the frame's size, as it is.
    void CopyWhole(SDL_Texture* texture, const SDL_Rect* area);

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
    bool _layersEnabled = true;
    std::vector<std::unique_ptr<Layer>> _layers;
    FrameRecording _lead;  // scratch: the lead handed to a layer
    std::uint64_t _layerUses = 0;
    int _framesOverLayers = 0;
    int _framesOnACover = 0;
    int _clearsSkipped = 0;
    std::int64_t _lastLayerPixels = 0;
};

}  // namespace engine

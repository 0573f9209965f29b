#include "engine/sdl/FramePainter.h"

#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

struct FramePainter::Layer {
    SDL_Texture* texture = nullptr;
    std::unique_ptr<FramePainter> painter;
    std::uint64_t lastUse = 0;

    ~Layer() {
        painter.reset();
        if (texture)
            SDL_DestroyTexture(texture);
    }
};

FramePainter::~FramePainter() = default;

void FramePainter::Invalidate() {
    _hasDrawn = false;
    for (const auto& layer : _layers)
        layer->painter->Invalidate();
}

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
    // QUORBIT_NO_LAYERS=1 draws every frame's first calls again wherever it is drawn.
    if (const char* none = std::getenv("QUORBIT_NO_LAYERS"); none && *none == '1')
        _layersEnabled = false;
}

FramePainter::Layer* FramePainter::ChooseLayer(const FrameRecording& now, std::int64_t drawnArea,
                                               std::size_t& leadEnd, std::size_t shortest) {
    // A lead may differ from its reference in places (a figure breathing on the screen below
    // a popup, a count that went on while the popup was up): the layer is brought up to
    // date there, which saves work while those places are well under the frame's area
    // drawn.
    const std::int64_t mostArea =
        std::max(static_cast<std::int64_t>(_width) * _height / 8, drawnArea / 2);
    Layer* best = nullptr;
    std::size_t bestEnd = shortest;
    for (const auto& layer : _layers) {
        if (!layer->painter->_hasDrawn)
            continue;
        const std::size_t end =
            FrameRecording::StableLead(layer->painter->_lastDrawn, now, _width, _height, mostArea);
        if (end > bestEnd) {
            best = layer.get();
            bestEnd = end;
        }
    }
    // A longer lead than any layer holds, found against the last frame, goes into the layer
    // closest to it, or else into a new one or the one used longest ago.
    if (_hasDrawn) {
        const std::size_t end =
            FrameRecording::StableLead(_lastDrawn, now, _width, _height, mostArea);
        if (end > bestEnd) {
            bestEnd = end;
            if (!best) {
                constexpr std::size_t kMostLayers = 2;
                if (_layers.size() < kMostLayers) {
                    auto layer = std::make_unique<Layer>();
                    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
                    if (SDL_QueryTexture(_frame, &format, nullptr, nullptr, nullptr) != 0)
                        return nullptr;
                    layer->texture = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET,
                                                       _width, _height);
                    if (!layer->texture)
                        return nullptr;
                    layer->painter = std::make_unique<FramePainter>(
                        _renderer, layer->texture, _draw, _width, _height, _background);
                    layer->painter->SetLayers(false);
                    layer->painter->SetPerTextureDamage(_perTextureDamage);
                    _layers.push_back(std::move(layer));
                    best = _layers.back().get();
                } else {
                    best = std::min_element(
                               _layers.begin(), _layers.end(),
                               [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; })
                               ->get();
                }
            }
        }
    }
    if (!best || bestEnd <= shortest)
        return nullptr;
    best->lastUse = ++_layerUses;
    leadEnd = bestEnd;
    return best;
}

void FramePainter::PaintLayer(Layer& layer, const FrameRecording& now, std::size_t leadEnd) {
    _lead.AssignLead(now, leadEnd);
    // The layer is drawn as the frame would be: a fill the draw context blits only into
    // an opaque frame it blits into the layer too.
    SDL_Texture* opaqueTarget = _draw.OpaqueFrameTarget();
    if (opaqueTarget == _frame)
        _draw.SetOpaqueFrameTarget(layer.texture);
    layer.painter->Paint(_lead);
    _draw.SetOpaqueFrameTarget(opaqueTarget);
}

void FramePainter::CopyWhole(SDL_Texture* texture, const SDL_Rect* area) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_renderer, texture, area, area);
    SDL_SetTextureBlendMode(texture, mode);
}

FramePainter::Outcome FramePainter::Paint(FrameRecording& now) {
    // Each call carries the state of its texture's pixels: a changed texture differs only
    // in the calls that draw it, and the damage is where they are.
    now.StampTextureGenerations();
    _draw.BeginFrame();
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
    // A first call copying an opaque picture over the whole frame gives every pixel under
    // the calls after it: the frame starts from that picture.
    std::size_t coverEnd = 0;
    const auto* cover =
        dynamic_cast<const SdlTexture*>(now.FirstCallCopyingWholeFrame(_width, _height, coverEnd));
    if (cover && !cover->IsOpaque())
        cover = nullptr;
    if (!cover)
        coverEnd = 0;
    // Drawn over much of its area, the frame may start from a layer of its first calls.
    Layer* layer = nullptr;
    std::size_t leadEnd = coverEnd;
    _lastLayerPixels = 0;
    if (_layersEnabled && _partial) {
        std::int64_t area = static_cast<std::int64_t>(_width) * _height;
        if (inPart) {
            area = 0;
            for (const PixelRect& d : _damage)
                area += d.Area();
        }
        if (area * 4 >= static_cast<std::int64_t>(_width) * _height)
            layer = ChooseLayer(now, area, leadEnd, coverEnd);
        if (layer) {
            PaintLayer(*layer, now, leadEnd);
            _lastLayerPixels = layer->painter->LastDrawnPixels();
            ++_framesOverLayers;
        }
    }
    SDL_SetRenderTarget(_renderer, _frame);
    _draw.ResetInexactlyClipped();
    SDL_Texture* base = layer ? layer->texture : cover ? cover->Get() : nullptr;
    if (!layer && cover)
        ++_framesOnACover;
    if (inPart) {
        _lastDrawnPixels = 0;
        for (const PixelRect& d : _damage) {
            const SDL_Rect area{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
            SDL_RenderSetClipRect(_renderer, &area);
            // What a call paints over at full opacity needs no clearing first.
            if (base)
                CopyWhole(base, &area);
            else if (now.PaintsOver(d))
                ++_clearsSkipped;
            else
                Clear(&area);
            now.ReplayWithin(_draw, d, _width, _height, leadEnd);
            _lastDrawnPixels += d.Area();
        }
    } else {
        SDL_RenderSetClipRect(_renderer, nullptr);
        if (base)
            CopyWhole(base, nullptr);
        else if (now.PaintsOver({0, 0, _width, _height}))
            ++_clearsSkipped;
        else
            Clear(nullptr);
        now.Replay(_draw, leadEnd);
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

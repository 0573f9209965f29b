// DrawContext over an SDL_Renderer that draws into a render target of the logical size.
// World coordinates have y up; SDL's have y down, so every point is flipped here.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/ui/Draw.h"

namespace engine {

class SdlDrawContext final : public DrawContext {
public:
    SdlDrawContext(SDL_Renderer* renderer, float logicalHeight)
        : _renderer(renderer), _height(logicalHeight) {}

    void DrawQuad(const Texture* texture, const Rect& uvPixels, const std::array<Vec2, 4>& corners,
                  Color color) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void PushClip(const Rect& worldRect) override;
    void PopClip() override;

    // The software renderer blits axis-aligned glyph quads far faster than it rasterises
    // triangles, so on it geometry made of such quads is drawn as blits.
    void SetBlitAxisAlignedQuads(bool enabled) { _blitQuads = enabled; }

    // Number of draw calls issued since the last reset (benchmarks and tests).
    int DrawCalls() const { return _drawCalls; }
    void ResetStats() { _drawCalls = 0; }

private:
    void ApplyClip();
    bool TryBlitQuads(const class SdlTexture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices);

    SDL_Renderer* _renderer;
    float _height;
    std::vector<Rect> _clips;
    std::vector<SDL_Vertex> _vertices;
    int _drawCalls = 0;
    bool _blitQuads = false;
};

}  // namespace engine

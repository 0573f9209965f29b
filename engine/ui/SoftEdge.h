// Drawing through a mask's soft edge: every quad and triangle is cut at the lines where the
// fade begins and ends, and each piece's corners take the fade of their place, so the
// content fades linearly to nothing across a band of half the soft width inside each edge
// of the rectangle. The rectangle itself still clips hard (the caller pushes it).
#pragma once

#include <vector>

#include "engine/ui/Draw.h"

namespace engine {

class SoftEdgeDrawContext final : public DrawContext {
public:
    // softness: the soft width per axis (x, y); an axis with 0 is not faded.
    SoftEdgeDrawContext(DrawContext& inner, const Rect& rect, Vec2 softness);

    void DrawQuad(const Texture* texture, const Rect& uvPixels, const std::array<Vec2, 4>& corners,
                  Color color) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void PushClip(const Rect& worldRect) override { _inner.PushClip(worldRect); }
    void PopClip() override { _inner.PopClip(); }

    // The fade at a world point: 1 inside the bands, 0 on and beyond the edges.
    float FadeAt(Vec2 p) const;

private:
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void Flush(const Texture* texture);

    DrawContext& _inner;
    Rect _rect;
    Vec2 _softness;
    // Cut lines per axis, in order.
    std::vector<float> _cuts[2];
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<std::vector<Vertex>> _pieces, _next;
};

}  // namespace engine

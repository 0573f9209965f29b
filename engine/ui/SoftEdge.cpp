/*
 * Draws quads and triangles with their alpha faded towards the edges of a rectangle, passing the
 * result on to another draw context. The constructor works out the lines where the fade changes
 * slope. AddTriangle cuts each triangle along them, scales the alpha at every corner of the pieces
 * by FadeAt and collects the visible pieces. Flush then sends the collected geometry in one call
 * and empties the buffers, so each draw call ends with Flush and no geometry carries over to
 * another texture.
 */
#include "engine/ui/SoftEdge.h"

#include <algorithm>

namespace engine {

namespace {

float Axis(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Position, colour and texture coordinates move by the same fraction, so a new corner on an edge
// leaves the picture there unchanged.
Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = {a.position.x + (b.position.x - a.position.x) * t,
                  a.position.y + (b.position.y - a.position.y) * t};
    v.color =
        Color(a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
              a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t);
    v.uv = {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t};
    return v;
}

// Splits a convex polygon at the line axis = c into the part below and the part above.
void Split(const std::vector<Vertex>& polygon, int axis, float c, std::vector<Vertex>& below,
           std::vector<Vertex>& above) {
    below.clear();
    above.clear();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % n];
        const float da = Axis(a.position, axis) - c;
        const float db = Axis(b.position, axis) - c;
        // A corner exactly on the line belongs to both parts, which is why these are two separate
        // tests and why the crossing test below is strict.
        if (da <= 0)
            below.push_back(a);
        if (da >= 0)
            above.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // The distances have opposite signs, so the divisor cannot be zero. With a at 8, b at
            // 16 and the line at 10, t is -2 / (-2 - 6) = 0.25, which lands on 10.
            const Vertex cut = Lerp(a, b, da / (da - db));
            below.push_back(cut);
            above.push_back(cut);
        }
    }
    // A polygon that merely touches the line leaves one or two corners on the far side. They
    // enclose no area and are dropped.
    if (below.size() < 3)
        below.clear();
    if (above.size() < 3)
        above.clear();
}

// The band must be above zero; FadeAt calls this only for axes with a positive softness.
float Ramp(float inside, float band) {
    return std::clamp(inside / band, 0.0f, 1.0f);
}

}  // namespace

// Keeps a reference to `inner`, which must outlive this object. Negative softness is treated as 0,
// which leaves that axis without cuts or fade.
SoftEdgeDrawContext::SoftEdgeDrawContext(DrawContext& inner, const Rect& rect, Vec2 softness)
    : _inner(inner),
      _rect(rect),
      _softness{std::max(0.0f, softness.x), std::max(0.0f, softness.y)} {
    const float mins[2] = {rect.XMin(), rect.YMin()};
    const float maxs[2] = {rect.XMax(), rect.YMax()};
    const float soft[2] = {_softness.x, _softness.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (soft[axis] <= 0)
            continue;
        const float half = soft[axis] * 0.5f;
        std::vector<float>& cuts = _cuts[axis];
        // For an extent of 0 to 100 and a softness of 20, the cuts are 0, 10, 90 and 100.
        cuts = {mins[axis], mins[axis] + half, maxs[axis] - half, maxs[axis]};
        // When the bands overlap, the inner lines come out of order: 0 to 60 with softness 100
        // gives 0, 50, 10, 60. Bands that just meet give the same line twice, and the duplicate is
        // removed.
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    }
}

// The axes multiply, so a point halfway through both a horizontal and a vertical band gets 0.5 *
// 0.5 = 0.25.
float SoftEdgeDrawContext::FadeAt(Vec2 p) const {
    float fade = 1;
    if (_softness.x > 0) {
        const float half = _softness.x * 0.5f;
        fade *= Ramp(p.x - _rect.XMin(), half) * Ramp(_rect.XMax() - p.x, half);
    }
    if (_softness.y > 0) {
        const float half = _softness.y * 0.5f;
        fade *= Ramp(p.y - _rect.YMin(), half) * Ramp(_rect.YMax() - p.y, half);
    }
    return fade;
}

// Colours are interpolated between corners, so a triangle spanning a whole band and the middle
// would miss the bends of the fade. Cutting first puts corners on those bends. The pieces are
// appended to the buffers and nothing is drawn until Flush.
void SoftEdgeDrawContext::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    _pieces.clear();
    _pieces.push_back({a, b, c});
    std::vector<Vertex> below, above;
    for (int axis = 0; axis < 2; ++axis) {
        for (const float cut : _cuts[axis]) {
            _next.clear();
            // Each cut works on all pieces left by the earlier ones, so the y cuts also divide
            // what the x cuts produced.
            for (const auto& piece : _pieces) {
                Split(piece, axis, cut, below, above);
                if (!below.empty())
                    _next.push_back(below);
                if (!above.empty())
                    _next.push_back(above);
            }
            _pieces.swap(_next);
        }
    }
    for (auto& piece : _pieces) {
        bool visible = false;
        for (Vertex& v : piece) {
            v.color.a *= FadeAt(v.position);
            visible = visible || v.color.a > 0;
        }
        // Pieces on or beyond the edges have zero alpha at every corner and would add geometry
        // that shows nothing.
        if (!visible)
            continue;
        const int base = static_cast<int>(_vertices.size());
        _vertices.insert(_vertices.end(), piece.begin(), piece.end());
        // Cutting a convex polygon leaves convex parts, so a fan from the first corner covers each
        // one. Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < static_cast<int>(piece.size()); ++i) {
            _indices.push_back(base);
            _indices.push_back(base + i);
            _indices.push_back(base + i + 1);
        }
    }
}

void SoftEdgeDrawContext::Flush(const Texture* texture) {
    if (!_indices.empty())
        _inner.DrawGeometry(texture, _vertices, _indices);
    _vertices.clear();
    _indices.clear();
}

void SoftEdgeDrawContext::DrawQuad(const Texture* texture, const Rect& uv,
                                   const std::array<Vec2, 4>& c, Color color) {
    if (color.a <= 0)
        return;
    // A quad wholly inside the unfaded middle is neither cut nor faded: it is drawn as it
    // would be without the mask, as one picture. (Cut into triangles, a large stretched
    // one such as the floor wipe's curtain went to SDL's software triangle filler, which
    // reads outside the page for triangles that big.)
    if (std::all_of(c.begin(), c.end(), [this](const Vec2& p) { return FadeAt(p) >= 1; })) {
        _inner.DrawQuad(texture, uv, c, color);
        return;
    }
    const float tw = texture ? static_cast<float>(texture->Width()) : 1;
    const float th = texture ? static_cast<float>(texture->Height()) : 1;
    // `uv` is in texture pixels, while vertices carry fractions of the texture size. Without a
    // texture the divisor is 1.
    const float u0 = uv.x / tw, u1 = uv.XMax() / tw, v0 = uv.y / th, v1 = uv.YMax() / th;
    const Vertex v[4] = {{c[0], color, {u0, v1}},
                         {c[1], color, {u0, v0}},
                         {c[2], color, {u1, v0}},
                         {c[3], color, {u1, v1}}};
    // Both triangles share the diagonal from corner 0 to corner 2, so they meet without a gap.
    AddTriangle(v[0], v[1], v[2]);
    AddTriangle(v[0], v[2], v[3]);
    Flush(texture);
}

void SoftEdgeDrawContext::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                       std::span<const int> indices) {
    // Indices are taken in threes, and one or two left over at the end are ignored. Their values
    // are not checked against `vertices`.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        AddTriangle(vertices[static_cast<std::size_t>(indices[i])],
                    vertices[static_cast<std::size_t>(indices[i + 1])],
                    vertices[static_cast<std::size_t>(indices[i + 2])]);
    }
    Flush(texture);
}

}  // namespace engine

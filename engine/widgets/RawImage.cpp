#include "engine/widgets/RawImage.h"

#include <cmath>

#include "engine/core/Object.h"

namespace engine {
namespace {

float Wrap01(float v) {
    if (!std::isfinite(v))
        return 0;
    const float w = v - std::floor(v);
    return w >= 1 ? 0 : w;
}

float Clamp01(float v) {
    if (!(v >= 0))
        return 0;
    return v > 1 ? 1 : v;
}

// One stretch of an axis: a part of the texture [from, from + length) drawn over the
// fraction [at, at + length / total) of the rectangle.
struct Segment {
    float from;
    float length;
    float at;
};

int Split(float start, float length, Segment out[2]) {
    if (length <= 0)
        return 0;
    if (start + length <= 1) {
        out[0] = {start, length, 0};
        return 1;
    }
    const float first = 1 - start;
    out[0] = {start, first, 0};
    out[1] = {0, length - first, first / length};
    return 2;
}

}  // namespace

void RawImage::SetUvRect(const Rect& uv) {
    _uvRect = {Wrap01(uv.x), Wrap01(uv.y), Clamp01(uv.width), Clamp01(uv.height)};
}

void RawImage::Draw(DrawContext& context, float groupAlpha) {
    Color color = DrawColor();
    color.a *= groupAlpha;
    if (color.a <= 0)
        return;
    const Affine2 m = Transform().WorldMatrix();
    const Rect r = Transform().GetRect();
    if (!_texture) {
        context.DrawQuad(nullptr, {},
                         {m.Apply(r.Min()), m.Apply({r.XMin(), r.YMax()}), m.Apply(r.Max()),
                          m.Apply({r.XMax(), r.YMin()})},
                         color);
        return;
    }
    const float tw = static_cast<float>(_texture->Width());
    const float th = static_cast<float>(_texture->Height());
    Segment us[2], vs[2];
    const int nu = Split(_uvRect.x, _uvRect.width, us);
    const int nv = Split(_uvRect.y, _uvRect.height, vs);
    for (int iu = 0; iu < nu; ++iu) {
        for (int iv = 0; iv < nv; ++iv) {
            const Segment& u = us[iu];
            const Segment& v = vs[iv];
            // Texture v grows downwards, the rectangle's y upwards: the top of the part
            // is drawn at the top of the rectangle.
            const float x0 = r.x + r.width * u.at;
            const float x1 = x0 + r.width * (u.length / _uvRect.width);
            const float y1 = r.YMax() - r.height * v.at;
            const float y0 = y1 - r.height * (v.length / _uvRect.height);
            const Rect uvPixels{u.from * tw, v.from * th, u.length * tw, v.length * th};
            context.DrawQuad(
                _texture.get(), uvPixels,
                {m.Apply({x0, y0}), m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0})},
                color);
        }
    }
}

}  // namespace engine

/*
 * Turns an image's rectangle, sprite and colour into draw calls. Draw folds the group alpha into
 * the colour, stops when nothing would show and picks one of three paths; an image without a
 * sprite takes the simple one, so the sliced and filled paths may use the sprite unchecked. Each
 * path lays out its rectangles in local space, where y grows upwards, beside sprite pixels, where
 * y grows downwards, and moves to world space last. Only the simple path runs a mesh effect found
 * on the same object.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/MeshEffect.h"

namespace engine {
namespace {

// The order is bottom-left, top-left, top-right, bottom-right, so that neighbours in the array
// share an edge; CoversOpaquely relies on that.
std::array<Vec2, 4> Corners(const Affine2& m, const Rect& r) {
    return {m.Apply({r.XMin(), r.YMin()}), m.Apply({r.XMin(), r.YMax()}),
            m.Apply({r.XMax(), r.YMax()}), m.Apply({r.XMax(), r.YMin()})};
}

// The local rectangle a sprite occupies with aspect preservation.
Rect FitAspect(const Rect& box, Vec2 native) {
    // A side of zero has no ratio to divide by, so the box is returned unchanged.
    if (native.x <= 0 || native.y <= 0 || box.width <= 0 || box.height <= 0)
        return box;
    const float spriteRatio = native.x / native.y;
    const float boxRatio = box.width / box.height;
    Rect r = box;
    // The relatively longer side fills the box and the other is centred: a 200x100 sprite in a
    // 100x100 box has ratio 2 against 1, so it becomes 100x50, moved up by 25.
    if (spriteRatio > boxRatio) {
        r.height = box.width / spriteRatio;
        r.y = box.y + (box.height - r.height) * 0.5f;
    } else {
        r.width = box.height * spriteRatio;
        r.x = box.x + (box.width - r.width) * 0.5f;
    }
    return r;
}

// A simple quad handed to a mesh effect as six vertices in local space, then drawn.
void DrawThroughEffect(DrawContext& context, MeshEffect& effect, const Affine2& m, const Rect& r,
                       const Sprite* sprite, Color color) {
    // Kept between calls so that their memory is reused; both are refilled on every call.
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<int> indices;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    if (texture && texture->Width() > 0 && texture->Height() > 0) {
        const float tw = static_cast<float>(texture->Width());
        const float th = static_cast<float>(texture->Height());
        u0 = sprite->rect.x / tw;
        u1 = sprite->rect.XMax() / tw;
        v0 = sprite->rect.y / th;
        v1 = sprite->rect.YMax() / th;
    }
    // The bottom corners take v1, the larger v, because texture rows run downwards while local y
    // runs upwards.
    vertices.assign({{{r.XMin(), r.YMin()}, color, {u0, v1}},
                     {{r.XMin(), r.YMax()}, color, {u0, v0}},
                     {{r.XMax(), r.YMax()}, color, {u1, v0}},
                     {{r.XMax(), r.YMax()}, color, {u1, v0}},
                     {{r.XMax(), r.YMin()}, color, {u1, v1}},
                     {{r.XMin(), r.YMin()}, color, {u0, v1}}});
    effect.ModifyMesh(vertices);
    indices.clear();
    // The indices are built after the effect because it may change the number of vertices. Each
    // three in a row form a triangle, and one or two left over are not drawn.
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k)
            indices.push_back(static_cast<int>(i + k));
    }
    // The matrix is applied only now, so the effect sees local positions whatever the object's
    // rotation or scale.
    for (Vertex& v : vertices)
        v.position = m.Apply(v.position);
    context.DrawGeometry(texture, vertices, indices);
}

}  // namespace

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!_sprite)
        return;
    Transform().SetSizeDelta(_sprite->NativeSize());
    // Native size means a fixed size: collapse stretched anchors to their centre.
    const Vec2 min = Transform().AnchorMin();
    const Vec2 max = Transform().AnchorMax();
    if (min != max) {
        // Stretched anchors would add the parent's span to the size delta. Anchors of 0 and 1 both
        // become 0.5, while anchors that already coincide stay where they are.
        const Vec2 mid = (min + max) * 0.5f;
        Transform().SetAnchors(mid, mid);
    }
}

void Image::FitToSize(Vec2 target, bool onlyIfExceeded) {
    SetPreserveAspect(true);
    SetNativeSize();
    RectTransform& t = Transform();
    // The x scale stands for both axes and must not be zero, since the target is divided by it to
    // give a size before scaling.
    const float s = t.LocalScale().x;
    const Vec2 size = t.SizeDelta();
    const float w = size.x, h = size.y;
    if (onlyIfExceeded && s * w <= target.x && s * h <= target.y)
        return;
    // Cross-multiplied comparison of w / h with the target's ratio. A 400x100 sprite at scale 0.5
    // with a 100x100 target gets the size 200x100; aspect preservation then draws it 200x50, which
    // is 100x25 once scaled.
    if (w * target.y >= h * target.x) {
        t.SetSizeDelta({target.x / s, h});
    } else {
        t.SetSizeDelta({w, target.y / s});
    }
}

void Image::Draw(DrawContext& context, float groupAlpha) {
    Color color = DrawColor();
    color.a *= groupAlpha;
    if (color.a <= 0)
        return;
    if (!_sprite || _type == Type::Simple) {
        DrawSimple(context, color);
    } else if (_type == Type::Sliced) {
        DrawSliced(context, color);
    } else {
        DrawFilled(context, color);
    }
}

bool Image::CoversOpaquely(const Rect& worldRect, float groupAlpha) const {
    // Only the plain case: a whole rectangle, unrotated, untouched by a mesh effect, of a
    // solid colour or an opaque sprite, at full opacity.
    if (_type != Type::Simple || _preserveAspect || (_sprite && !_sprite->opaque))
        return false;
    if (DrawColor().a * groupAlpha < 1)
        return false;
    // An effect may move vertices or change their alpha, so the rectangle no longer tells what is
    // painted.
    if (auto* effect = GetObject().GetComponent<MeshEffect>(); effect && effect->Enabled())
        return false;
    const auto corners = Corners(Transform().WorldMatrix(), Transform().GetRect());
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = corners[static_cast<std::size_t>(i)];
        const Vec2 b = corners[static_cast<std::size_t>((i + 1) % 4)];
        // Each edge must run exactly along an axis. Quarter turns and mirrored scales pass, which
        // is why the extremes are searched for below instead of being read from fixed corners.
        if (a.x != b.x && a.y != b.y)
            return false;  // a turned rectangle
    }
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (const Vec2& c : corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    return xMin <= worldRect.XMin() && xMax >= worldRect.XMax() && yMin <= worldRect.YMin() &&
           yMax >= worldRect.YMax();
}

void Image::DrawSimple(DrawContext& context, Color color) {
    const Affine2 m = Transform().WorldMatrix();
    Rect r = Transform().GetRect();
    if (auto* effect = GetObject().GetComponent<MeshEffect>(); effect && effect->Enabled()) {
        if (_sprite && _preserveAspect)
            r = FitAspect(r, _sprite->NativeSize());
        DrawThroughEffect(context, *effect, m, r, _sprite.get(), color);
        return;
    }
    if (!_sprite) {
        context.DrawQuad(nullptr, {}, Corners(m, r), color);
        return;
    }
    if (_preserveAspect)
        r = FitAspect(r, _sprite->NativeSize());
    context.DrawQuad(_sprite->texture.get(), _sprite->rect, Corners(m, r), color);
}

// With borders, aspect preservation is ignored and the nine cells fill the whole rectangle;
// without them the simple path does the drawing.
void Image::DrawSliced(DrawContext& context, Color color) {
    if (!_sprite->HasBorder()) {
        DrawSimple(context, color);
        return;
    }
    const Affine2 m = Transform().WorldMatrix();
    const Rect r = Transform().GetRect();
    const float ppu = _sprite->pixelsPerUnit;
    // Border widths in layout units, shrunk when the rectangle is smaller than both.
    float l = _sprite->border[0] / ppu, b = _sprite->border[1] / ppu;
    float rr = _sprite->border[2] / ppu, t = _sprite->border[3] / ppu;
    // Opposite borders shrink by one factor until they just meet: two of 30 in a width of 40
    // become 20 each and leave the middle column empty. The sprite pixels they show are not
    // reduced, so the corners are squeezed rather than cut.
    if (l + rr > r.width && l + rr > 0) {
        const float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.XMin(), r.XMin() + l, r.XMax() - rr, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + b, r.YMax() - t, r.YMax()};
    const Rect& s = _sprite->rect;  // pixels, y down
    const float us[4] = {s.x, s.x + _sprite->border[0], s.XMax() - _sprite->border[2], s.XMax()};
    // Texture y grows downwards: the bottom of the layout is the bottom of the sprite.
    const float vs[4] = {s.YMax(), s.YMax() - _sprite->border[1], s.y + _sprite->border[3], s.y};
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            const Rect cell{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
            // Skips columns and rows with no extent, such as those of a zero border or a middle
            // squeezed away.
            if (cell.width <= 0 || cell.height <= 0)
                continue;
            // The v edges descend as the layout rows ascend, so the cell's top edge gives the
            // smaller y. For a sprite 100 high from y 0 with a bottom border of 20, the lowest row
            // reads from 80, 20 high.
            const Rect uv{us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]};
            context.DrawQuad(_sprite->texture.get(), uv, Corners(m, cell), color);
        }
    }
}

void Image::DrawFilled(DrawContext& context, Color color) {
    if (_fillAmount <= 0)
        return;
    const Affine2 m = Transform().WorldMatrix();
    Rect r = Transform().GetRect();
    if (_preserveAspect)
        r = FitAspect(r, _sprite->NativeSize());
    // The sprite part is trimmed by the same share as the rectangle, so the picture is cut off and
    // not squashed.
    Rect uv = _sprite->rect;
    const float f = _fillAmount;
    switch (_fillOrigin) {
        case FillOrigin::Left:
            r.width *= f;
            uv.width *= f;
            break;
        case FillOrigin::Right:
            // The start moves so that the right edge stays put: at 0.25 of a width of 200, x moves
            // by 150 and 50 remains.
            r.x += r.width * (1 - f);
            r.width *= f;
            uv.x += uv.width * (1 - f);
            uv.width *= f;
            break;
        // The rectangle keeps its y, but the sprite part must move down to the picture's last
        // rows; for Top it is the other way round.
        case FillOrigin::Bottom:
            r.height *= f;
            uv.y += uv.height * (1 - f);
            uv.height *= f;
            break;
        case FillOrigin::Top:
            r.y += r.height * (1 - f);
            r.height *= f;
            uv.height *= f;
            break;
    }
    context.DrawQuad(_sprite->texture.get(), uv, Corners(m, r), color);
}

bool Image::HitTest(Vec2 worldPoint) const {
    if (!Graphic::HitTest(worldPoint))
        return false;
    // Without a threshold, a sprite or a reader there is no alpha to compare, so the rectangle's
    // hit stands.
    if (_alphaHitThreshold <= 0 || !_sprite || !_alphaReader)
        return true;
    const Vec2 local = Transform().WorldToLocal(worldPoint);
    const Rect r = Transform().GetRect();
    const float u = (local.x - r.x) / (r.width > 0 ? r.width : 1);
    // Flipped so that v is 0 at the top, as in the texture: a point a quarter of the way up gives
    // 0.75. A side without extent is divided by 1 instead of zero.
    const float v = 1.0f - (local.y - r.y) / (r.height > 0 ? r.height : 1);
    return _alphaReader(*_sprite, u, v) >= _alphaHitThreshold;
}

}  // namespace engine

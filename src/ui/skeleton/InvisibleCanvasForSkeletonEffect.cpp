/*
 * Redraws a skeleton into a texture by handing its Draw a context that converts coordinates on the
 * way. Awake makes this object's canvas group clear, Init creates the texture, and RenderNow, run
 * from each LateUpdate, wraps the texture's context in a MappedContext and draws. Until Init has
 * run, RenderNow does nothing and RenderTexture returns null.
 */
#include "ui/skeleton/InvisibleCanvasForSkeletonEffect.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace quorbit {
namespace {

// Maps world coordinates of a rectangle onto a texture's pixels.
class MappedContext final : public engine::DrawContext {
public:
    // The scale is texture pixels per world unit: an area 200 wide on a texture 400 wide gives 2.
    // An area without width or height gets scale 0 on that axis, which avoids a division by zero
    // and squeezes the drawing flat.
    MappedContext(engine::DrawContext& target, const engine::Rect& from, float width, float height)
        : _target(target),
          _from(from),
          _sx(from.width > 0 ? width / from.width : 0),
          _sy(from.height > 0 ? height / from.height : 0) {}

    void DrawQuad(const engine::Texture* texture, const engine::Rect& uvPixels,
                  const std::array<engine::Vec2, 4>& corners, engine::Color color) override {
        std::array<engine::Vec2, 4> mapped{};
        for (std::size_t i = 0; i < 4; ++i)
            mapped[i] = Map(corners[i]);
        _target.DrawQuad(texture, uvPixels, mapped, color);
    }
    void DrawGeometry(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                      std::span<const int> indices) override {
        // The caller's vertices are read-only, so they are moved in a copy. The buffer is a
        // member, so its memory is reused by later draws through the same context.
        _vertices.assign(vertices.begin(), vertices.end());
        for (engine::Vertex& v : _vertices)
            v.position = Map(v.position);
        _target.DrawGeometry(texture, _vertices, indices);
    }
    void PushClip(const engine::Rect& r) override {
        // Both corners are mapped and the size is taken from their difference, so the clip is
        // shifted and scaled just like the drawing inside it.
        const engine::Vec2 a = Map(r.Min()), b = Map(r.Max());
        _target.PushClip({a.x, a.y, b.x - a.x, b.y - a.y});
    }
    void PopClip() override { _target.PopClip(); }

private:
    // The area's minimum corner becomes pixel 0: with the area starting at x 100 and a scale of 2,
    // world x 150 lands on pixel 100.
    engine::Vec2 Map(engine::Vec2 p) const {
        return {(p.x - _from.x) * _sx, (p.y - _from.y) * _sy};
    }

    engine::DrawContext& _target;
    engine::Rect _from;
    float _sx, _sy;
    std::vector<engine::Vertex> _vertices;
};

}  // namespace

void InvisibleCanvasForSkeletonEffect::Awake() {
    // A canvas group already on the object is reused, so only its alpha and raycast settings
    // change.
    auto* group = GetObject().GetComponent<engine::CanvasGroup>();
    if (!group)
        group = GetObject().AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
}

void InvisibleCanvasForSkeletonEffect::Init(int width, int height) {
    _target.reset();  // the old texture goes first, so two never live at once
    _target = engine::RenderTexture::Create(width, height);
}

std::shared_ptr<engine::Texture> InvisibleCanvasForSkeletonEffect::RenderTexture() const {
    return _target ? _target->GetTexture() : nullptr;
}

void InvisibleCanvasForSkeletonEffect::RenderNow() {
    engine::SkeletonGraphic* skeleton = _entitySkeleton.Get();
    // When the skeleton is gone or inactive, the texture is not cleared either and keeps its last
    // picture.
    if (!_target || !skeleton || !skeleton->GetObject().ActiveInHierarchy())
        return;
    // The rectangle is read anew for each drawing, so moving or resizing this object shifts or
    // scales what the texture shows.
    const engine::Rect area = Transform().WorldRect();
    const float width = static_cast<float>(_target->Width());
    const float height = static_cast<float>(_target->Height());
    _target->Render(
        [&](engine::DrawContext& context) {
            MappedContext mapped(context, area, width, height);
            // Draw is called directly with 1, and the alpha 0 of this object's group is not passed
            // on, so the figure appears in the texture while it stays hidden on screen.
            skeleton->Draw(mapped, 1);
        },
        engine::Color::Clear());
}

}  // namespace quorbit

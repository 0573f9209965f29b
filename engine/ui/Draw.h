// What graphics draw through. The SDL layer implements DrawContext for a window or the
// in-memory software renderer; tests can implement it to record draws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// A texture owned by the drawing layer.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Which state of its pixels the texture is in: a number no other texture, and no
    // earlier state of this one, ever had (a texture made where a freed one was gets a new
    // number too). Two draws of the same texture with the same number read the same pixels.
    std::uint64_t ContentGeneration() const { return _generation; }
    // Its pixels changed (updated, or rendered into).
    void NoteContentChanged() { _generation = ++_contentChanges; }
    // Counts every change of any texture's pixels, and every texture made.
    static std::uint64_t ContentChanges() { return _contentChanges; }
    // Something changed pixels no single texture stands for: counted all the same.
    static void NoteSomeContentChanged() { ++_contentChanges; }

private:
    static inline std::uint64_t _contentChanges = 0;
    std::uint64_t _generation = ++_contentChanges;
};

struct Vertex {
    Vec2 position;  // world space
    Color color;
    Vec2 uv;  // normalized texture coordinates, (0,0) top-left
};

// A region of a texture. The rectangle is in texture pixels from the top-left corner;
// border is the nine-slice inset in pixels (left, bottom, right, top). pixelsPerUnit
// maps texture pixels to layout units (art is drawn at 2x, so 2).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    std::array<float, 4> border{0, 0, 0, 0};
    float pixelsPerUnit = 1;
    // Every pixel is fully opaque (a read-back frame): drawn over the whole screen it hides
    // everything below, which is then not drawn at all.
    bool opaque = false;

    Vec2 NativeSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    bool HasBorder() const {
        return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0;
    }
};

class DrawContext {
public:
    virtual ~DrawContext() = default;
    // A textured (or, with texture null, solid) quad; corners bottom-left, top-left,
    // top-right, bottom-right in world space; uv is the source rectangle in pixels.
    virtual void DrawQuad(const Texture* texture, const Rect& uvPixels,
                          const std::array<Vec2, 4>& corners, Color color) = 0;
    // Triangles with per-vertex colour and uv (one call per texture page).
    virtual void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                              std::span<const int> indices) = 0;
    // Clipping to world rectangles; nested clips intersect.
    virtual void PushClip(const Rect& worldRect) = 0;
    virtual void PopClip() = 0;
};

}  // namespace engine

// What graphics draw through. The SDL layer implements DrawContext for a window or the
// in-memory software renderer; tests can implement it to record draws.
#pragma once

#include <algorithm>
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

    // How opaque `uvPixels` of it is, drawn untinted or tinted at full opacity: not known to
    // be (None), opaque throughout (Whole), or opaque within the part itself, so that drawn
    // stretched its edges may show the pixels around it where a renderer's smooth filter
    // reads past them (Inside).
    enum class Opacity { None, Whole, Inside };
    virtual Opacity OpacityWithin(const Rect& /*uvPixels*/) const { return Opacity::None; }

    // Which state of its pixels the texture is in: a number no other texture, and no
    // earlier state of this one, ever had (a texture made where a freed one was gets a new
    // number too). Two draws of the same texture with the same number read the same pixels.
    std::uint64_t ContentGeneration() const { return _generation; }
    // Its pixels changed (updated, or rendered into).
    void NoteContentChanged() {
        _generation = ++_contentChanges;
        if (_areas)
            _areas->Forget(_generation);
    }
    // Its pixels changed only within `area` (texture pixels from the top-left), as a glyph
    // page's do when a glyph is added: draws that read elsewhere read what they read
    // before (GenerationWithin).
    void NoteContentChangedWithin(const Rect& area) {
        if (!_areas)
            _areas = std::make_unique<ChangedAreas>(_generation);
        _generation = ++_contentChanges;
        _areas->Add(_generation, area);
    }
    // The state of the pixels within `area`: two draws that read only there with the same
    // number read the same pixels. It is ContentGeneration for a texture whose changes are
    // not told by area, and no more than it for one whose are.
    std::uint64_t GenerationWithin(const Rect& area) const {
        return _areas ? _areas->GenerationWithin(area) : _generation;
    }
    // Whether GenerationWithin may be below ContentGeneration.
    bool KnowsChangedAreas() const { return _areas != nullptr; }
    // Counts every change of any texture's pixels, and every texture made.
    static std::uint64_t ContentChanges() { return _contentChanges; }
    // Something changed pixels no single texture stands for: counted all the same.
    static void NoteSomeContentChanged() { ++_contentChanges; }

private:
    // The last changes told by area. A change no longer kept is stood for by `floor`: every
    // pixel is taken to have changed then.
    class ChangedAreas {
    public:
        explicit ChangedAreas(std::uint64_t floor) : _floor(floor) {}
        void Forget(std::uint64_t generation) {
            _floor = generation;
            _count = 0;
        }
        void Add(std::uint64_t generation, const Rect& area) {
            if (_count == kKept) {
                _floor = std::max(_floor, _changes[_next].generation);
                --_count;
            }
            _changes[_next] = {generation, area};
            _next = (_next + 1) % kKept;
            ++_count;
        }
        std::uint64_t GenerationWithin(const Rect& area) const {
            std::uint64_t generation = _floor;
            for (std::size_t i = 0; i < _count; ++i) {
                const Change& c = _changes[(_next + kKept - 1 - i) % kKept];
                if (c.generation > generation && c.area.x < area.XMax() && area.x < c.area.XMax() &&
                    c.area.y < area.YMax() && area.y < c.area.YMax())
                    generation = c.generation;
            }
            return generation;
        }

    private:
        static constexpr std::size_t kKept = 32;
        struct Change {
            std::uint64_t generation = 0;
            Rect area;
        };
        std::array<Change, kKept> _changes{};
        std::size_t _next = 0, _count = 0;
        std::uint64_t _floor;
    };

    static inline std::uint64_t _contentChanges = 0;
    std::uint64_t _generation = ++_contentChanges;
    std::unique_ptr<ChangedAreas> _areas;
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
    // A blurred frame with the overlay it was asked for laid over it already
    // (BlurSettings::overlay).
    bool overlayBlended = false;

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

#include "engine/ui/FrameRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace engine {
namespace {

enum class Op : std::uint8_t { Quad, Geometry, PushClip, PopClip };

// Reads what Put wrote, in the same order.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : _bytes(bytes) {}
    bool AtEnd() const { return _at >= _bytes.size(); }
    std::size_t At() const { return _at; }
    void Skip(std::size_t size) { _at += size; }
    template <class T>
    T Get() {
        T value;
        std::memcpy(&value, _bytes.data() + _at, sizeof(T));
        _at += sizeof(T);
        return value;
    }
    void GetBytes(void* out, std::size_t size) {
        if (size)
            std::memcpy(out, _bytes.data() + _at, size);
        _at += size;
    }

private:
    const std::vector<std::uint8_t>& _bytes;
    std::size_t _at = 0;
};

// Every value is written field by field, so no padding byte takes part in a comparison.
struct QuadRecord {
    float uv[4];
    float corners[8];
    float color[4];
};

// Whether a quad's corners (bottom-left, top-left, top-right, bottom-right, y up) make an
// upright rectangle, which the drawing context draws as one, each edge rounded on its own.
bool Upright(const float* c) {
    return c[0] == c[2] && c[4] == c[6] && c[1] == c[7] && c[3] == c[5] && c[0] < c[6] &&
           c[1] < c[3];
}
static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) == 8 * sizeof(float),
              "a vertex is eight floats without padding");

std::uint64_t Hash(const std::uint8_t* p, std::size_t size, std::uint64_t h) {
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The pixels a world rectangle (y up) covers in a frame `height` pixels high, with a pixel
// to spare on each side for the renderer's rounding.
PixelRect PixelsAround(float xMin, float yMin, float xMax, float yMax, int height) {
    const auto h = static_cast<float>(height);
    const auto clamp = [](float v) { return std::clamp(v, -1.0e6f, 1.0e6f); };
    return {static_cast<int>(std::floor(clamp(xMin))) - 1,
            static_cast<int>(std::floor(clamp(h - yMax))) - 1,
            static_cast<int>(std::ceil(clamp(xMax))) + 1,
            static_cast<int>(std::ceil(clamp(h - yMin))) + 1};
}

// The pixels a clip lets through, as the drawing context rounds it.
PixelRect ClipPixels(const Rect& r, int height) {
    const auto h = static_cast<float>(height);
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(h - r.YMax())),
            static_cast<int>(std::ceil(r.XMax())), static_cast<int>(std::ceil(h - r.y))};
}

// Adds a rectangle to a list of rectangles that do not overlap, merging what it overlaps.
void AddDamage(std::vector<PixelRect>& damage, PixelRect r, const PixelRect& screen) {
    r = Intersect(r, screen);
    if (r.Empty())
        return;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage.size(); ++i) {
            if (damage[i].Intersects(r)) {
                r = Union(r, damage[i]);
                damage[i] = damage.back();
                damage.pop_back();
                merged = true;
                break;
            }
        }
    }
    damage.push_back(r);
    // Many small rectangles cost a pass over the calls each: past a few, one covers them.
    constexpr std::size_t kMostRectangles = 12;
    if (damage.size() > kMostRectangles) {
        PixelRect all;
        for (const PixelRect& d : damage)
            all = Union(all, d);
        damage.assign(1, all);
    }
}

}  // namespace

void FrameRecording::Index(int width, int height) const {
    if (_indexed && _indexWidth == width && _indexHeight == height)
        return;
    _calls.clear();
    const PixelRect screen{0, 0, width, height};
    std::vector<Rect>& clips = _clipScratch;
    clips.clear();
    Reader in(_bytes);
    while (!in.AtEnd()) {
        const std::size_t begin = in.At();
        const Op op = in.Get<Op>();
        Call call;
        call.begin = begin;
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        switch (op) {
            case Op::Quad: {
                const auto* texture = in.Get<const Texture*>();
                in.Get<std::uint64_t>();  // the texture's generation
                const auto q = in.Get<QuadRecord>();
                const float* c = q.corners;
                xMin = std::min({c[0], c[2], c[4], c[6]});
                xMax = std::max({c[0], c[2], c[4], c[6]});
                yMin = std::min({c[1], c[3], c[5], c[7]});
                yMax = std::max({c[1], c[3], c[5], c[7]});
                // Drawn as the drawing context does: a quad that is not an upright rectangle
                // goes as triangles, which clip exactly; a picture whose rounded edges make
                // it another size than its source rectangle is stretched, and drawn whole.
                const bool upright = Upright(c);
                const auto h = static_cast<float>(height);
                const float dstW = std::round(c[6]) - std::round(c[0]);
                const float dstH = std::round(h - c[1]) - std::round(h - c[3]);
                call.stretched = upright && texture &&
                                 (static_cast<long>(dstW) != std::lround(q.uv[2]) ||
                                  static_cast<long>(dstH) != std::lround(q.uv[3]));
                break;
            }
            case Op::Geometry: {
                in.Get<const Texture*>();
                in.Get<std::uint64_t>();  // the texture's generation
                const auto vertexCount = in.Get<std::uint64_t>();
                const auto indexCount = in.Get<std::uint64_t>();
                // Triangles clip exactly; upright quads of one colour each the software
                // renderer blits instead, which a clip part way may stretch differently.
                bool blitQuads = vertexCount % 4 == 0 && indexCount == vertexCount / 4 * 6;
                std::array<Vertex, 4> quad{};
                for (std::uint64_t v = 0; v < vertexCount; ++v) {
                    Vertex& vertex = quad[v % 4];
                    in.GetBytes(&vertex, sizeof(Vertex));
                    if (v == 0) {
                        xMin = xMax = vertex.position.x;
                        yMin = yMax = vertex.position.y;
                    }
                    xMin = std::min(xMin, vertex.position.x);
                    xMax = std::max(xMax, vertex.position.x);
                    yMin = std::min(yMin, vertex.position.y);
                    yMax = std::max(yMax, vertex.position.y);
                    if (blitQuads && v % 4 == 3) {
                        const Vertex* c = quad.data();
                        blitQuads = c[0].position.x == c[1].position.x &&
                                    c[2].position.x == c[3].position.x &&
                                    c[0].position.y == c[3].position.y &&
                                    c[1].position.y == c[2].position.y &&
                                    c[0].position.x < c[3].position.x &&
                                    c[0].position.y < c[1].position.y && c[0].color == c[1].color &&
                                    c[0].color == c[2].color && c[0].color == c[3].color;
                    }
                }
                in.Skip(indexCount * sizeof(int));
                call.blitted = blitQuads && vertexCount > 0;
                break;
            }
            case Op::PushClip: {
                const auto r = in.Get<std::array<float, 4>>();
                Rect clip{r[0], r[1], r[2], r[3]};
                if (!clips.empty())
                    clip = Rect::Intersect(clips.back(), clip);
                clips.push_back(clip);
                continue;
            }
            case Op::PopClip:
                if (!clips.empty())
                    clips.pop_back();
                continue;
        }
        call.end = in.At();
        call.clipped = !clips.empty();
        if (call.clipped)
            call.clip = clips.back();
        call.bounds = Intersect(PixelsAround(xMin, yMin, xMax, yMax, height), screen);
        if (call.clipped)
            call.bounds = Intersect(call.bounds, ClipPixels(call.clip, height));
        std::uint64_t h =
            Hash(_bytes.data() + call.begin, call.end - call.begin, 0xcbf29ce484222325ull);
        if (call.clipped) {
            const float r[4]{call.clip.x, call.clip.y, call.clip.width, call.clip.height};
            h = Hash(reinterpret_cast<const std::uint8_t*>(r), sizeof(r), h ^ 1);
        }
        call.hash = h;
        _calls.push_back(call);
    }
    _indexed = true;
    _indexWidth = width;
    _indexHeight = height;
}

bool FrameRecording::SameCall(const Call& a, const FrameRecording& other, const Call& b) const {
    return a.hash == b.hash && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip) &&
           a.end - a.begin == b.end - b.begin &&
           std::memcmp(_bytes.data() + a.begin, other._bytes.data() + b.begin, a.end - a.begin) ==
               0;
}

bool FrameRecording::FindDamage(const FrameRecording& last, const FrameRecording& now, int width,
                                int height, bool stretchesClipExactly,
                                std::vector<PixelRect>& damage) {
    damage.clear();
    last.Index(width, height);
    now.Index(width, height);
    const PixelRect screen{0, 0, width, height};
    const std::vector<Call>& a = last._calls;
    const std::vector<Call>& b = now._calls;
    // The calls of both frames are paired in order; a pixel that no unpaired call touches is
    // drawn by the same calls, in the same order, in both frames, and so comes out the same.
    constexpr std::size_t kLookAhead = 48;
    std::size_t i = 0;
    for (const Call& call : b) {
        std::size_t k = i;
        const std::size_t end = std::min(a.size(), i + kLookAhead);
        while (k < end && !now.SameCall(call, last, a[k]))
            ++k;
        if (k == end) {
            AddDamage(damage, call.bounds, screen);
            continue;
        }
        for (; i < k; ++i)
            AddDamage(damage, a[i].bounds, screen);
        i = k + 1;
    }
    for (; i < a.size(); ++i)
        AddDamage(damage, a[i].bounds, screen);
    // A call that must be drawn whole or not at all, and reaches into the damage, takes all
    // its pixels into it (which may reach others).
    for (bool grew = !damage.empty(); grew;) {
        grew = false;
        for (const Call& call : b) {
            const bool whole = call.blitted || (call.stretched && !stretchesClipExactly);
            if (!whole || call.bounds.Empty())
                continue;
            bool touches = false, inside = false;
            for (const PixelRect& d : damage) {
                touches = touches || d.Intersects(call.bounds);
                inside = inside || d.Contains(call.bounds);
            }
            if (touches && !inside) {
                AddDamage(damage, call.bounds, screen);
                grew = true;
            }
        }
    }
    std::int64_t area = 0;
    for (const PixelRect& d : damage)
        area += d.Area();
    // Past most of the frame, the clipped passes cost more than they save.
    return area * 4 < screen.Area() * 3;
}

std::size_t FrameRecording::StableLead(const FrameRecording& reference, const FrameRecording& now,
                                       int width, int height, std::int64_t mostArea) {
    reference.Index(width, height);
    now.Index(width, height);
    const std::int64_t quarter = static_cast<std::int64_t>(width) * height / 4;
    const std::vector<Call>& a = reference._calls;
    const std::vector<Call>& b = now._calls;
    // The calls are paired in order as FindDamage pairs them; the lead may end after any
    // call drawn outside every clip, once a large call came.
    constexpr std::size_t kLookAhead = 48;
    // A call that changed in its place (a figure's picture drawn anew each frame, in the
    // same rectangle) differs over its own area once, not once as the old call and again
    // as the new one: counted twice, a lead over one such call held only while the frame
    // was drawn over most of its area, and its layer was drawn whole again each time the
    // lead came and went.
    std::size_t i = 0, lead = 0;
    std::int64_t differing = 0;
    bool large = false;
    PixelRect unpaired;  // where the last call without a pair draws
    bool hasUnpaired = false;
    for (const Call& call : b) {
        std::size_t k = i;
        const std::size_t end = std::min(a.size(), i + kLookAhead);
        while (k < end && !now.SameCall(call, reference, a[k]))
            ++k;
        if (k == end) {
            differing += call.bounds.Area();
            unpaired = call.bounds;
            hasUnpaired = true;
        } else {
            for (; i < k; ++i) {
                if (!hasUnpaired || !(a[i].bounds == unpaired))
                    differing += a[i].bounds.Area();
            }
            hasUnpaired = false;
            i = k + 1;
        }
        if (differing > mostArea)
            break;
        large = large || call.bounds.Area() >= quarter;
        if (!call.clipped && large)
            lead = call.end;
    }
    return lead;
}

void FrameRecording::AssignLead(const FrameRecording& other, std::size_t bytes) {
    _coversKnown = false;
    // Room for any lead of a frame the size of the other: a longer lead later (another
    // page of a list under the layer) is copied without growing.
    if (_bytes.capacity() < other._bytes.capacity())
        _bytes.reserve(other._bytes.capacity());
    _bytes.assign(other._bytes.begin(), other._bytes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                   bytes, other._bytes.size())));
    _indexed = false;
}

std::size_t FrameRecording::CallAt(std::size_t byte) const {
    const auto it =
        std::lower_bound(_calls.begin(), _calls.end(), byte,
                         [](const Call& call, std::size_t at) { return call.begin < at; });
    return static_cast<std::size_t>(it - _calls.begin());
}

void FrameRecording::ReplayWithin(DrawContext& target, const PixelRect& area, int width, int height,
                                  std::size_t fromByte) const {
    Index(width, height);
    const auto h = static_cast<float>(height);
    target.PushClip(Rect{static_cast<float>(area.x0), h - static_cast<float>(area.y1),
                         static_cast<float>(area.x1 - area.x0),
                         static_cast<float>(area.y1 - area.y0)});
    std::size_t next = CallAt(fromByte);
    Reader in(_bytes);
    in.Skip(fromByte);
    while (!in.AtEnd()) {
        const std::size_t begin = in.At();
        const Op op = in.Get<Op>();
        if (op == Op::Quad || op == Op::Geometry) {
            const Call& call = _calls[next++];
            if (!call.bounds.Intersects(area)) {
                in.Skip(call.end - begin - sizeof(Op));
                continue;
            }
        }
        switch (op) {
            case Op::Quad: {
                const auto* texture = in.Get<const Texture*>();
                in.Get<std::uint64_t>();  // the texture's generation
                const auto q = in.Get<QuadRecord>();
                target.DrawQuad(
                    texture, Rect{q.uv[0], q.uv[1], q.uv[2], q.uv[3]},
                    {Vec2{q.corners[0], q.corners[1]}, Vec2{q.corners[2], q.corners[3]},
                     Vec2{q.corners[4], q.corners[5]}, Vec2{q.corners[6], q.corners[7]}},
                    Color{q.color[0], q.color[1], q.color[2], q.color[3]});
                break;
            }
            case Op::Geometry: {
                const auto* texture = in.Get<const Texture*>();
                in.Get<std::uint64_t>();  // the texture's generation
                _vertices.resize(in.Get<std::uint64_t>());
                _indices.resize(in.Get<std::uint64_t>());
                in.GetBytes(_vertices.data(), _vertices.size() * sizeof(Vertex));
                in.GetBytes(_indices.data(), _indices.size() * sizeof(int));
                target.DrawGeometry(texture, _vertices, _indices);
                break;
            }
            case Op::PushClip: {
                const auto r = in.Get<std::array<float, 4>>();
                target.PushClip(Rect{r[0], r[1], r[2], r[3]});
                break;
            }
            case Op::PopClip:
                target.PopClip();
                break;
        }
    }
    target.PopClip();
}

void FrameRecording::PutBytes(const void* data, std::size_t size) {
    _indexed = false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    _bytes.insert(_bytes.end(), p, p + size);
}

template <class T>
void FrameRecording::Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    PutBytes(&value, sizeof(T));
}

void FrameRecording::DrawQuad(const Texture* texture, const Rect& uvPixels,
                              const std::array<Vec2, 4>& corners, Color color) {
    Put(Op::Quad);
    Put(texture);
    Put(texture ? texture->ContentGeneration() : std::uint64_t{0});
    const QuadRecord record{{uvPixels.x, uvPixels.y, uvPixels.width, uvPixels.height},
                            {corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x,
                             corners[2].y, corners[3].x, corners[3].y},
                            {color.r, color.g, color.b, color.a}};
    Put(record);
}

void FrameRecording::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    Put(Op::Geometry);
    Put(texture);
    Put(texture ? texture->ContentGeneration() : std::uint64_t{0});
    Put(static_cast<std::uint64_t>(vertices.size()));
    Put(static_cast<std::uint64_t>(indices.size()));
    PutBytes(vertices.data(), vertices.size_bytes());
    PutBytes(indices.data(), indices.size_bytes());
}

void FrameRecording::PushClip(const Rect& worldRect) {
    Put(Op::PushClip);
    const float r[4]{worldRect.x, worldRect.y, worldRect.width, worldRect.height};
    Put(r);
}

void FrameRecording::PopClip() {
    Put(Op::PopClip);
}

namespace {

// The state of the pixels a call reads of its texture (`call` points past the texture's
// generation in the call's bytes). A texture that tells where it changed is read, quad by
// quad or triangle by triangle, where the call's source lies, with a pixel to spare on each
// side for the renderer's rounding and filtering: a glyph added to a page leaves the texts
// drawn from its other glyphs as they were.
std::uint64_t GenerationRead(const Texture* texture, Op op, const std::uint8_t* call) {
    if (!texture)
        return 0;
    if (!texture->KnowsChangedAreas())
        return texture->ContentGeneration();
    const auto around = [](float x0, float y0, float x1, float y1) {
        return Rect{std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) - std::floor(x0) + 2,
                    std::ceil(y1) - std::floor(y0) + 2};
    };
    if (op == Op::Quad) {
        QuadRecord q;
        std::memcpy(&q, call, sizeof(q));
        return texture->GenerationWithin(
            around(std::min(q.uv[0], q.uv[0] + q.uv[2]), std::min(q.uv[1], q.uv[1] + q.uv[3]),
                   std::max(q.uv[0], q.uv[0] + q.uv[2]), std::max(q.uv[1], q.uv[1] + q.uv[3])));
    }
    std::uint64_t vertexCount = 0, indexCount = 0;
    std::memcpy(&vertexCount, call, sizeof(vertexCount));
    std::memcpy(&indexCount, call + sizeof(vertexCount), sizeof(indexCount));
    const std::uint8_t* vertices = call + 2 * sizeof(std::uint64_t);
    const std::uint8_t* indices = vertices + vertexCount * sizeof(Vertex);
    const auto w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    const auto uvOf = [&](std::uint64_t v) {
        Vertex vertex;
        std::memcpy(&vertex, vertices + v * sizeof(Vertex), sizeof(Vertex));
        return Vec2{vertex.uv.x * w, vertex.uv.y * h};
    };
    // Vertices without indices are drawn as they come, whatever they read.
    if (indexCount == 0 && vertexCount > 0)
        return texture->ContentGeneration();
    std::uint64_t generation = 0;
    for (std::uint64_t t = 0; t + 3 <= indexCount; t += 3) {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (std::uint64_t k = 0; k < 3; ++k) {
            int index = 0;
            std::memcpy(&index, indices + (t + k) * sizeof(int), sizeof(int));
            // An index outside the vertices reads, for all one knows, anywhere.
            if (index < 0 || static_cast<std::uint64_t>(index) >= vertexCount)
                return texture->ContentGeneration();
            const Vec2 p = uvOf(static_cast<std::uint64_t>(index));
            x0 = k == 0 ? p.x : std::min(x0, p.x);
            y0 = k == 0 ? p.y : std::min(y0, p.y);
            x1 = k == 0 ? p.x : std::max(x1, p.x);
            y1 = k == 0 ? p.y : std::max(y1, p.y);
        }
        generation = std::max(generation, texture->GenerationWithin(around(x0, y0, x1, y1)));
    }
    return generation;
}

}  // namespace

template <class Visit>
void FrameRecording::ForEachTexture(Visit&& visit) const {
    Reader in(_bytes);
    while (!in.AtEnd()) {
        const Op op = in.Get<Op>();
        switch (op) {
            case Op::Quad:
            case Op::Geometry: {
                const auto* texture = in.Get<const Texture*>();
                if (!visit(texture, op, in.At()))
                    return;
                in.Skip(sizeof(std::uint64_t));
                if (op == Op::Quad) {
                    in.Skip(sizeof(QuadRecord));
                } else {
                    const auto vertexCount = in.Get<std::uint64_t>();
                    const auto indexCount = in.Get<std::uint64_t>();
                    in.Skip(vertexCount * sizeof(Vertex) + indexCount * sizeof(int));
                }
                break;
            }
            case Op::PushClip:
                in.Skip(4 * sizeof(float));
                break;
            case Op::PopClip:
                break;
        }
    }
}

void FrameRecording::StampTextureGenerations() {
    _indexed = false;
    ForEachTexture([this](const Texture* texture, Op op, std::size_t at) {
        const std::uint64_t generation =
            GenerationRead(texture, op, _bytes.data() + at + sizeof(std::uint64_t));
        std::memcpy(_bytes.data() + at, &generation, sizeof(generation));
        return true;
    });
}

bool FrameRecording::TextureGenerationsCurrent() const {
    bool current = true;
    ForEachTexture([this, &current](const Texture* texture, Op op, std::size_t at) {
        std::uint64_t generation = 0;
        std::memcpy(&generation, _bytes.data() + at, sizeof(generation));
        current =
            generation == GenerationRead(texture, op, _bytes.data() + at + sizeof(std::uint64_t));
        return current;
    });
    return current;
}

bool FrameRecording::PaintsOver(const PixelRect& area) const {
    if (!_coversKnown || _coversBytes != _bytes.size())
        return false;
    return std::any_of(_covers.begin(), _covers.end(),
                       [&](const Cover& cover) { return cover.rect.Contains(area); });
}

void FrameRecording::DropHiddenCalls(int width, int height) {
    _coversKnown = false;
    Index(width, height);
    const PixelRect screen{0, 0, width, height};
    const auto h = static_cast<float>(height);
    // Covers worth looking for: smaller ones hide little.
    constexpr std::int64_t kLeastCoverArea = 64 * 64;
    _covers.clear();
    for (std::size_t i = 0; i < _calls.size(); ++i) {
        const Call& call = _calls[i];
        Reader in(_bytes);
        in.Skip(call.begin);
        if (in.Get<Op>() != Op::Quad)
            continue;
        const auto* texture = in.Get<const Texture*>();
        in.Get<std::uint64_t>();  // the texture's generation
        const auto q = in.Get<QuadRecord>();
        const float* c = q.corners;
        // Upright, at full opacity (as the drawing context rounds it to a byte).
        if (!Upright(c) || Color(q.color[0], q.color[1], q.color[2], q.color[3]).A8() != 255)
            continue;
        int insetX = 0, insetY = 0;
        if (texture) {
            const Texture::Opacity opacity =
                texture->OpacityWithin(Rect{q.uv[0], q.uv[1], q.uv[2], q.uv[3]});
            if (opacity == Texture::Opacity::None || q.uv[2] <= 0 || q.uv[3] <= 0)
                continue;
            if (opacity == Texture::Opacity::Inside) {
                // A smooth filter reads past the part's edge for up to half a texel, which
                // is that many pixels stretched, and one to spare.
                insetX = static_cast<int>(std::ceil(0.5f * (c[6] - c[0]) / q.uv[2])) + 1;
                insetY = static_cast<int>(std::ceil(0.5f * (c[3] - c[1]) / q.uv[3])) + 1;
            }
        }
        // The pixels it paints, each edge rounded on its own as the drawing context does.
        PixelRect r{static_cast<int>(std::round(c[0])) + insetX,
                    static_cast<int>(std::round(h - c[3])) + insetY,
                    static_cast<int>(std::round(c[6])) - insetX,
                    static_cast<int>(std::round(h - c[1])) - insetY};
        if (call.clipped)
            r = Intersect(r, ClipPixels(call.clip, height));
        r = Intersect(r, screen);
        if (r.Area() >= kLeastCoverArea)
            _covers.push_back({i, r});
    }
    const auto known = [this] {
        _coversKnown = true;
        _coversBytes = _bytes.size();
    };
    if (_covers.empty()) {
        known();
        return;
    }
    _hidden.assign(_calls.size(), 0);
    std::size_t hidden = 0;
    for (std::size_t i = 0; i < _calls.size(); ++i) {
        for (const Cover& cover : _covers) {
            if (cover.call > i && cover.rect.Contains(_calls[i].bounds) && !_calls[i].bounds.Empty()) {
                _hidden[i] = 1;
                ++hidden;
                break;
            }
        }
    }
    if (hidden == 0) {
        known();
        return;
    }
    // The bytes and the index without them, in place.
    std::size_t write = 0, read = 0, kept = 0;
    for (std::size_t i = 0; i < _calls.size(); ++i) {
        Call call = _calls[i];
        if (_hidden[i]) {
            std::memmove(_bytes.data() + write, _bytes.data() + read, call.begin - read);
            write += call.begin - read;
            read = call.end;
            continue;
        }
        const std::size_t shift = read - write;
        call.begin -= shift;
        call.end -= shift;
        _calls[kept++] = call;
    }
    std::memmove(_bytes.data() + write, _bytes.data() + read, _bytes.size() - read);
    _bytes.resize(write + (_bytes.size() - read));
    _calls.resize(kept);
    _hiddenDropped += static_cast<std::int64_t>(hidden);
    known();
}

const Texture* FrameRecording::FirstCallCopyingWholeFrame(int width, int height,
                                                          std::size_t& end) const {
    Reader in(_bytes);
    if (in.AtEnd() || in.Get<Op>() != Op::Quad)
        return nullptr;
    const auto* texture = in.Get<const Texture*>();
    in.Get<std::uint64_t>();  // the texture's generation
    const auto q = in.Get<QuadRecord>();
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Corners bottom-left, top-left, top-right, bottom-right, y up.
    const float whole[8] = {0, 0, 0, h, w, h, w, 0};
    if (!texture || texture->Width() != width || texture->Height() != height ||
        !(q.uv[0] == 0 && q.uv[1] == 0 && q.uv[2] == w && q.uv[3] == h) ||
        !std::equal(std::begin(whole), std::end(whole), std::begin(q.corners)) ||
        !(q.color[0] == 1 && q.color[1] == 1 && q.color[2] == 1 && q.color[3] == 1))
        return nullptr;
    end = in.At();
    return texture;
}

void FrameRecording::Replay(DrawContext& target, std::size_t fromByte) const {
    Reader in(_bytes);
    in.Skip(fromByte);
    while (!in.AtEnd()) {
        switch (in.Get<Op>()) {
            case Op::Quad: {
                const auto* texture = in.Get<const Texture*>();
                in.Get<std::uint64_t>();  // the texture's generation
                const auto q = in.Get<QuadRecord>();
                target.DrawQuad(
                    texture, Rect{q.uv[0], q.uv[1], q.uv[2], q.uv[3]},
                    {Vec2{q.corners[0], q.corners[1]}, Vec2{q.corners[2], q.corners[3]},
                     Vec2{q.corners[4], q.corners[5]}, Vec2{q.corners[6], q.corners[7]}},
                    Color{q.color[0], q.color[1], q.color[2], q.color[3]});
                break;
            }
            case Op::Geometry: {
                const auto* texture = in.Get<const Texture*>();
                in.Get<std::uint64_t>();  // the texture's generation
                _vertices.resize(in.Get<std::uint64_t>());
                _indices.resize(in.Get<std::uint64_t>());
                in.GetBytes(_vertices.data(), _vertices.size() * sizeof(Vertex));
                in.GetBytes(_indices.data(), _indices.size() * sizeof(int));
                target.DrawGeometry(texture, _vertices, _indices);
                break;
            }
            case Op::PushClip: {
                const auto r = in.Get<std::array<float, 4>>();
                target.PushClip(Rect{r[0], r[1], r[2], r[3]});
                break;
            }
            case Op::PopClip:
                target.PopClip();
                break;
        }
    }
}

}  // namespace engine

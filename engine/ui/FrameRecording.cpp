#include "engine/ui/FrameRecording.h"

#include <cstring>
#include <type_traits>

namespace engine {
namespace {

enum class Op : std::uint8_t { Quad, Geometry, PushClip, PopClip };

// Reads what Put wrote, in the same order.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : _bytes(bytes) {}
    bool AtEnd() const { return _at >= _bytes.size(); }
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
static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) == 8 * sizeof(float),
              "a vertex is eight floats without padding");

}  // namespace

void FrameRecording::PutBytes(const void* data, std::size_t size) {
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

void FrameRecording::Replay(DrawContext& target) const {
    Reader in(_bytes);
    while (!in.AtEnd()) {
        switch (in.Get<Op>()) {
            case Op::Quad: {
                const auto* texture = in.Get<const Texture*>();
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

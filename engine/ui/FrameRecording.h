// A frame's draw calls kept as data: drawing the UI tree into a recording costs a copy of
// each call's numbers, and two recordings compare byte for byte. A frame whose calls,
// textures and texture contents all equal the last drawn frame's would give the same
// pixels, so the application keeps the last frame instead of drawing it again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/Draw.h"

namespace engine {

class FrameRecording final : public DrawContext {
public:
    void DrawQuad(const Texture* texture, const Rect& uvPixels, const std::array<Vec2, 4>& corners,
                  Color color) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void PushClip(const Rect& worldRect) override;
    void PopClip() override;

    void Clear() { _bytes.clear(); }
    bool Empty() const { return _bytes.empty(); }
    // Issues every recorded call, in order, to another context.
    void Replay(DrawContext& target) const;

    friend bool operator==(const FrameRecording& a, const FrameRecording& b) {
        return a._bytes == b._bytes;
    }
    void Swap(FrameRecording& other) noexcept { _bytes.swap(other._bytes); }

    // Counts every change of a texture's pixels (a texture made, updated or rendered
    // into): a frame of the same calls over changed pixels is a changed frame.
    static void NoteTextureContentChanged() { ++_textureGeneration; }
    static std::uint64_t TextureGeneration() { return _textureGeneration; }

private:
    template <class T>
    void Put(const T& value);
    void PutBytes(const void* data, std::size_t size);

    std::vector<std::uint8_t> _bytes;
    // Scratch for replaying geometry.
    mutable std::vector<Vertex> _vertices;
    mutable std::vector<int> _indices;
    static inline std::uint64_t _textureGeneration = 0;
};

}  // namespace engine

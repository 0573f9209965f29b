// A frame's draw calls kept as data: drawing the UI tree into a recording costs a copy of
// each call's numbers, and two recordings compare byte for byte. A frame whose calls,
// textures and texture contents all equal the last drawn frame's would give the same
// pixels, so the application keeps the last frame instead of drawing it again; a frame
// that differs only here and there is drawn again only where it differs (FindDamage).
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/ui/Draw.h"

namespace engine {

// A rectangle of frame pixels, rows counted from the top: columns x0 .. x1-1, rows y0 .. y1-1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t Area() const {
        return Empty() ? 0 : static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
    }
    bool Intersects(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    bool Contains(const PixelRect& o) const {
        return o.Empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    bool operator==(const PixelRect&) const = default;
};

class FrameRecording final : public DrawContext {
public:
    void DrawQuad(const Texture* texture, const Rect& uvPixels, const std::array<Vec2, 4>& corners,
                  Color color) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void PushClip(const Rect& worldRect) override;
    void PopClip() override;

    void Clear() {
        _bytes.clear();
        _indexed = false;
        _coversKnown = false;
    }
    bool Empty() const { return _bytes.empty(); }
    // Issues every recorded call, in order, to another context; from `fromByte` on, a point
    // outside every clip (StableLead), the calls after it only.
    void Replay(DrawContext& target, std::size_t fromByte = 0) const;
    // Issues, clipped to `area`, the calls that may touch it (a frame `height` pixels high);
    // from `fromByte` on as Replay does.
    void ReplayWithin(DrawContext& target, const PixelRect& area, int width, int height,
                      std::size_t fromByte = 0) const;

    // A frame's lead: its first calls, up to a point outside every clip, seen as a layer
    // below the rest (a screen's backdrop under a scrolling list). The end of the longest
    // lead of `now` whose calls pair with those of `reference` but for calls that touch at
    // most `mostArea` pixels, and which holds a call over at least a quarter of the frame
    // (so that drawing the rest over a copy of the lead saves much); 0 when there is none.
    static std::size_t StableLead(const FrameRecording& reference, const FrameRecording& now,
                                  int width, int height, std::int64_t mostArea);
    // Takes out the calls that every pixel they may touch is drawn over later by an opaque
    // upright quad (a panel's plain middle, an opaque picture, a plain fill), in a width x
    // height frame: they change no pixel of it. Nothing of a texture is asked but its
    // opacity (Texture::OpacityWithin).
    void DropHiddenCalls(int width, int height);
    // Calls taken out so far by DropHiddenCalls (measures, tests).
    static std::int64_t HiddenCallsDropped() { return _hiddenDropped; }
    // Whether, as DropHiddenCalls last found, one of its calls paints every pixel of `area`
    // over at full opacity, so that nothing under the calls shows there (what the frame was
    // cleared to); false when it was not asked since the calls last changed.
    bool PaintsOver(const PixelRect& area) const;

    // The texture of the first call when that call, outside any clip, copies the whole of
    // a width x height texture over the whole of a frame of that size, untinted at full
    // opacity (a popup's blurred copy of the screen), with the end of that call; null
    // otherwise.
    const Texture* FirstCallCopyingWholeFrame(int width, int height, std::size_t& end) const;
    // Becomes the first `bytes` bytes of `other` (a lead it found).
    void AssignLead(const FrameRecording& other, std::size_t bytes);
    std::size_t Size() const { return _bytes.size(); }

    // The rectangles of a width x height frame outside which the calls of `now` give the
    // same pixels as those of `last` (over the same texture contents): calls that differ,
    // appeared or went, and anything the renderer might draw otherwise when clipped part
    // way (a line of glyphs blitted, and a stretched picture unless `stretchesClipExactly`).
    // False when drawing the whole frame is no dearer.
    static bool FindDamage(const FrameRecording& last, const FrameRecording& now, int width,
                           int height, bool stretchesClipExactly, std::vector<PixelRect>& damage);

    friend bool operator==(const FrameRecording& a, const FrameRecording& b) {
        return a._bytes == b._bytes;
    }
    void Swap(FrameRecording& other) noexcept {
        _coversKnown = other._coversKnown = false;
        _bytes.swap(other._bytes);
        _calls.swap(other._calls);
        std::swap(_indexed, other._indexed);
        std::swap(_indexWidth, other._indexWidth);
        std::swap(_indexHeight, other._indexHeight);
    }

    // Counts every change of a texture's pixels (a texture made, updated or rendered
    // into); each texture also has its own count (Texture::ContentGeneration).
    static void NoteTextureContentChanged() { Texture::NoteSomeContentChanged(); }
    static std::uint64_t TextureGeneration() { return Texture::ContentChanges(); }

    // Writes into each call the state the pixels it reads of its texture are in now
    // (recording writes the texture's, but a texture may change between recording and
    // drawing, and one may tell where it changed): two calls then compare equal only when
    // they would read the same pixels. Every texture recorded must still be alive.
    void StampTextureGenerations();
    // Whether every call's texture is still in the state written into it.
    bool TextureGenerationsCurrent() const;

private:
    template <class T>
    void Put(const T& value);
    void PutBytes(const void* data, std::size_t size);

    // One drawing call of the recording, found by Index.
    struct Call {
        std::size_t begin = 0, end = 0;  // its bytes
        std::uint64_t hash = 0;          // of its bytes and its clip
        Rect clip;                       // the clip it is drawn in (when clipped)
        bool clipped = false;
        // Clipped part way, it might not draw the pixels it draws whole: SDL stretches a
        // clipped picture, and blits each of a line of glyphs, from a rounded part of its
        // source.
        bool stretched = false;
        bool blitted = false;
        PixelRect bounds;  // every pixel it may touch
    };
    void Index(int width, int height) const;
    // The first call at or after a byte offset.
    std::size_t CallAt(std::size_t byte) const;
    // Calls visit(texture, kind of call, offset of its generation) for each drawing call,
    // in order, while visit returns true.
    template <class Visit>
    void ForEachTexture(Visit&& visit) const;
    bool SameCall(const Call& a, const FrameRecording& other, const Call& b) const;

    std::vector<std::uint8_t> _bytes;
    mutable std::vector<Call> _calls;
    mutable bool _indexed = false;
    mutable int _indexWidth = 0, _indexHeight = 0;
    // Scratch for replaying geometry.
    mutable std::vector<Vertex> _vertices;
    mutable std::vector<int> _indices;
    mutable std::vector<Rect> _clipScratch;
    // Scratch for DropHiddenCalls.
    struct Cover {
        std::size_t call = 0;
        PixelRect rect;
    };
    std::vector<Cover> _covers;
    // The covers hold for the calls as they are: the size of the bytes they were found for.
    bool _coversKnown = false;
    std::size_t _coversBytes = 0;
    std::vector<std::uint8_t> _hidden;
    static inline std::int64_t _hiddenDropped = 0;
};

}  // namespace engine

// DrawContext over an SDL_Renderer that draws into a render target of the logical size.
// World coordinates have y up; SDL's have y down, so every point is flipped here.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sdl/LinearStretch.h"
#include "engine/sdl/TriangleBlend.h"
#include "engine/ui/Draw.h"

namespace engine {

class SdlDrawContext final : public DrawContext {
public:
    SdlDrawContext(SDL_Renderer* renderer, float logicalHeight);
    // Frees its own textures: destroy it before the renderer.
    ~SdlDrawContext() override;
    SdlDrawContext(const SdlDrawContext&) = delete;
    SdlDrawContext& operator=(const SdlDrawContext&) = delete;

    void DrawQuad(const Texture* texture, const Rect& uvPixels, const std::array<Vec2, 4>& corners,
                  Color color) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void PushClip(const Rect& worldRect) override;
    void PopClip() override;

    // Every way below that the game draws with on the software renderer, into `frame` (the
    // opaque target each frame is drawn into): blits for upright quads, fills blitted, tinted
    // and stretched copies, solid parts filled, turned quads blended. The game's drawing and
    // the tests of it set them up here alike.
    void UseSoftwareRendererWays(SDL_Texture* frame);

    // The software renderer blits axis-aligned glyph quads far faster than it rasterises
    // triangles, so on it geometry made of such quads is drawn as blits.
    void SetBlitAxisAlignedQuads(bool enabled) { _blitQuads = enabled; }
    // SDL blits a coloured or faded glyph pixel by pixel through its general blitter, about
    // seven microseconds a glyph. With this on too, such quads at their own size are
    // blended here as that blitter blends them, and plain ones as its blitter for those does
    // (when BlendsPlainlyAsSdl), each run of them in one read and write of the pixels it
    // covers, from the texture's pixels in memory (a glyph page keeps them on the software
    // renderer, SdlTexture::MirrorPixels). Stretched ones are still blitted by SDL.
    void SetBlendGlyphRuns(bool enabled) { _blendGlyphRuns = enabled; }
    // Quads blended so, or found wholly outside the clip (tests).
    int GlyphsBlended() const { return _glyphsBlended; }
    // The software renderer blends a translucent fill pixel by pixel (a full-screen popup
    // dim costs about 4 ms); a texture of the fill's colour without alpha, drawn with the
    // fill's opacity, goes through its two-pixels-at-a-time blitter, about 15 times as
    // fast, and differs from the fill by at most 1 in a colour channel. That blitter makes
    // every pixel opaque, so only fills into `frame`, a target that is cleared opaque each
    // frame, with whole-pixel edges and a large area are drawn that way. Null turns it off.
    void SetOpaqueFrameTarget(SDL_Texture* frame) { _opaqueFrame = frame; }
    SDL_Texture* OpaqueFrameTarget() const { return _opaqueFrame; }

    // The software renderer blends the triangles of rotated pictures (a skeleton's parts)
    // through a general routine that works each pixel out from scratch. With this on,
    // textured quads that it would draw as two triangles are blended here instead, into
    // the target's pixels read back, with the same pixels (TriangleBlend); quads it would
    // draw as rectangles are still left to it.
    // Upright quads are blended too, but for those SDL would take as rectangles (it draws
    // them as stretched pictures; QUORBIT_SDL_UPRIGHT_QUADS=1 leaves every upright quad to
    // it). Other lists of triangles (such as the pieces a soft-edged mask cuts pictures into,
    // whose corners fade) are then taken as SDL takes them, pair by pair, and those it would
    // draw as triangles are blended here too; QUORBIT_SDL_TRIANGLE_LISTS=1 leaves such lists
    // to SDL whole.
    void SetBlendRotatedQuads(bool enabled);
    // Quads blended so, or found wholly outside the clip (tests and benchmarks).
    int QuadsBlended() const { return _quadsBlended; }
    // Triangles of other lists blended so, or found wholly outside the clip.
    int TrianglesBlended() const { return _trianglesBlended; }
    // With it on too, a picture copied at its own size with a tint or an opacity (a
    // background fading, a popup fading in) is blended here as SDL's general blitter would,
    // which is the one SDL takes for them.
    int PicturesBlended() const { return _picturesBlended; }

    // The software renderer modulates colour pixel by pixel about fifteen times as slowly
    // as it copies; with this on, an opaque picture drawn tinted at full opacity is drawn
    // from a tinted copy made once (SdlTexture::TintedCopy), with the same pixels.
    void SetTintedCopies(bool enabled) { _tintedCopies = enabled; }

    // The software renderer stretches a picture with a smooth filter, and one that it blends
    // or tints through a stretched copy made anew at every draw (about thirty times as
    // slow as a copy). With this on, a picture stretched to the same size from the same
    // part of the same texture twice in a row is drawn from a stretched copy kept for it,
    // made as SDL makes its own, so the pixels are the same.
    void SetStretchedCopies(bool enabled) { _stretchedCopies = enabled; }
    // With stretched copies, a stretched picture that a clip cuts is drawn from its copy,
    // made at once if need be, so the clip cuts it as it cuts a picture drawn at its own
    // size (SDL stretches a clipped picture from a rounded part of its source). One that
    // could not be drawn so is noted (InexactlyClipped) and drawn as SDL draws it.
    bool StretchesClipExactly() const { return _stretchedCopies; }
    // With this and stretched copies on, a part of a texture noted as one opaque colour
    // (SdlTexture::NoteSolidPart, a panel's plain middle) that is drawn stretched is filled
    // with its colour, or blended as its stretched copy would be, stretching nothing: the
    // same pixels as through its copy.
    void SetSolidPartFills(bool enabled) { _solidPartFills = enabled; }
    int SolidPartsFilled() const { return _solidPartsFilled; }
    bool InexactlyClipped() const { return _inexactlyClipped; }
    void ResetInexactlyClipped() { _inexactlyClipped = false; }
    // A frame begins (FramePainter): a stretch only remembered is copied when it is asked
    // for again within a few frames, not when a size an animation passes by comes back
    // with the animation's next run.
    void BeginFrame() { ++_frames; }
    // Stretched copies made so far (tests).
    int StretchedCopiesMade() const { return _stretchedMade; }
    // Pixels of the copies kept, and the bytes of room the list holds for copies' pixels
    // read back (tests).
    std::int64_t StretchedPixelsKept() const { return _stretchedPixels; }
    std::int64_t StretchedPixelRoom() const;

    // An accelerated renderer draws each run of calls that share a texture and a blend mode
    // in one call to the GPU, and pays for every call (llvmpipe, about 5-10 us each), so a
    // fill drawn between two texts would cost two. With this on (by default on accelerated
    // renderers; never on the software renderer), fills are drawn blended, which for an
    // opaque one gives the pixel it copies, and, after a texture with a white texel (a glyph
    // page), from that texel tinted to the fill's colour, with the same pixels: the fills
    // between texts then join the texts' run.
    void SetFillsJoinTextures(bool enabled) { _fillsJoin = enabled; }
    bool FillsJoinTextures() const { return _fillsJoin; }
    // Fills drawn from a texture's white texel (tests and benchmarks).
    int FillsJoined() const { return _fillsJoined; }

    // Whether a translucent fill of r,g,b at alpha a over the whole frame target is blitted
    // (SetOpaqueFrameTarget) with the bytes BoxBlur::OverlaidByte gives, so that it may be
    // laid over a picture beforehand instead: SDL's blit is tried once for each colour.
    bool FillBlitsAsOverlay(Uint8 r, Uint8 g, Uint8 b, Uint8 a);

    // Number of draw calls issued since the last reset (benchmarks and tests).
    int DrawCalls() const { return _drawCalls; }
    // Of them, the translucent fills drawn as blits (see SetOpaqueFrameTarget).
    int FillBlits() const { return _fillBlits; }
    void ResetStats() {
        _drawCalls = 0;
        _fillBlits = 0;
    }

private:
    void ApplyClip();
    // A fill drawn from the white texel of the texture drawn last (SetFillsJoinTextures);
    // false, having drawn nothing, when there is none.
    bool DrawJoinedFill(const SDL_FRect& dst, Color color);
    // Notes the texture drawn last, whose white texel the next fills may be drawn from.
    void NoteDrawn(const class SdlTexture* texture);
    bool TryBlitQuads(const class SdlTexture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices);
    bool TryFillAsBlit(const SDL_FRect& rect, Color color);
    // TryBlitQuads' quads blended in runs (SetBlendGlyphRuns), those left to SDL blitted in
    // their place; false, having drawn nothing, when the texture's pixels or the target's
    // cannot be had.
    bool TryBlendGlyphRuns(const class SdlTexture* texture, std::span<const Vertex> vertices);
    // A quad of TryBlitQuads as SDL blits it: from its corners 1 and 3, in one colour.
    struct GlyphBlit {
        SDL_Rect src{};
        SDL_FRect dst{};
        SDL_Color color{};
        bool bySdl = false;
    };
    static GlyphBlit GlyphBlitOf(const class SdlTexture& texture, const Vertex* corners,
                                 float height);
    void BlitGlyph(const class SdlTexture& texture, const GlyphBlit& blit);
    // Blends `quads` quads of four vertices each (triangles 0,1,2 and 0,2,3) with the
    // software renderer's pixels; false, having drawn nothing, when it cannot.
    bool TryBlendQuads(const class SdlTexture* texture, const SDL_Vertex* vertices,
                       std::size_t quads);
    // Blends the triangles of `indices` over `vertices` that SDL would draw as triangles and
    // leaves the pairs it would draw as rectangles to it, in order; false, having drawn
    // nothing, when it cannot.
    bool TryBlendTriangles(const class SdlTexture* texture, const SDL_Vertex* vertices,
                           std::size_t count, std::span<const int> indices);
    // The current render target, when its pixels can be blended into here, and the part
    // of it that SDL would draw into.
    struct BlendTarget {
        SDL_Texture* texture = nullptr;
        Uint32 format = 0;
        PixelChannels channels;
        SDL_Rect clip{};
    };
    bool BlendingTarget(BlendTarget& out);
    // Whether SDL blends a picture neither tinted nor faded over a target of `target`'s
    // layout as BlendPicturePlainly does: asked of it once for each layout, with every alpha.
    bool BlendsPlainlyAsSdl(const BlendTarget& target);
    // Blends the part `src` of `picture` at its own size at `dst`, as SDL's general blitter
    // would (tinted or faded), or, when the texture it is of is in the target's format
    // (`textureFormat`), as its blitter for a plain one would (BlendPicturePlainly, when
    // BlendsPlainlyAsSdl); false, having drawn nothing, when it cannot.
    bool TryBlendPicture(const TexelPicture& picture, const SDL_Rect& src, const SDL_FRect& dst,
                         SDL_Color color, Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN);
    // Blends `src` of a texture that keeps its pixels in memory stretched to `dst`'s size, as
    // SDL would stretch it into a picture of that size and blend that; false, having drawn
    // nothing, when it cannot.
    bool TryBlendStretchedInMemory(const class SdlTexture& texture, const SDL_Rect& src,
                                   const SDL_FRect& dst, SDL_Color color);
    // A texture's pixels in memory: kept by it when they are fixed, read here once for each
    // state of a render target's; null when they cannot be had.
    const TexelPicture* PictureOf(const class SdlTexture* texture);
    // Reads the pixels of `texture`, a render target, into `pixels`, with `picture` over them.
    // Only its top left part of `partWidth` x `partHeight` when those are given.
    bool ReadTargetPixels(SDL_Texture* texture, std::vector<std::uint32_t>& pixels,
                          TexelPicture& picture, int partWidth = 0, int partHeight = 0);
    // Draws quads of four vertices each through SDL.
    void DrawQuadsWithSdl(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t quads);
    // The current clip cuts into a destination rectangle (pixels, y down).
    bool ClipCuts(const SDL_FRect& dst) const;
    struct Stretched;
    // The entry of a stretched copy, with its copy made; null when there is none to draw.
    Stretched* StretchedCopy(SDL_Texture* source, std::uint64_t generation, Uint32 bakedTint,
                             const SDL_Rect& src, int width, int height, bool atOnce);
    // The copy's pixels in memory, read the first time they are asked for.
    const TexelPicture* StretchedPixels(Stretched& entry);
    // A part of a texture stretched to a size as its copy would be, in a scratch picture
    // kept for the next; null when it cannot be.
    const TexelPicture* StretchedOnce(SDL_Texture* source, const SDL_Rect& src, int width,
                                      int height);

    // Opaque textures of one colour each, as large as the target, for TryFillAsBlit.
    struct FillTexture {
        SDL_Texture* texture = nullptr;
        Uint32 format = 0;
        Uint8 r = 0, g = 0, b = 0;
        int width = 0, height = 0;
        std::uint64_t lastUse = 0;
    };
    std::vector<FillTexture> _fillTextures;
    // FillBlitsAsOverlay's answer for the last colour asked about.
    Uint32 _overlayAsked = 0;
    bool _overlayTried = false, _overlayBlits = false;

    // A part of a texture (tinted beforehand, or not) stretched to a size, from the texture's
    // pixels in one state of them (Texture::ContentGeneration).
    struct Stretched {
        SDL_Texture* source = nullptr;
        std::uint64_t generation = 0;
        Uint32 bakedTint = 0;
        SDL_Rect src{};
        int width = 0, height = 0;
        SDL_Texture* copy = nullptr;  // made once asked for twice
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;  // of the last ask (BeginFrame)
        // The copy's pixels, for one blended tinted or faded (StretchedPixels).
        bool pixelsRead = false;
        std::vector<std::uint32_t> pixels;
        TexelPicture picture;
    };
    // At most kMostCopies of them with their copy made and kMostRemembered only remembered;
    // the list has room for both from the start.
    static constexpr std::size_t kMostCopies = 384;
    static constexpr std::size_t kMostRemembered = 512;
    std::vector<Stretched> _stretched;
    std::size_t _copiesKept = 0;
    // Destroys an entry's copy and forgets its pixels; the entry stays, remembered.
    void DropCopy(Stretched& entry);
    // The entries are found by what they stretch through a table of their places in the
    // list, open-addressed: each slot holds an entry's place, or is empty, or held one that
    // has gone (walked past by look-ups; kept below a quarter of the slots).
    static constexpr std::size_t kStretchedSlots = 2048;  // over twice the most entries
    static constexpr std::int32_t kEmptySlot = -1;
    static constexpr std::int32_t kGoneSlot = -2;
    std::vector<std::int32_t> _stretchedSlots;
    std::size_t _goneSlots = 0;
    // The place of the entry stretching so, or -1.
    std::int32_t FindStretched(const SDL_Texture* source, Uint32 bakedTint, const SDL_Rect& src,
                               int width, int height) const;
    // The slot holding an entry's place.
    std::size_t SlotOf(std::int32_t index) const;
    // Lists the entry at `index` by what it stretches; unlists it before that changes.
    void ListStretched(std::int32_t index);
    void UnlistStretched(std::int32_t index);
    // Takes the entry at `i` out of the list (its copy destroyed); the last one takes its
    // place.
    void RemoveStretched(std::size_t i);
    // Render targets' pixels, each of one state of its target (PictureOf).
    struct TargetPicture {
        std::uint64_t generation = 0;
        std::uint64_t lastUse = 0;
        std::vector<std::uint32_t> pixels;
        TexelPicture picture;
    };
    std::array<TargetPicture, 2> _targetPictures;
    // For TryBlendStretchedInMemory.
    LinearStretch _stretch;
    std::vector<std::uint32_t> _stretchPixels;
    // For StretchedOnce.
    SDL_Texture* _scratch = nullptr;
    Uint32 _scratchFormat = 0;
    int _scratchWidth = 0, _scratchHeight = 0;
    std::vector<std::uint32_t> _scratchPixels;
    TexelPicture _scratchPicture;
    std::uint64_t _targetPictureUses = 0;
    std::uint64_t _stretchedUses = 0;
    std::uint64_t _frames = 0;
    // A stretch only remembered that is asked for again within so many frames is copied.
    static constexpr std::uint64_t kCopyWithinFrames = 8;
    std::int64_t _stretchedPixels = 0;
    int _stretchedMade = 0;
    bool _stretchedCopies = false;
    bool _solidPartFills = false;
    int _solidPartsFilled = 0;
    std::vector<std::uint32_t> _solidRow;
    // Draws `dst` as `src` of the texture stretched would be drawn, when that part is noted as
    // one opaque colour; false when it is not, or cannot be drawn so.
    bool TryDrawSolidPart(const SdlTexture& texture, const SDL_Rect& src, const SDL_FRect& dst,
                          SDL_Color color);
    bool _inexactlyClipped = false;
    std::uint64_t _fillUses = 0;
    int _fillBlits = 0;
    SDL_Texture* _opaqueFrame = nullptr;

    SDL_Renderer* _renderer;
    float _height;
    std::vector<Rect> _clips;
    std::vector<SDL_Vertex> _vertices;
    // For TryBlendQuads: each quad's corners, whether SDL draws it, the target's pixels.
    struct BlendQuad {
        TriangleCorner corners[4];
        bool bySdl = false;
    };
    std::vector<BlendQuad> _blendQuadList;
    // For TryBlendGlyphRuns: each quad as SDL would blit it, and whether it is left to SDL.
    std::vector<GlyphBlit> _glyphBlits;
    // BlendsPlainlyAsSdl's answers: a target's format, and whether SDL blends so into it.
    std::vector<std::pair<Uint32, bool>> _plainBlendProbes;
    std::vector<std::uint32_t> _targetPixels;
    std::vector<int> _quadIndices;
    // For TryBlendTriangles: the triangles and pairs in the order SDL takes them.
    struct ListPart {
        int k[6] = {};
        int count = 3;  // 3: a triangle; 6: a pair SDL draws as a rectangle
        bool bySdl = false;
        TriangleCorner corners[3];
    };
    std::vector<ListPart> _listParts;
    int _trianglesBlended = 0;
    bool _blendLists = false;
    bool _uprightQuadsToSdl = false;
    int _quadsBlended = 0;
    int _picturesBlended = 0;
    bool _blendQuads = false;
    bool _blendGlyphRuns = false;
    int _glyphsBlended = 0;
    int _drawCalls = 0;
    bool _blitQuads = false;
    bool _tintedCopies = false;
    bool _fillsJoin = false;
    int _fillsJoined = 0;
    // The texture drawn last, when it has a white texel; it may go at any time.
    std::weak_ptr<const SdlTexture> _fillHost;
};

}  // namespace engine

// A texture on the SDL renderer. Textures must be freed before the renderer, so the
// drawing layer frees every cache it holds before it shuts down.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/sdl/TriangleBlend.h"
#include "engine/ui/Draw.h"

namespace engine {

class SdlTexture final : public Texture, public std::enable_shared_from_this<SdlTexture> {
public:
    SdlTexture(SDL_Texture* texture, int width, int height);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    // Hands its SDL texture to `recycler` when it goes, instead of destroying it, to be
    // used again (the recycler then owns it).
    void SetRecycler(std::function<void(SDL_Texture*)> recycler) {
        _recycler = std::move(recycler);
    }
    SDL_Texture* Get() const { return _texture; }

    // Every pixel is opaque (a frame read back, a tinted background, any picture without a
    // transparent pixel: the makers below look): drawn at full opacity it is copied without
    // blending, which the software renderer does far faster, and a fully opaque pixel
    // blended is the same pixel copied.
    void SetOpaque(bool opaque) { _opaque = opaque; }
    bool IsOpaque() const { return _opaque; }

    // A texel that is opaque white, as are the texels around it (a glyph page on a GPU keeps
    // one): an accelerated renderer draws fills from it, tinted, so that they join this
    // texture's own draws into one call to the GPU.
    void SetWhiteTexel(int x, int y) {
        _whiteTexel = {(static_cast<float>(x) + 0.5f) / static_cast<float>(_width),
                       (static_cast<float>(y) + 0.5f) / static_cast<float>(_height)};
        _hasWhiteTexel = true;
    }
    bool HasWhiteTexel() const { return _hasWhiteTexel; }
    // Its centre, in texture coordinates.
    SDL_FPoint WhiteTexel() const { return _whiteTexel; }

    // An opaque texture keeps its pixels (RGBA bytes, rows top to bottom) so that a tinted
    // copy can be made of it: the software renderer modulates colour pixel by pixel about
    // fifteen times as slowly as it copies.
    void KeepOpaquePixels(std::vector<std::uint8_t> rgba) { _opaquePixels = std::move(rgba); }
    // This opaque texture with every colour channel multiplied by r, g, b as SDL modulates
    // (c * m / 255, rounded down), made once the same tint was asked for twice in a row and
    // kept while it is asked for; null otherwise (the caller modulates as usual).
    SDL_Texture* TintedCopy(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b) const;

    // Its pixels never change once it is made (pictures and atlas pages; not glyph pages,
    // which grow, nor render targets), so a copy of them in memory stays true.
    void SetPixelsFixed(bool fixed) { _pixelsFixed = fixed; }
    bool PixelsFixed() const { return _pixelsFixed; }
    // Its pixels in memory, read from the renderer the first time they are asked for and
    // kept (the software renderer's rotated parts are blended from them by hand); null when
    // its pixels are not fixed or could not be read. Reading switches the render target
    // and back and keeps the clip as it was.
    const TexelPicture* PixelsInMemory(SDL_Renderer* renderer) const;
    // Whether it holds them already (nothing to read).
    bool HoldsPixelsInMemory() const { return !_memoryPixels.empty(); }
    // Keeps pixels the texture was just made from (width x height, in its own format) as
    // that copy, so that it is never read back; ignored for a texture they do not fit.
    void KeepPixelsInMemory(std::vector<std::uint32_t> pixels);
    // For a texture whose pixels change (a glyph page, which grows): keeps `pixels`, as it
    // holds them now, as its copy in memory, which UpdatePixels keeps true from then on.
    // Ignored for pixels that do not fit.
    void MirrorPixels(std::vector<std::uint32_t> pixels);
    // Writes `rect` of its pixels from `pixels` (its own format, rows `pitch` bytes apart),
    // and into its copy in memory when it mirrors them; false when SDL refused.
    bool UpdatePixels(const SDL_Rect& rect, const void* pixels, int pitch);

    // A part of its pixels that is one opaque colour (a sliced panel's plain middle), noted
    // when the pixels are made: stretched, it is that colour again at any size, so it may be
    // drawn as a fill of it (SdlDrawContext::SetSolidPartFills).
    void NoteSolidPart(const SDL_Rect& part, std::array<std::uint8_t, 3> rgb);
    // The colour of `part` when it was noted as solid; null otherwise.
    const std::array<std::uint8_t, 3>* SolidPart(const SDL_Rect& part) const;
    // A part whose every pixel is opaque (a sprite such as a screen's background on a page
    // with translucent ones), noted when the pixels are made: copied at its own size at full
    // opacity it covers what is under it with its own bytes, as its blend would.
    void NoteOpaquePart(const SDL_Rect& part);
    bool OpaquePart(const SDL_Rect& part) const;
    // Whole when every pixel is opaque; Inside for a part noted as solid or opaque.
    Opacity OpacityWithin(const Rect& uvPixels) const override;
    // Keeps a copy of the alpha channel for shaped hit tests.
    void KeepAlpha(std::vector<std::uint8_t> alpha) { _alpha = std::move(alpha); }
    // Alpha at a pixel (0..1); 1 when no copy was kept.
    float AlphaAt(int x, int y) const;

    // What the textures alive now hold as the renderer keeps them (width x height x 4
    // bytes each): all of them, and the atlas pages among them (memory figures).
    static std::int64_t LiveBytes() { return _liveBytes; }
    static std::int64_t LiveCount() { return _liveCount; }
    static std::int64_t LiveAtlasPageBytes() { return _liveAtlasPageBytes; }
    // Counts this texture as an atlas page ("atlas/file") for as long as it lives.
    void MarkAtlasPage(std::string name);
    // The atlas pages alive now, by name, with their bytes.
    static std::vector<std::pair<std::string, std::int64_t>> LiveAtlasPages();

    // Makes a texture from an RGBA surface (any format is converted).
    // Copies `from` of a texture into `to` of a target texture as its pixels are: no blending,
    // no colour or alpha modulation. `whileSet`, when given, runs with the target still set
    // (to read it back) and its answer is the copy's. The renderer's target and clip and the
    // texture's modes are put back as they were.
    static bool CopyPlainly(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from,
                            SDL_Texture* into, const SDL_Rect* to,
                            const std::function<bool()>& whileSet = {});
    static std::shared_ptr<SdlTexture> FromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                                   bool keepAlpha = false);
    // Makes a texture of `format` from 32-bit pixels already in that format's layout, rows
    // top to bottom; alphaShift says where alpha sits in a pixel (for keepAlpha). Null, with
    // SDL's error, when the renderer cannot make it.
    static std::shared_ptr<SdlTexture> FromPixels(SDL_Renderer* renderer, const std::uint32_t* pixels,
                                                  int width, int height, Uint32 format,
                                                  int alphaShift, bool keepAlpha = false);
    // Loads a PNG file.
    static std::shared_ptr<SdlTexture> LoadPng(SDL_Renderer* renderer, const std::string& path,
                                               std::string* error, bool keepAlpha = false);

private:
    static inline std::int64_t _liveBytes = 0;
    static inline std::int64_t _liveCount = 0;
    static inline std::int64_t _liveAtlasPageBytes = 0;
    std::int64_t Bytes() const { return static_cast<std::int64_t>(_width) * _height * 4; }

    static std::set<const SdlTexture*>& AtlasPages();

    SDL_Texture* _texture;
    std::function<void(SDL_Texture*)> _recycler;
    bool _atlasPage = false;
    std::string _atlasPageName;
    bool _opaque = false;
    bool _hasWhiteTexel = false;
    SDL_FPoint _whiteTexel{0, 0};
    int _width;
    int _height;
    std::vector<std::uint8_t> _alpha;
    std::unordered_map<std::uint64_t, std::array<std::uint8_t, 3>> _solidParts;
    std::unordered_set<std::uint64_t> _opaqueParts;
    std::vector<std::uint8_t> _opaquePixels;
    bool _pixelsFixed = false;
    mutable bool _memoryTried = false;
    mutable std::vector<std::uint32_t> _memoryPixels;
    mutable TexelPicture _memoryPicture;
    // Keeps `pixels` as the copy in memory when they fit (width x height of its format).
    void TakeMemoryPixels(std::vector<std::uint32_t> pixels);
    void PictureMemoryPixels(int width, int height, const PixelChannels& channels) const;
    mutable SDL_Texture* _tinted = nullptr;
    mutable Uint32 _tintedColor = 0;
    mutable Uint32 _lastAskedTint = 0xFFFFFFFFu;
};

}  // namespace engine

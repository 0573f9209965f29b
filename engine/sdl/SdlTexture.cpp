/*
 * Wraps an SDL texture together with knowledge and copies kept in ordinary memory, which let
 * drawing code take cheaper paths than a blended, modulated copy. FromSurface and FromPixels
 * create the SDL texture, mark its pixels fixed and look for transparency; LoadPng goes through
 * FromSurface. The copy in memory comes either from pixels handed over (TakeMemoryPixels) or from
 * a read-back (PixelsInMemory), and both end in PictureMemoryPixels, which describes it. For
 * pixels that change, MirrorPixels has to supply the copy first, and UpdatePixels then writes
 * texture and copy together. The totals of live textures are static and follow construction,
 * MarkAtlasPage and destruction.
 */
#include "engine/sdl/SdlTexture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Takes ownership of the SDL texture. The size given here also drives the byte count: 64 x 32 adds
// 8192 bytes, and the destructor subtracts the same since the size does not change.
SdlTexture::SdlTexture(SDL_Texture* texture, int width, int height)
    : _texture(texture), _width(width), _height(height) {
    // A new texture may take the address of one a kept frame drew: it starts in a state of
    // pixels of its own (Texture's generation), which no recorded call can have.
    _liveBytes += Bytes();
    ++_liveCount;
}

SdlTexture::~SdlTexture() {
    _liveBytes -= Bytes();
    --_liveCount;
    // The set holds bare pointers, so a page has to leave it here or LiveAtlasPages would read a
    // dead texture.
    if (_atlasPage) {
        _liveAtlasPageBytes -= Bytes();
        AtlasPages().erase(this);
    }
    // The tinted copy belongs to this object and is destroyed even when the main texture goes to a
    // recycler.
    if (_tinted) SDL_DestroyTexture(_tinted);
    if (_texture) {
        if (_recycler)
            _recycler(_texture);
        else
            SDL_DestroyTexture(_texture);
    }
}

// A local static is built on first use, so a texture made during static initialisation still finds
// the set ready.
std::set<const SdlTexture*>& SdlTexture::AtlasPages() {
    static std::set<const SdlTexture*> pages;
    return pages;
}

void SdlTexture::MarkAtlasPage(std::string name) {
    // A second call changes nothing: the bytes are counted once and the first name stays.
    if (_atlasPage) return;
    _atlasPage = true;
    _atlasPageName = std::move(name);
    _liveAtlasPageBytes += Bytes();
    AtlasPages().insert(this);
}

std::vector<std::pair<std::string, std::int64_t>> SdlTexture::LiveAtlasPages() {
    std::vector<std::pair<std::string, std::int64_t>> pages;
    for (const SdlTexture* page : AtlasPages()) pages.emplace_back(page->_atlasPageName, page->Bytes());
    // The set is ordered by address, which differs from run to run; sorting by name, then bytes,
    // gives a steady list.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The result stays owned by this texture and is valid until a copy in another tint replaces it or
// the texture goes. Asking for a new tint returns null the first time and makes the copy on the
// repeat; asking for the kept tint returns it at once, without touching _lastAskedTint.
SDL_Texture* SdlTexture::TintedCopy(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b) const {
    if (!_opaque || _opaquePixels.empty()) return nullptr;
    // The packed tint has a zero top byte, so it cannot equal the initial _lastAskedTint of
    // 0xFFFFFFFF: even the first tint asked for has to be asked for again.
    const Uint32 tint = (Uint32{r} << 16) | (Uint32{g} << 8) | b;
    if (_tinted && _tintedColor == tint) return _tinted;
    // A tint seen once may be a fade passing through: only one asked for again is made.
    const bool again = _lastAskedTint == tint;
    _lastAskedTint = tint;
    if (!again) return nullptr;
    std::vector<std::uint8_t> pixels(_opaquePixels.size());
    const Uint8 m[3] = {r, g, b};
    // Integer division rounds down as the software modulation does: a channel of 200 under a
    // multiplier of 128 gives 25600 / 255 = 100.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>(_opaquePixels[i + c] * m[c] / 255);
        pixels[i + 3] = 255;
    }
    SDL_Texture* tinted =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _width, _height);
    if (!tinted) return nullptr;
    if (SDL_UpdateTexture(tinted, nullptr, pixels.data(), _width * 4) != 0) {
        SDL_DestroyTexture(tinted);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tinted, SDL_BLENDMODE_NONE);
    // The old copy is freed once the new one is complete, so a failure above leaves it in place
    // with its tint.
    if (_tinted) SDL_DestroyTexture(_tinted);
    _tinted = tinted;
    _tintedColor = tint;
    return _tinted;
}

bool SdlTexture::CopyPlainly(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from,
                             SDL_Texture* into, const SDL_Rect* to,
                             const std::function<bool()>& whileSet) {
    // Everything changed below is read first. The initial values of the blend and modulation
    // variables stand in if a getter fails.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    const SDL_bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    bool copied = SDL_SetRenderTarget(renderer, into) == 0;
    if (copied) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        // whileSet runs after a successful copy and before the target is put back, so a read-back
        // inside it sees `into`.
        copied = SDL_RenderCopy(renderer, texture, from, to) == 0 && (!whileSet || whileSet());
    }
    // Restoring runs on failure too. The target goes back before the clip, because a clip set
    // earlier would apply to `into`.
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    return copied;
}

// A copy already held is returned whether or not the pixels are fixed, which is how a mirrored
// texture gets its picture. Otherwise one read-back is tried.
const TexelPicture* SdlTexture::PixelsInMemory(SDL_Renderer* renderer) const {
    if (!_memoryPixels.empty())
        return &_memoryPicture;
    if (!_pixelsFixed || _memoryTried || !_texture)
        return nullptr;
    // Set before the attempt, so a failed read is not repeated on each later request.
    _memoryTried = true;
    Uint32 format = 0;
    int width = 0, height = 0;
    PixelChannels channels;
    if (SDL_QueryTexture(_texture, &format, nullptr, &width, &height) != 0 ||
        !PixelChannels::Of(format, channels) || width <= 0 || height <= 0)
        return nullptr;
    // A texture's pixels can only be read from a render target: it is copied unblended
    // into one of its own format, which keeps every pixel as it is.
    SDL_Texture* copy =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy)
        return nullptr;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    const bool read = CopyPlainly(renderer, _texture, nullptr, copy, nullptr, [&] {
        return SDL_RenderReadPixels(renderer, nullptr, format, pixels.data(), width * 4) == 0;
    });
    SDL_DestroyTexture(copy);
    if (!read)
        return nullptr;
    // Stored only after a successful read: a non-empty _memoryPixels is what tells the other
    // methods that _memoryPicture is valid.
    _memoryPixels = std::move(pixels);
    PictureMemoryPixels(width, height, channels);
    return &_memoryPicture;
}

// Call it after _memoryPixels has its final contents, since the picture points into that vector. A
// format without alpha (channels.a below zero) counts as opaque.
void SdlTexture::PictureMemoryPixels(int width, int height, const PixelChannels& channels) const {
    bool opaque = true;
    if (channels.a >= 0) {
        // With alpha at bit 24 the mask is 0xFF000000, so a pixel 0x80FFFFFF ends the scan as not
        // opaque.
        const std::uint32_t alpha = std::uint32_t{255} << channels.a;
        for (const std::uint32_t p : _memoryPixels) {
            if ((p & alpha) != alpha) {
                opaque = false;
                break;
            }
        }
    }
    // The picture's pitch counts pixels, not bytes, hence the second width.
    _memoryPicture = {_memoryPixels.data(), width, height, width, channels, opaque};
}

void SdlTexture::TakeMemoryPixels(std::vector<std::uint32_t> pixels) {
    Uint32 format = 0;
    int width = 0, height = 0;
    PixelChannels channels;
    // The fit is checked against the size SDL reports. Pixels that do not fit are dropped, and an
    // earlier copy stays as it was.
    if (!_texture || SDL_QueryTexture(_texture, &format, nullptr, &width, &height) != 0 ||
        !PixelChannels::Of(format, channels) || width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    _memoryPixels = std::move(pixels);
    _memoryTried = true;
    PictureMemoryPixels(width, height, channels);
}

// Needs SetPixelsFixed(true) beforehand, and does not replace a copy already held, so a picture
// handed out earlier keeps its pixels.
void SdlTexture::KeepPixelsInMemory(std::vector<std::uint32_t> pixels) {
    if (_pixelsFixed && _memoryPixels.empty())
        TakeMemoryPixels(std::move(pixels));
}

// The counterpart for pixels that are not fixed; here a new copy does replace the old one.
void SdlTexture::MirrorPixels(std::vector<std::uint32_t> pixels) {
    if (!_pixelsFixed)
        TakeMemoryPixels(std::move(pixels));
}

bool SdlTexture::UpdatePixels(const SDL_Rect& rect, const void* pixels, int pitch) {
    // The texture is written first, so a refusal by SDL leaves the copy matching it.
    if (SDL_UpdateTexture(_texture, &rect, pixels, pitch) != 0)
        return false;
    if (_memoryPixels.empty() || _pixelsFixed)
        return true;
    const SDL_Rect whole{0, 0, _memoryPicture.width, _memoryPicture.height};
    SDL_Rect inside{};
    // The intersection equals rect only when rect lies wholly inside the picture; an empty rect
    // fails too. The copy is then dropped, and PixelsInMemory returns null for this texture until
    // MirrorPixels supplies another.
    if (!SDL_IntersectRect(&rect, &whole, &inside) || inside.x != rect.x || inside.y != rect.y ||
        inside.w != rect.w || inside.h != rect.h) {
        // SDL wrote what its own bounds let through; the copy is no longer known true.
        _memoryPixels.clear();
        return true;
    }
    const std::uint32_t alpha =
        _memoryPicture.channels.a >= 0 ? std::uint32_t{255} << _memoryPicture.channels.a : 0;
    for (int row = 0; row < rect.h; ++row) {
        // The copy's pitch is in pixels and the source's in bytes. In a picture 512 wide, row 2 of
        // a rect at x 10, y 3 starts at pixel (3 + 2) * 512 + 10 = 2570.
        std::uint32_t* out = _memoryPixels.data() +
                             static_cast<std::size_t>(rect.y + row) * _memoryPicture.pitch + rect.x;
        std::memcpy(out, static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(row) * pitch,
                    static_cast<std::size_t>(rect.w) * 4);
        // The flag can go from true to false but not back, even if the last translucent pixel is
        // overwritten: that would take a scan of the whole picture. Without an alpha channel the
        // mask is 0 and the flag stands.
        if (_memoryPicture.opaque && alpha)
            _memoryPicture.opaque =
                std::all_of(out, out + rect.w, [alpha](std::uint32_t p) { return (p & alpha) == alpha; });
    }
    return true;
}

namespace {

// Packs the four values into 16 bits each, x lowest: x 1, y 2, w 3, h 4 gives 0x0004000300020001.
// Callers check FitsAKey first.
std::uint64_t PartKey(const SDL_Rect& part) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(part.x)) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(part.y)) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(part.w)) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(part.h)) << 48;
}

// Without this bound a value would be cut to 16 bits and match another part: x 65537 would look
// like x 1.
bool FitsAKey(const SDL_Rect& part) {
    return part.x >= 0 && part.y >= 0 && part.w > 0 && part.h > 0 && part.x <= 0xFFFF &&
           part.y <= 0xFFFF && part.w <= 0xFFFF && part.h <= 0xFFFF;
}

}  // namespace

void SdlTexture::NoteSolidPart(const SDL_Rect& part, std::array<std::uint8_t, 3> rgb) {
    // FitsAKey comes first and limits each value to 65535, so the sums cannot overflow. A part
    // reaching outside the texture is ignored; noting one again replaces its colour.
    if (FitsAKey(part) && part.x + part.w <= _width && part.y + part.h <= _height)
        _solidParts[PartKey(part)] = rgb;
}

// Matches the exact rectangle noted; a smaller area inside it gives null. The pointer outlives
// later notes, since an unordered_map does not move its elements.
const std::array<std::uint8_t, 3>* SdlTexture::SolidPart(const SDL_Rect& part) const {
    if (_solidParts.empty() || !FitsAKey(part))
        return nullptr;
    const auto it = _solidParts.find(PartKey(part));
    return it == _solidParts.end() ? nullptr : &it->second;
}

void SdlTexture::NoteOpaquePart(const SDL_Rect& part) {
    if (FitsAKey(part) && part.x + part.w <= _width && part.y + part.h <= _height)
        _opaqueParts.insert(PartKey(part));
}

bool SdlTexture::OpaquePart(const SDL_Rect& part) const {
    // On a fully opaque texture any rectangle qualifies, noted or not.
    return _opaque || (!_opaqueParts.empty() && FitsAKey(part) && _opaqueParts.contains(PartKey(part)));
}

Texture::Opacity SdlTexture::OpacityWithin(const Rect& uvPixels) const {
    if (_opaque)
        return Opacity::Whole;
    // Parts are keyed by whole pixels, so float error is rounded away first: 15.9998 becomes 16,
    // where a plain cast would give 15 and miss the key.
    const SDL_Rect part{static_cast<int>(std::lround(uvPixels.x)),
                        static_cast<int>(std::lround(uvPixels.y)),
                        static_cast<int>(std::lround(uvPixels.width)),
                        static_cast<int>(std::lround(uvPixels.height))};
    // A part's edges drawn stretched through a smooth filter may take in the page around it.
    return SolidPart(part) || OpaquePart(part) ? Opacity::Inside : Opacity::None;
}

float SdlTexture::AlphaAt(int x, int y) const {
    // A point outside the texture also counts as opaque, so callers wanting a miss there must test
    // the bounds themselves.
    if (_alpha.empty() || x < 0 || y < 0 || x >= _width || y >= _height) return 1.0f;
    return _alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                  static_cast<std::size_t>(x)] /
           255.0f;
}

// The caller keeps ownership of `surface`; the work is done on a converted copy, which is freed on
// each way out.
std::shared_ptr<SdlTexture> SdlTexture::FromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                                    bool keepAlpha) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, rgba);
    if (!texture) {
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto result = std::make_shared<SdlTexture>(texture, rgba->w, rgba->h);
    result->SetPixelsFixed(true);
    bool opaque = true;
    // SDL requires some surfaces to be locked before their pixels are read directly.
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w && opaque; ++x) opaque = row[x * 4 + 3] == 255;
    }
    if (opaque) {
        std::vector<std::uint8_t> kept(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
        // Surface rows may be padded, while TintedCopy uploads rows of exactly width * 4 bytes, so
        // the rows are packed one by one.
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::copy(row, row + rgba->w * 4, kept.data() + static_cast<std::size_t>(y) * rgba->w * 4);
        }
        result->KeepOpaquePixels(std::move(kept));
    }
    SDL_UnlockSurface(rgba);
    result->SetOpaque(opaque);
    if (keepAlpha) {
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(rgba->w) *
                                        static_cast<std::size_t>(rgba->h));
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                alpha[static_cast<std::size_t>(y * rgba->w + x)] = row[x * 4 + 3];
            }
        }
        SDL_UnlockSurface(rgba);
        result->KeepAlpha(std::move(alpha));
    }
    SDL_FreeSurface(rgba);
    return result;
}

// Expects packed rows of width * 4 bytes. Unlike FromSurface it keeps no opaque pixels, so
// TintedCopy returns null until KeepOpaquePixels is called.
std::shared_ptr<SdlTexture> SdlTexture::FromPixels(SDL_Renderer* renderer,
                                                   const std::uint32_t* pixels, int width,
                                                   int height, Uint32 format, int alphaShift,
                                                   bool keepAlpha) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, pixels, width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto result = std::make_shared<SdlTexture>(texture, width, height);
    result->SetPixelsFixed(true);
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // alphaShift matters even without keepAlpha, because the opacity scan uses it: 24 gives the
    // mask 0xFF000000.
    const std::uint32_t alphaMask = std::uint32_t{0xFF} << alphaShift;
    bool opaque = true;
    for (std::size_t i = 0; i < pixelCount && opaque; ++i) opaque = (pixels[i] & alphaMask) == alphaMask;
    result->SetOpaque(opaque);
    if (keepAlpha) {
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::vector<std::uint8_t> alpha(count);
        for (std::size_t i = 0; i < count; ++i)
            alpha[i] = static_cast<std::uint8_t>(pixels[i] >> alphaShift);
        result->KeepAlpha(std::move(alpha));
    }
    return result;
}

// `error` may be null. A file that cannot be read reports SDL_image's reason, a failed conversion
// or texture SDL's own, each after the path.
std::shared_ptr<SdlTexture> SdlTexture::LoadPng(SDL_Renderer* renderer, const std::string& path,
                                                std::string* error, bool keepAlpha) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        if (error) *error = path + ": " + IMG_GetError();
        return nullptr;
    }
    auto texture = FromSurface(renderer, surface, keepAlpha);
    SDL_FreeSurface(surface);
    if (!texture && error) *error = path + ": " + SDL_GetError();
    return texture;
}

}  // namespace engine

#include "engine/sdl/SdlDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/sdl/SdlTexture.h"
#include "engine/ui/BoxBlur.h"

namespace engine {
namespace {

SDL_Color ToSdl(Color c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }

// The format without alpha whose colour channels sit where the target's do, so that SDL
// blends it with the target by its fast same-layout path; 0 for other targets.
Uint32 OpaqueTwinOf(Uint32 target) {
    switch (target) {
    case SDL_PIXELFORMAT_ABGR8888:
        return SDL_PIXELFORMAT_XBGR8888;
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGB888:
        return SDL_PIXELFORMAT_RGB888;
    case SDL_PIXELFORMAT_XBGR8888:
        return SDL_PIXELFORMAT_XBGR8888;
    default:
        return 0;
    }
}

bool IsWhole(float v) { return v == std::floor(v); }

// Whether SDL's software renderer, walking a list of triangles, draws triangle `now` together
// with `last`, the one before it, as one upright rectangle (a stretched picture) rather
// than the two as triangles: they share exactly two corners, the corners SDL takes as the
// top-left and bottom-right of `now` span a box whose other corners are the third corners
// of both, exactly, and all four corners have one colour. SDL's own test, step for step.
bool SdlTakesAsRectangle(const SDL_Vertex* v, const int last[3], const int now[3]) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) {
        if (last[j] == now[0] || last[j] == now[1] || last[j] == now[2])
            ++shared;
    }
    if (shared != 2)
        return false;
    const SDL_FPoint &p0 = v[now[0]].position, &p1 = v[now[1]].position, &p2 = v[now[2]].position;
    int a = 0, b = 0;
    if (p0.x <= p1.x && p0.y <= p1.y)
        a = p0.x <= p2.x && p0.y <= p2.y ? now[0] : now[2];
    else
        a = p1.x <= p2.x && p1.y <= p2.y ? now[1] : now[2];
    if (p0.x >= p1.x && p0.y >= p1.y)
        b = p0.x >= p2.x && p0.y >= p2.y ? now[0] : now[2];
    else
        b = p1.x >= p2.x && p1.y >= p2.y ? now[1] : now[2];
    const auto third = [a, b](const int k[3]) {
        return k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
    };
    const int c = third(now), c2 = third(last);
    const SDL_FPoint &pa = v[a].position, &pb = v[b].position;
    const auto boxCorner = [&](int k) {
        const SDL_FPoint& p = v[k].position;
        return (pa.x == p.x && pb.y == p.y) || (pa.y == p.y && pb.x == p.x);
    };
    if (!boxCorner(c) || !boxCorner(c2))
        return false;
    const SDL_Color& colour = v[a].color;
    for (const int k : {b, c, c2}) {
        if (std::memcmp(&colour, &v[k].color, sizeof colour) != 0)
            return false;
    }
    return true;
}

constexpr std::size_t kFillTextureLimit = 4;
// A fill drawn from a texture's white texel costs llvmpipe a texel fetch and a blend for each
// of its pixels (an opaque fill drawn apart is copied); one call fewer is worth a few
// thousand of those. Larger fills are drawn apart.
constexpr float kMostJoinedFillArea = 64 * 64;
constexpr float kFillBlitMinimumArea = 128 * 128;

// Grows area (empty: nothing yet) by the part of bounds inside clip.
Uint32 FormatOf(SDL_Texture* texture) {
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0)
        return SDL_PIXELFORMAT_UNKNOWN;
    return format;
}

void GrowByClipped(SDL_Rect& area, const SDL_Rect& bounds, const SDL_Rect& clip) {
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&bounds, &clip, &inside))
        return;
    if (SDL_RectEmpty(&area))
        area = inside;
    else
        SDL_UnionRect(&area, &inside, &area);
}

}  // namespace

void SdlDrawContext::UseSoftwareRendererWays(SDL_Texture* frame) {
    SetBlitAxisAlignedQuads(true);
    SetBlendGlyphRuns(true);
    SetOpaqueFrameTarget(frame);
    SetTintedCopies(true);
    SetStretchedCopies(true);
    SetSolidPartFills(true);
    SetBlendRotatedQuads(true);
}

void SdlDrawContext::SetBlendRotatedQuads(bool enabled) {
    _blendQuads = enabled;
    const auto on = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value == '1';
    };
    _blendLists = enabled && !on("QUORBIT_SDL_TRIANGLE_LISTS");
    _uprightQuadsToSdl = on("QUORBIT_SDL_UPRIGHT_QUADS");
}

SdlDrawContext::SdlDrawContext(SDL_Renderer* renderer, float logicalHeight)
    : _renderer(renderer), _height(logicalHeight) {
    // Its room is made here, not in whatever frame first fills with a new colour.
    _fillTextures.reserve(kFillTextureLimit);
    _stretched.reserve(kMostCopies + kMostRemembered);
    _stretchedSlots.assign(kStretchedSlots, kEmptySlot);
    SDL_RendererInfo info{};
    _fillsJoin = SDL_GetRendererInfo(renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

void SdlDrawContext::NoteDrawn(const SdlTexture* texture) {
    if (!_fillsJoin)
        return;
    if (texture && texture->HasWhiteTexel())
        _fillHost = texture->weak_from_this();
    else
        _fillHost.reset();
}

bool SdlDrawContext::DrawJoinedFill(const SDL_FRect& dst, Color color) {
    const std::shared_ptr<const SdlTexture> host = _fillHost.lock();
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (host && SDL_GetTextureBlendMode(host->Get(), &blend) == 0 && blend == SDL_BLENDMODE_BLEND) {
        const SDL_FPoint uv = host->WhiteTexel();
        const SDL_Color c = ToSdl(color);
        const float x1 = dst.x + dst.w, y1 = dst.y + dst.h;
        const SDL_Vertex v[4] = {
            {{dst.x, dst.y}, c, uv}, {{x1, dst.y}, c, uv}, {{x1, y1}, c, uv}, {{dst.x, y1}, c, uv}};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetTextureColorMod(host->Get(), 255, 255, 255);
        SDL_SetTextureAlphaMod(host->Get(), 255);
        SDL_RenderGeometry(_renderer, host->Get(), v, 4, kIndices, 6);
        ++_fillsJoined;
        return true;
    }
    return false;
}

SdlDrawContext::~SdlDrawContext() {
    if (_scratch)
        SDL_DestroyTexture(_scratch);
    for (const FillTexture& fill : _fillTextures) SDL_DestroyTexture(fill.texture);
    for (const Stretched& s : _stretched) {
        if (s.copy)
            SDL_DestroyTexture(s.copy);
    }
}

std::int64_t SdlDrawContext::StretchedPixelRoom() const {
    std::int64_t bytes = 0;
    for (const Stretched& s : _stretched)
        bytes += static_cast<std::int64_t>(s.pixels.capacity() * sizeof(std::uint32_t));
    return bytes;
}

void SdlDrawContext::DropCopy(Stretched& entry) {
    SDL_DestroyTexture(entry.copy);
    entry.copy = nullptr;
    // Given back: an entry remembered only keeps no room for pixels (`= {}` would keep it).
    std::vector<std::uint32_t>().swap(entry.pixels);
    entry.pixelsRead = false;
    _stretchedPixels -= static_cast<std::int64_t>(entry.width) * entry.height;
    --_copiesKept;
}

namespace {

std::size_t StretchHash(const SDL_Texture* source, Uint32 bakedTint, const SDL_Rect& src, int width,
                        int height) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(source) * 0x9E3779B97F4A7C15ull;
    for (const int v : {src.x, src.y, src.w, src.h, width, height, static_cast<int>(bakedTint)})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

std::int32_t SdlDrawContext::FindStretched(const SDL_Texture* source, Uint32 bakedTint,
                                           const SDL_Rect& src, int width, int height) const {
    const std::size_t mask = _stretchedSlots.size() - 1;
    for (std::size_t at = StretchHash(source, bakedTint, src, width, height) & mask;;
         at = (at + 1) & mask) {
        const std::int32_t i = _stretchedSlots[at];
        if (i == kEmptySlot)
            return -1;
        if (i < 0)
            continue;
        const Stretched& s = _stretched[static_cast<std::size_t>(i)];
        if (s.source == source && s.bakedTint == bakedTint && s.width == width &&
            s.height == height && s.src.x == src.x && s.src.y == src.y && s.src.w == src.w &&
            s.src.h == src.h)
            return i;
    }
}

std::size_t SdlDrawContext::SlotOf(std::int32_t index) const {
    const Stretched& s = _stretched[static_cast<std::size_t>(index)];
    const std::size_t mask = _stretchedSlots.size() - 1;
    std::size_t at = StretchHash(s.source, s.bakedTint, s.src, s.width, s.height) & mask;
    while (_stretchedSlots[at] != index)
        at = (at + 1) & mask;
    return at;
}

void SdlDrawContext::ListStretched(std::int32_t index) {
    const Stretched& s = _stretched[static_cast<std::size_t>(index)];
    const std::size_t mask = _stretchedSlots.size() - 1;
    std::size_t at = StretchHash(s.source, s.bakedTint, s.src, s.width, s.height) & mask;
    while (_stretchedSlots[at] >= 0)
        at = (at + 1) & mask;
    if (_stretchedSlots[at] == kGoneSlot)
        --_goneSlots;
    _stretchedSlots[at] = index;
}

void SdlDrawContext::UnlistStretched(std::int32_t index) {
    _stretchedSlots[SlotOf(index)] = kGoneSlot;
    // Slots of entries gone are walked past by every look-up that meets them: when they are
    // many, the table is made again with only the listed ones.
    if (++_goneSlots > _stretchedSlots.size() / 4) {
        std::fill(_stretchedSlots.begin(), _stretchedSlots.end(), kEmptySlot);
        _goneSlots = 0;
        for (std::size_t i = 0; i < _stretched.size(); ++i) {
            if (static_cast<std::int32_t>(i) != index)
                ListStretched(static_cast<std::int32_t>(i));
        }
    }
}

void SdlDrawContext::RemoveStretched(std::size_t i) {
    Stretched& s = _stretched[i];
    if (s.copy)
        DropCopy(s);
    const auto index = static_cast<std::int32_t>(i);
    UnlistStretched(index);
    const auto last = static_cast<std::int32_t>(_stretched.size() - 1);
    if (index != last) {
        _stretchedSlots[SlotOf(last)] = index;
        s = std::move(_stretched.back());
    }
    _stretched.pop_back();
}

SdlDrawContext::Stretched* SdlDrawContext::StretchedCopy(SDL_Texture* source,
                                                         std::uint64_t generation, Uint32 bakedTint,
                                                         const SDL_Rect& src, int width, int height,
                                                         bool atOnce) {
    // A copy is of its texture's pixels in one state of them (`generation`, a number no
    // other texture or state ever has). Found in another state, the texture's pixels have
    // changed, or a freed texture's place was taken: its entries of another state go. (Those
    // of a texture none of whose stretches is asked for again go as the least recently
    // asked for do.) The look-up takes the same time however many are listed: a busy screen
    // asks for a couple of hundred in every frame.
    std::int32_t found = FindStretched(source, bakedTint, src, width, height);
    if (found >= 0 && _stretched[static_cast<std::size_t>(found)].generation != generation) {
        for (std::size_t i = 0; i < _stretched.size();) {
            if (_stretched[i].source == source && _stretched[i].generation != generation)
                RemoveStretched(i);  // the last one takes its place
            else
                ++i;
        }
        found = -1;
    }
    const std::uint64_t use = ++_stretchedUses;
    if (found < 0) {
        // Asked for once: perhaps a size passing by in an animation. Remember it only.
        // Kept copies and stretches only remembered have room of their own (a screen drawn
        // whole asks for well over a hundred of each), so that sizes passing by push out
        // only each other, and a stretch asked for in every frame of a screen whose kept
        // copies fill their room is still remembered until it is asked for again.
        if (_stretched.size() - _copiesKept >= kMostRemembered) {
            // The new one takes the place of the least recently asked for.
            Stretched* oldest = nullptr;
            for (Stretched& e : _stretched) {
                if (!e.copy && (!oldest || e.lastUse < oldest->lastUse))
                    oldest = &e;
            }
            found = static_cast<std::int32_t>(oldest - _stretched.data());
            UnlistStretched(found);
            oldest->pixelsRead = false;
            std::vector<std::uint32_t>().swap(oldest->pixels);
        } else {
            found = static_cast<std::int32_t>(_stretched.size());
            _stretched.emplace_back();
        }
        Stretched& added = _stretched[static_cast<std::size_t>(found)];
        added.source = source;
        added.generation = generation;
        added.bakedTint = bakedTint;
        added.src = src;
        added.width = width;
        added.height = height;
        added.lastUse = use;
        added.lastFrame = _frames;
        ListStretched(found);
        if (!atOnce)
            return nullptr;
    }
    Stretched* entry = &_stretched[static_cast<std::size_t>(found)];
    entry->lastUse = use;
    const std::uint64_t askedBefore = std::exchange(entry->lastFrame, _frames);
    if (entry->copy)
        return entry;
    // Asked for again only many frames later, it is a size some animation passes by on each
    // of its runs: copied, such sizes fill the room of the copies and push out those of the
    // screen beneath, which are then all made again in the frame it is drawn again.
    if (!atOnce && _frames - askedBefore > kCopyWithinFrames)
        return nullptr;
    // At most a few full screens of copies are kept; the least recently drawn go first.
    constexpr std::int64_t kMostPixels = 6 * 540 * 960;
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    if (pixels > kMostPixels / 2)
        return nullptr;
    while (_stretchedPixels + pixels > kMostPixels) {
        Stretched* oldest = nullptr;
        for (Stretched& s : _stretched) {
            if (s.copy && (!oldest || s.lastUse < oldest->lastUse))
                oldest = &s;
        }
        if (!oldest)
            break;
        DropCopy(*oldest);
    }
    // And at most kMostCopies of them: the least recently drawn is only remembered again.
    // When even that one was asked for among the last so many stretches as are listed, the
    // screen draws more than there is room for: this one is drawn as it is, rather than
    // every copy being made anew in every frame.
    if (_copiesKept >= kMostCopies) {
        Stretched* oldest = nullptr;
        for (Stretched& s : _stretched) {
            if (s.copy && (!oldest || s.lastUse < oldest->lastUse))
                oldest = &s;
        }
        if (!oldest || use - oldest->lastUse <= _stretched.size())
            return nullptr;
        DropCopy(*oldest);
    }
    Uint32 format = 0;
    SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    SDL_Texture* copy =
        SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy)
        return nullptr;
    // SDL stretches into a picture of the drawn size with blending and tint off, then draws
    // that as it would have drawn the picture: so is the copy made.
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_BlendMode sourceBlend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &sourceBlend);
    SDL_SetRenderTarget(_renderer, copy);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopy(_renderer, source, &src, nullptr);
    if (bakedTint != 0xFFFFFFFFu) {
        // Then tinted as SDL tints the stretched picture it draws.
        if (SDL_Texture* tinted =
                SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height)) {
            SDL_SetRenderTarget(_renderer, tinted);
            SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(copy, static_cast<Uint8>(bakedTint >> 16),
                                   static_cast<Uint8>(bakedTint >> 8),
                                   static_cast<Uint8>(bakedTint));
            SDL_RenderCopy(_renderer, copy, nullptr, nullptr);
            SDL_DestroyTexture(copy);
            copy = tinted;
        } else {
            SDL_DestroyTexture(copy);
            copy = nullptr;
        }
    }
    SDL_SetRenderTarget(_renderer, target);
    SDL_SetTextureBlendMode(source, sourceBlend);
    if (!copy) {
        ApplyClip();
        return nullptr;
    }
    ApplyClip();
    entry->copy = copy;
    _stretchedPixels += pixels;
    ++_copiesKept;
    ++_stretchedMade;
    return entry;
}

const TexelPicture* SdlDrawContext::StretchedOnce(SDL_Texture* source, const SDL_Rect& src,
                                                  int width, int height) {
    // No larger than the screen: one kept for this, and its pixels read.
    constexpr int kMostScratchPixels = 540 * 960;
    Uint32 format = 0;
    if (static_cast<std::int64_t>(width) * height > kMostScratchPixels ||
        SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0)
        return nullptr;
    if (!_scratch || _scratchFormat != format || _scratchWidth < width || _scratchHeight < height) {
        const int w = std::max(width, _scratch && _scratchFormat == format ? _scratchWidth : 0);
        const int h = std::max(height, _scratch && _scratchFormat == format ? _scratchHeight : 0);
        if (_scratch)
            SDL_DestroyTexture(_scratch);
        _scratch = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!_scratch)
            return nullptr;
        _scratchFormat = format;
        _scratchWidth = w;
        _scratchHeight = h;
    }
    // Stretched as the copies are (StretchedCopy), into the scratch's top left corner.
    const SDL_Rect part{0, 0, width, height};
    const bool made = SdlTexture::CopyPlainly(_renderer, source, &src, _scratch, &part);
    if (!made || !ReadTargetPixels(_scratch, _scratchPixels, _scratchPicture, width, height))
        return nullptr;
    return &_scratchPicture;
}

const TexelPicture* SdlDrawContext::StretchedPixels(Stretched& entry) {
    if (!entry.pixelsRead) {
        entry.pixelsRead = true;
        if (!ReadTargetPixels(entry.copy, entry.pixels, entry.picture))
            std::vector<std::uint32_t>().swap(entry.pixels);
    }
    if (entry.pixels.empty())
        return nullptr;
    // The entry may have moved in its list since: its picture points at its own pixels.
    entry.picture.pixels = entry.pixels.data();
    return &entry.picture;
}

bool SdlDrawContext::TryBlendStretchedInMemory(const SdlTexture& texture, const SDL_Rect& src,
                                               const SDL_FRect& dst, SDL_Color color) {
    const int width = static_cast<int>(dst.w), height = static_cast<int>(dst.h);
    // No larger than the screen, as the scratch picture.
    constexpr std::int64_t kMostPixels = 540 * 960;
    if (!texture.PixelsFixed() || static_cast<std::int64_t>(width) * height > kMostPixels)
        return false;
    // A larger picture (an atlas page) is read into memory for this only if it is there
    // already: a second copy of every page a faded stretch is drawn from would stay for as
    // long as the page does.
    if (!texture.HoldsPixelsInMemory() &&
        static_cast<std::int64_t>(texture.Width()) * texture.Height() > kMostPixels)
        return false;
    const TexelPicture* picture = texture.PixelsInMemory(_renderer);
    BlendTarget target;
    if (!picture || !BlendingTarget(target))
        return false;
    // In the target's layout, as a stretch drawn into a picture of the source's format is
    // read back for blending.
    bool opaque = false;
    if (!_stretch.Stretch(*picture, src, width, height, target.channels, _stretchPixels, opaque))
        return false;
    const TexelPicture stretched{_stretchPixels.data(), width, height, width,
                                 target.channels,       opaque};
    return TryBlendPicture(stretched, {0, 0, width, height}, dst, color);
}

bool SdlDrawContext::FillBlitsAsOverlay(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    Uint32 format = 0;
    // The overlay is laid in the bytes of a picture of the frame's layout, red first.
    if (!_opaqueFrame || a == 0 || a == 255 ||
        SDL_QueryTexture(_opaqueFrame, &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_RGBA32 || OpaqueTwinOf(format) == 0)
        return false;
    const Uint32 asked = Uint32{r} | Uint32{g} << 8 | Uint32{b} << 16 | Uint32{a} << 24;
    if (_overlayTried && _overlayAsked == asked)
        return _overlayBlits;
    _overlayTried = true;
    _overlayAsked = asked;
    _overlayBlits = false;
    // Every value of every channel, beside other values of the others, blitted over as
    // TryFillAsBlit blits the fill into the frame.
    constexpr int kSide = 256;
    std::vector<std::uint8_t> pattern(kSide * kSide * 4), blitted(pattern.size());
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &pattern[static_cast<std::size_t>(y * kSide + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x * 7 + y);
            p[3] = 255;
        }
    }
    std::vector<std::uint32_t> colour(kSide * kSide,
                                      Uint32{r} | Uint32{g} << 8 | Uint32{b} << 16 | 0xFF000000u);
    SDL_Texture* under =
        SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, kSide, kSide);
    SDL_Texture* fill =
        SDL_CreateTexture(_renderer, OpaqueTwinOf(format), SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    bool read = false;
    if (under && fill && SDL_UpdateTexture(under, nullptr, pattern.data(), kSide * 4) == 0 &&
        SDL_UpdateTexture(fill, nullptr, colour.data(), kSide * 4) == 0) {
        SDL_SetTextureBlendMode(fill, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(fill, a);
        SDL_Texture* target = SDL_GetRenderTarget(_renderer);
        const SDL_Rect whole{0, 0, kSide, kSide};
        const SDL_FRect wholeF{0, 0, kSide, kSide};
        read = SDL_SetRenderTarget(_renderer, under) == 0 &&
               SDL_RenderSetClipRect(_renderer, nullptr) == 0 &&
               SDL_RenderCopyF(_renderer, fill, &whole, &wholeF) == 0 &&
               SDL_RenderReadPixels(_renderer, nullptr, format, blitted.data(), kSide * 4) == 0;
        SDL_SetRenderTarget(_renderer, target);
        ApplyClip();
    }
    if (under)
        SDL_DestroyTexture(under);
    if (fill)
        SDL_DestroyTexture(fill);
    if (!read)
        return false;
    const std::uint8_t c[3] = {r, g, b};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::uint8_t expected =
            i % 4 == 3 ? 255 : BoxBlur::OverlaidByte(pattern[i], c[i % 4], a);
        if (blitted[i] != expected)
            return false;
    }
    _overlayBlits = true;
    return true;
}

bool SdlDrawContext::TryDrawSolidPart(const SdlTexture& texture, const SDL_Rect& src,
                                      const SDL_FRect& dst, SDL_Color color) {
    const std::array<std::uint8_t, 3>* rgb = texture.SolidPart(src);
    if (!rgb)
        return false;
    // Stretched, the part is its one colour at every pixel, opaque. Drawn untinted at full
    // opacity it covers what is under it with that colour, as its copy blended would.
    if (color.a == 255 && color.r == 255 && color.g == 255 && color.b == 255) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, (*rgb)[0], (*rgb)[1], (*rgb)[2], 255);
        SDL_RenderFillRectF(_renderer, &dst);
        ++_solidPartsFilled;
        return true;
    }
    // Tinted or faded, its copy is blended here (TryBlendPicture): the same blend of a
    // picture whose every row is that colour, in the target's layout, as the copy is read.
    // The copy paths blend only into a render target.
    if (!_blendQuads)
        return false;
    BlendTarget target;
    if (!BlendingTarget(target) || target.channels.a < 0)
        return false;
    const int width = static_cast<int>(dst.w), height = static_cast<int>(dst.h);
    if (width <= 0 || height <= 0)
        return false;
    const PixelChannels& ch = target.channels;
    const std::uint32_t pixel = std::uint32_t{(*rgb)[0]} << ch.r | std::uint32_t{(*rgb)[1]} << ch.g |
                                std::uint32_t{(*rgb)[2]} << ch.b | std::uint32_t{255} << ch.a;
    if (_solidRow.size() < static_cast<std::size_t>(width) || _solidRow.front() != pixel)
        _solidRow.assign(std::max(_solidRow.size(), static_cast<std::size_t>(width)), pixel);
    // One row read for every row of the picture.
    const TexelPicture solid{_solidRow.data(), width, height, 0, ch, true};
    if (!TryBlendPicture(solid, {0, 0, width, height}, dst, color))
        return false;
    ++_solidPartsFilled;
    return true;
}

bool SdlDrawContext::TryFillAsBlit(const SDL_FRect& rect, Color color) {
    if (!_opaqueFrame || SDL_GetRenderTarget(_renderer) != _opaqueFrame ||
        rect.w * rect.h < kFillBlitMinimumArea || !IsWhole(rect.x) || !IsWhole(rect.y) ||
        !IsWhole(rect.w) || !IsWhole(rect.h)) {
        return false;
    }
    int width = 0, height = 0;
    Uint32 targetFormat = 0;
    SDL_QueryTexture(_opaqueFrame, &targetFormat, nullptr, &width, &height);
    const Uint32 format = OpaqueTwinOf(targetFormat);
    if (format == 0 || rect.w > static_cast<float>(width) || rect.h > static_cast<float>(height))
        return false;
    const Uint8 r = color.R8(), g = color.G8(), b = color.B8();
    FillTexture* fill = nullptr;
    for (FillTexture& f : _fillTextures) {
        if (f.format == format && f.r == r && f.g == g && f.b == b && f.width >= width &&
            f.height >= height) {
            fill = &f;
            break;
        }
    }
    if (!fill) {
        SDL_Texture* texture =
            SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!texture) return false;
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
        if (!pixels) {
            SDL_DestroyTexture(texture);
            return false;
        }
        SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, r, g, b));
        SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
        SDL_FreeSurface(pixels);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        if (_fillTextures.size() >= kFillTextureLimit) {
            auto oldest = _fillTextures.begin();
            for (auto it = _fillTextures.begin(); it != _fillTextures.end(); ++it) {
                if (it->lastUse < oldest->lastUse) oldest = it;
            }
            SDL_DestroyTexture(oldest->texture);
            _fillTextures.erase(oldest);
        }
        _fillTextures.push_back({texture, format, r, g, b, width, height, 0});
        fill = &_fillTextures.back();
    }
    fill->lastUse = ++_fillUses;
    ++_fillBlits;
    SDL_SetTextureAlphaMod(fill->texture, color.A8());
    const SDL_Rect source{0, 0, static_cast<int>(rect.w), static_cast<int>(rect.h)};
    SDL_RenderCopyF(_renderer, fill->texture, &source, &rect);
    return true;
}

void SdlDrawContext::DrawQuad(const Texture* texture, const Rect& uv,
                              const std::array<Vec2, 4>& c, Color color) {
    if (color.a <= 0) return;
    const bool axisAligned = c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y &&
                             c[1].y == c[2].y && c[0].x < c[3].x && c[0].y < c[1].y;
    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    ++_drawCalls;
    if (axisAligned) {
        // Each edge is rounded to a pixel on its own (the renderer would cut the position
        // and the size apart), so quads that share an edge, such as the nine parts of a
        // sliced frame while a popup scales in, meet with neither a gap nor an overlap.
        const float left = std::round(c[0].x), right = std::round(c[3].x);
        const float top = std::round(_height - c[1].y), bottom = std::round(_height - c[0].y);
        if (right <= left || bottom <= top) return;
        const SDL_FRect dst{left, top, right - left, bottom - top};
        if (!sdlTexture) {
            if (color.A8() < 255 && TryFillAsBlit(dst, color)) return;
            if (_fillsJoin && dst.w * dst.h <= kMostJoinedFillArea && DrawJoinedFill(dst, color))
                return;
            // Opaque fills need no blending, and the software renderer fills them far faster.
            SDL_SetRenderDrawBlendMode(_renderer, color.A8() == 255 ? SDL_BLENDMODE_NONE
                                                                    : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(_renderer, color.R8(), color.G8(), color.B8(), color.A8());
            SDL_RenderFillRectF(_renderer, &dst);
            return;
        }
        const SDL_Rect src{static_cast<int>(std::lround(uv.x)), static_cast<int>(std::lround(uv.y)),
                           static_cast<int>(std::lround(uv.width)),
                           static_cast<int>(std::lround(uv.height))};
        NoteDrawn(sdlTexture);
        SDL_Texture* drawn = sdlTexture->Get();
        const int width = static_cast<int>(dst.w), height = static_cast<int>(dst.h);
        SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
        const bool copyStretched = _stretchedCopies && (width != src.w || height != src.h) &&
                                   SDL_GetTextureScaleMode(drawn, &scaleMode) == 0 &&
                                   scaleMode == SDL_ScaleModeLinear;
        Uint32 bakedTint = 0xFFFFFFFFu;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Uint8 r = color.R8(), g = color.G8(), b = color.B8();
        if (sdlTexture->IsOpaque()) {
            blend = color.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            const bool tinted = r != 255 || g != 255 || b != 255;
            if (tinted && color.A8() == 255 && copyStretched) {
                // SDL tints a stretched picture after stretching it: its stretched copy is
                // kept tinted so.
                bakedTint = (Uint32{r} << 16) | (Uint32{g} << 8) | b;
            } else if (_tintedCopies && tinted && color.A8() == 255) {
                // A tinted opaque picture at full opacity: its tinted copy, copied as it is,
                // gives the pixels SDL's modulation would, without modulating each frame.
                if (SDL_Texture* copy = sdlTexture->TintedCopy(_renderer, r, g, b)) {
                    drawn = copy;
                    r = g = b = 255;
                }
            }
        } else if (color.A8() == 255 && r == 255 && g == 255 && b == 255 && width == src.w &&
                   height == src.h && sdlTexture->OpaquePart(src)) {
            // A sprite opaque throughout on a page with translucent ones (a screen's
            // background), untinted at its own size: blended, it would give its own bytes.
            blend = SDL_BLENDMODE_NONE;
        }
        // SDL stretches a picture that a clip cuts from a rounded part of its source, which
        // may put its pixels one off from those it draws uncut: a cut one is drawn from its
        // copy, made at once if need be.
        const bool cut = ClipCuts(dst);
        if (copyStretched && _solidPartFills && drawn == sdlTexture->Get() &&
            !sdlTexture->IsOpaque() &&
            TryDrawSolidPart(*sdlTexture, src, dst, SDL_Color{r, g, b, color.A8()}))
            return;
        if (copyStretched) {
            if (Stretched* entry = StretchedCopy(drawn, sdlTexture->ContentGeneration(), bakedTint,
                                                 src, width, height, cut)) {
                if (bakedTint != 0xFFFFFFFFu)
                    r = g = b = 255;
                // SDL blends its stretched picture as it does one drawn at its own size: it
                // is blended here so too.
                if (_blendQuads && blend == SDL_BLENDMODE_BLEND) {
                    if (const TexelPicture* picture = StretchedPixels(*entry);
                        picture && TryBlendPicture(*picture, {0, 0, width, height}, dst,
                                                   SDL_Color{r, g, b, color.A8()},
                                                   FormatOf(entry->copy)))
                        return;
                }
                SDL_Texture* stretched = entry->copy;
                SDL_SetTextureBlendMode(stretched, blend);
                SDL_SetTextureColorMod(stretched, r, g, b);
                SDL_SetTextureAlphaMod(stretched, color.A8());
                SDL_RenderCopyF(_renderer, stretched, nullptr, &dst);
                return;
            }
            // Asked for the first time (a size passing by, as a lane scales back in) and
            // tinted or faded: stretched into a scratch picture as SDL stretches it into
            // its own, then blended here, as its copy would be.
            if (!cut && _blendQuads && blend == SDL_BLENDMODE_BLEND &&
                (color.A8() < 255 || r != 255 || g != 255 || b != 255)) {
                // From the picture's own pixels, when it keeps them, stretched in memory with
                // SDL's bytes: no scratch picture drawn and read back.
                if (drawn == sdlTexture->Get() &&
                    TryBlendStretchedInMemory(*sdlTexture, src, dst,
                                              SDL_Color{r, g, b, color.A8()}))
                    return;
                if (const TexelPicture* picture = StretchedOnce(drawn, src, width, height);
                    picture && TryBlendPicture(*picture, {0, 0, width, height}, dst,
                                               SDL_Color{r, g, b, color.A8()}))
                    return;
            }
        }
        if (_stretchedCopies && cut && (width != src.w || height != src.h))
            _inexactlyClipped = true;
        // SDL blends a picture copied at its own size with a tint or an opacity pixel by
        // pixel through its general blitter, and a plain one through another: such a
        // picture is blended here instead (a plain one only from pixels held already, for
        // a copy of every page drawn would stay as long as the page does).
        const bool plain = color.A8() == 255 && r == 255 && g == 255 && b == 255;
        if (_blendQuads && blend == SDL_BLENDMODE_BLEND && drawn == sdlTexture->Get() &&
            width == src.w && height == src.h && (!plain || sdlTexture->HoldsPixelsInMemory())) {
            if (const TexelPicture* picture = PictureOf(sdlTexture);
                picture && TryBlendPicture(*picture, src, dst, SDL_Color{r, g, b, color.A8()},
                                           FormatOf(drawn)))
                return;
        }
        SDL_SetTextureBlendMode(drawn, blend);
        SDL_SetTextureColorMod(drawn, r, g, b);
        SDL_SetTextureAlphaMod(drawn, color.A8());
        SDL_RenderCopyF(_renderer, drawn, &src, &dst);
        return;
    }
    // Rotated or mirrored: two triangles.
    const float tw = sdlTexture ? static_cast<float>(sdlTexture->Width()) : 1;
    const float th = sdlTexture ? static_cast<float>(sdlTexture->Height()) : 1;
    const float u0 = uv.x / tw, u1 = uv.XMax() / tw, v0 = uv.y / th, v1 = uv.YMax() / th;
    const SDL_Color col = ToSdl(color);
    const SDL_Vertex v[4] = {
        {{c[0].x, _height - c[0].y}, col, {u0, v1}},
        {{c[1].x, _height - c[1].y}, col, {u0, v0}},
        {{c[2].x, _height - c[2].y}, col, {u1, v0}},
        {{c[3].x, _height - c[3].y}, col, {u1, v1}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (sdlTexture && sdlTexture->IsOpaque()) SDL_SetTextureBlendMode(sdlTexture->Get(), SDL_BLENDMODE_BLEND);
    if (!sdlTexture) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    if (sdlTexture && _blendQuads && TryBlendQuads(sdlTexture, v, 1))
        return;
    NoteDrawn(sdlTexture);
    SDL_RenderGeometry(_renderer, sdlTexture ? sdlTexture->Get() : nullptr, v, 4, idx, 6);
}

void SdlDrawContext::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    if (vertices.empty()) return;
    if (texture && _blitQuads && TryBlitQuads(static_cast<const SdlTexture*>(texture), vertices, indices)) {
        return;
    }
    _vertices.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& in = vertices[i];
        _vertices[i] = {{in.position.x, _height - in.position.y}, ToSdl(in.color), {in.uv.x, in.uv.y}};
    }
    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    if (sdlTexture) {
        SDL_SetTextureColorMod(sdlTexture->Get(), 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture->Get(), 255);
        // Vertex colours may be translucent: an opaque texture copies only in DrawQuad.
        if (sdlTexture->IsOpaque()) SDL_SetTextureBlendMode(sdlTexture->Get(), SDL_BLENDMODE_BLEND);
    } else {
        // Untextured triangles blend by the draw mode, which an opaque fill may have left off.
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    ++_drawCalls;
    bool quads = false;
    if (sdlTexture && _blendQuads && vertices.size() % 4 == 0 &&
        indices.size() == vertices.size() / 4 * 6) {
        // Quads as the skeletons lay them out: corners 0,1,2 and 0,2,3 of each four.
        quads = true;
        for (std::size_t i = 0; i < indices.size() && quads; ++i) {
            static constexpr int kCorner[6] = {0, 1, 2, 0, 2, 3};
            quads = indices[i] == static_cast<int>(i / 6 * 4) + kCorner[i % 6];
        }
        if (quads && TryBlendQuads(sdlTexture, _vertices.data(), vertices.size() / 4))
            return;
    }
    if (sdlTexture && _blendLists && !quads &&
        TryBlendTriangles(sdlTexture, _vertices.data(), _vertices.size(), indices))
        return;
    NoteDrawn(sdlTexture);
    SDL_RenderGeometry(_renderer, sdlTexture ? sdlTexture->Get() : nullptr, _vertices.data(),
                       static_cast<int>(_vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

bool SdlDrawContext::TryBlitQuads(const SdlTexture* texture, std::span<const Vertex> v,
                                  std::span<const int> indices) {
    // Quads laid out as 0,1,2,0,2,3 over four vertices each, axis-aligned, one colour.
    if (v.size() % 4 != 0 || indices.size() != v.size() / 4 * 6) return false;
    for (std::size_t q = 0; q < v.size(); q += 4) {
        const Vertex* c = &v[q];
        if (c[0].position.x != c[1].position.x || c[2].position.x != c[3].position.x ||
            c[0].position.y != c[3].position.y || c[1].position.y != c[2].position.y ||
            !(c[0].position.x < c[3].position.x) || !(c[0].position.y < c[1].position.y) ||
            !(c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color)) {
            return false;
        }
    }
    if (texture->IsOpaque()) SDL_SetTextureBlendMode(texture->Get(), SDL_BLENDMODE_BLEND);
    ++_drawCalls;
    if (_blendGlyphRuns && TryBlendGlyphRuns(texture, v))
        return true;
    for (std::size_t q = 0; q < v.size(); q += 4)
        BlitGlyph(*texture, GlyphBlitOf(*texture, &v[q], _height));
    return true;
}

SdlDrawContext::GlyphBlit SdlDrawContext::GlyphBlitOf(const SdlTexture& texture, const Vertex* c,
                                                      float height) {
    const float tw = static_cast<float>(texture.Width());
    const float th = static_cast<float>(texture.Height());
    GlyphBlit blit;
    blit.dst = {c[0].position.x, height - c[1].position.y, c[3].position.x - c[0].position.x,
                c[1].position.y - c[0].position.y};
    blit.src = {static_cast<int>(std::lround(c[1].uv.x * tw)),
                static_cast<int>(std::lround(c[1].uv.y * th)),
                static_cast<int>(std::lround((c[3].uv.x - c[1].uv.x) * tw)),
                static_cast<int>(std::lround((c[3].uv.y - c[1].uv.y) * th))};
    const Color col = c[0].color;
    blit.color = {col.R8(), col.G8(), col.B8(), col.A8()};
    return blit;
}

void SdlDrawContext::BlitGlyph(const SdlTexture& texture, const GlyphBlit& blit) {
    SDL_SetTextureColorMod(texture.Get(), blit.color.r, blit.color.g, blit.color.b);
    SDL_SetTextureAlphaMod(texture.Get(), blit.color.a);
    SDL_RenderCopyF(_renderer, texture.Get(), &blit.src, &blit.dst);
}

bool SdlDrawContext::TryBlendGlyphRuns(const SdlTexture* texture, std::span<const Vertex> v) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    BlendTarget target;
    if (SDL_GetTextureBlendMode(texture->Get(), &blend) != 0 || blend != SDL_BLENDMODE_BLEND ||
        !BlendingTarget(target))
        return false;
    const TexelPicture* picture = texture->PixelsInMemory(_renderer);
    if (!picture)
        return false;
    const auto limit = static_cast<float>(kTriangleCoordinateLimit);
    const bool plainly = FormatOf(texture->Get()) == target.format &&
                         picture->channels == target.channels && BlendsPlainlyAsSdl(target);
    const std::size_t quads = v.size() / 4;
    _glyphBlits.resize(quads);
    for (std::size_t q = 0; q < quads; ++q) {
        GlyphBlit& blit = _glyphBlits[q];
        blit = GlyphBlitOf(*texture, &v[q * 4], _height);
        const SDL_Rect& s = blit.src;
        const SDL_FRect& d = blit.dst;
        // SDL places a blit at its rectangle's corner and size, each cut to whole pixels.
        // White at full opacity it blends through another blitter of its own, matched here
        // when it blends as BlendPicturePlainly does. Stretched ones and those outside the
        // picture or out of range are left to it.
        const bool plain = blit.color.r == 255 && blit.color.g == 255 && blit.color.b == 255 &&
                           blit.color.a == 255;
        blit.bySdl = (plain && !plainly) || !(std::fabs(d.x) < limit && std::fabs(d.y) < limit) ||
                     static_cast<int>(d.w) != s.w || static_cast<int>(d.h) != s.h || s.x < 0 ||
                     s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > picture->width ||
                     s.y + s.h > picture->height;
    }
    // Runs of quads blended here, each in one read and write of the pixels they cover,
    // between those SDL blits, in order.
    std::size_t q = 0;
    while (q < quads) {
        if (_glyphBlits[q].bySdl) {
            BlitGlyph(*texture, _glyphBlits[q++]);
            continue;
        }
        const std::size_t first = q;
        SDL_Rect area{0, 0, 0, 0};
        for (; q < quads && !_glyphBlits[q].bySdl; ++q) {
            const GlyphBlit& blit = _glyphBlits[q];
            const SDL_Rect placed{static_cast<int>(blit.dst.x), static_cast<int>(blit.dst.y),
                                  blit.src.w, blit.src.h};
            GrowByClipped(area, placed, target.clip);
        }
        if (!SDL_RectEmpty(&area)) {
            _targetPixels.resize(static_cast<std::size_t>(area.w) *
                                 static_cast<std::size_t>(area.h));
            if (SDL_RenderReadPixels(_renderer, &area, target.format, _targetPixels.data(),
                                     area.w * 4) != 0) {
                for (std::size_t i = first; i < q; ++i)
                    BlitGlyph(*texture, _glyphBlits[i]);
                continue;
            }
            TargetPixels pixels{_targetPixels.data(), area.x, area.y,
                                area.w,               area.h, target.channels};
            for (std::size_t i = first; i < q; ++i) {
                const GlyphBlit& blit = _glyphBlits[i];
                const int x = static_cast<int>(blit.dst.x), y = static_cast<int>(blit.dst.y);
                const SDL_Color& c = blit.color;
                if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255)
                    BlendPicturePlainly(*picture, blit.src, pixels, x, y, area);
                else
                    BlendPicture(*picture, blit.src, pixels, x, y, area, c);
            }
            SDL_UpdateTexture(target.texture, &area, _targetPixels.data(), area.w * 4);
        }
        _glyphsBlended += static_cast<int>(q - first);  // or found wholly outside the clip
    }
    return true;
}

void SdlDrawContext::DrawQuadsWithSdl(SDL_Texture* texture, const SDL_Vertex* vertices,
                                      std::size_t quads) {
    while (_quadIndices.size() < quads * 6) {
        const int first = static_cast<int>(_quadIndices.size() / 6 * 4);
        for (const int k : {0, 1, 2, 0, 2, 3})
            _quadIndices.push_back(first + k);
    }
    SDL_RenderGeometry(_renderer, texture, vertices, static_cast<int>(quads * 4),
                       _quadIndices.data(), static_cast<int>(quads * 6));
}

bool SdlDrawContext::BlendingTarget(BlendTarget& out) {
    out.texture = SDL_GetRenderTarget(_renderer);
    int width = 0, height = 0;
    if (!out.texture ||
        SDL_QueryTexture(out.texture, &out.format, nullptr, &width, &height) != 0 ||
        !PixelChannels::Of(out.format, out.channels))
        return false;
    // The pixels SDL would draw into: the target within its clip.
    out.clip = {0, 0, width, height};
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_Rect set{};
        SDL_RenderGetClipRect(_renderer, &set);
        const SDL_Rect whole = out.clip;
        if (!SDL_IntersectRect(&whole, &set, &out.clip))
            out.clip = {0, 0, 0, 0};
    }
    return true;
}

const TexelPicture* SdlDrawContext::PictureOf(const SdlTexture* texture) {
    if (texture->PixelsFixed())
        return texture->PixelsInMemory(_renderer);
    // A render target's pixels change as it is drawn into again: they are read once for
    // each state of them (ContentGeneration), when that state is first drawn so.
    const std::uint64_t generation = texture->ContentGeneration();
    TargetPicture* slot = &_targetPictures[0];
    for (TargetPicture& t : _targetPictures) {
        if (t.generation == generation && !t.pixels.empty())
            return &t.picture;
        if (t.lastUse < slot->lastUse)
            slot = &t;
    }
    int access = 0;
    if (SDL_QueryTexture(texture->Get(), nullptr, &access, nullptr, nullptr) != 0 ||
        access != SDL_TEXTUREACCESS_TARGET ||
        !ReadTargetPixels(texture->Get(), slot->pixels, slot->picture)) {
        slot->pixels.clear();
        slot->generation = 0;
        return nullptr;
    }
    slot->generation = generation;
    slot->lastUse = ++_targetPictureUses;
    return &slot->picture;
}

bool SdlDrawContext::ReadTargetPixels(SDL_Texture* texture, std::vector<std::uint32_t>& pixels,
                                      TexelPicture& picture, int partWidth, int partHeight) {
    Uint32 format = 0;
    int access = 0, width = 0, height = 0;
    PixelChannels channels;
    if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 ||
        access != SDL_TEXTUREACCESS_TARGET || !PixelChannels::Of(format, channels) || width <= 0 ||
        height <= 0 || partWidth > width || partHeight > height)
        return false;
    if (partWidth > 0 && partHeight > 0) {
        width = partWidth;
        height = partHeight;
    }
    const SDL_Rect part{0, 0, width, height};
    // Read in the layout of the target drawn into, when it has one with alpha as the
    // texture has (each channel keeps its value), so that the two blend byte by byte.
    Uint32 targetFormat = 0;
    PixelChannels targetChannels;
    if (SDL_Texture* now = SDL_GetRenderTarget(_renderer);
        now && channels.a >= 0 &&
        SDL_QueryTexture(now, &targetFormat, nullptr, nullptr, nullptr) == 0 &&
        PixelChannels::Of(targetFormat, targetChannels) && targetChannels.a >= 0) {
        format = targetFormat;
        channels = targetChannels;
    }
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Read from it as a render target, then back to the target and clip as they were.
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    const SDL_bool clipped = SDL_RenderIsClipEnabled(_renderer);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(_renderer, &clip);
    const bool read = SDL_SetRenderTarget(_renderer, texture) == 0 &&
                      SDL_RenderReadPixels(_renderer, &part, format, pixels.data(), width * 4) == 0;
    SDL_SetRenderTarget(_renderer, target);
    SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
    if (!read)
        return false;
    bool opaque = true;
    if (channels.a >= 0) {
        const std::uint32_t alpha = std::uint32_t{255} << channels.a;
        opaque = std::all_of(pixels.begin(), pixels.end(),
                             [alpha](std::uint32_t p) { return (p & alpha) == alpha; });
    }
    picture = {pixels.data(), width, height, width, channels, opaque};
    return true;
}

bool SdlDrawContext::BlendsPlainlyAsSdl(const BlendTarget& target) {
    for (const auto& [format, same] : _plainBlendProbes)
        if (format == target.format)
            return same;
    // SDL's blit of a picture with alpha over a target of its layout: every alpha over a
    // spread of source and target bytes, blended by SDL and here, must give the same bytes.
    constexpr int kW = 256, kH = 32;
    bool same = false;
    std::vector<std::uint32_t> picturePixels(kW * kH), targetPixels(kW * kH), blitted(kW * kH);
    const PixelChannels& ch = target.channels;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto byte = [](int v) { return static_cast<std::uint32_t>(v & 255); };
            picturePixels[y * kW + x] = byte(x * 7 + y * 61) << ch.r | byte(x * 3 + y * 29) << ch.g |
                                        byte(255 - x + y * 17) << ch.b | byte(x) << ch.a;
            targetPixels[y * kW + x] = byte(y * 53 + x * 5) << ch.r | byte(x * 11 + y) << ch.g |
                                       byte(y * 97 + 13) << ch.b | byte(x * 5 + y * 41) << ch.a;
        }
    SDL_Texture* picture = SDL_CreateTexture(_renderer, target.format, SDL_TEXTUREACCESS_STATIC, kW, kH);
    SDL_Texture* into = SDL_CreateTexture(_renderer, target.format, SDL_TEXTUREACCESS_TARGET, kW, kH);
    if (picture && into && ch.a >= 0 &&
        SDL_UpdateTexture(picture, nullptr, picturePixels.data(), kW * 4) == 0 &&
        SDL_UpdateTexture(into, nullptr, targetPixels.data(), kW * 4) == 0) {
        SDL_Texture* was = SDL_GetRenderTarget(_renderer);
        const SDL_bool clipped = SDL_RenderIsClipEnabled(_renderer);
        SDL_Rect clip{};
        SDL_RenderGetClipRect(_renderer, &clip);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        const bool drawn = SDL_SetRenderTarget(_renderer, into) == 0 &&
                           SDL_RenderSetClipRect(_renderer, nullptr) == 0 &&
                           SDL_RenderCopy(_renderer, picture, nullptr, nullptr) == 0 &&
                           SDL_RenderReadPixels(_renderer, nullptr, target.format, blitted.data(),
                                                kW * 4) == 0;
        SDL_SetRenderTarget(_renderer, was);
        SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
        if (drawn) {
            const TexelPicture source{picturePixels.data(), kW, kH, kW, ch, false};
            TargetPixels here{targetPixels.data(), 0, 0, kW, kH, ch};
            same = BlendPicturePlainly(source, {0, 0, kW, kH}, here, 0, 0, {0, 0, kW, kH}) &&
                   targetPixels == blitted;
        }
    }
    if (picture)
        SDL_DestroyTexture(picture);
    if (into)
        SDL_DestroyTexture(into);
    _plainBlendProbes.emplace_back(target.format, same);
    return same;
}

bool SdlDrawContext::TryBlendPicture(const TexelPicture& picture, const SDL_Rect& src,
                                     const SDL_FRect& dst, SDL_Color color,
                                     Uint32 textureFormat) {
    BlendTarget target;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > picture.width ||
        src.y + src.h > picture.height ||
        !(std::fabs(dst.x) < kTriangleCoordinateLimit && std::fabs(dst.y) < kTriangleCoordinateLimit) ||
        !BlendingTarget(target))
        return false;
    // Neither tinted nor faded, SDL blends it through another blitter of its own.
    const bool plain = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    if (plain && (textureFormat != target.format || !(picture.channels == target.channels) ||
                  !BlendsPlainlyAsSdl(target)))
        return false;
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    const SDL_Rect placed{x, y, src.w, src.h};
    SDL_Rect area{};
    if (!SDL_IntersectRect(&placed, &target.clip, &area))
        return true;  // nothing of it shows
    _targetPixels.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
    if (SDL_RenderReadPixels(_renderer, &area, target.format, _targetPixels.data(), area.w * 4) != 0)
        return false;
    TargetPixels pixels{_targetPixels.data(), area.x, area.y, area.w, area.h, target.channels};
    if (plain)
        BlendPicturePlainly(picture, src, pixels, x, y, area);
    else
        BlendPicture(picture, src, pixels, x, y, area, color);
    SDL_UpdateTexture(target.texture, &area, _targetPixels.data(), area.w * 4);
    ++_picturesBlended;
    return true;
}

bool SdlDrawContext::TryBlendQuads(const SdlTexture* texture, const SDL_Vertex* v,
                                   std::size_t quads) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    BlendTarget blendTarget;
    if (!texture->PixelsFixed() || SDL_GetTextureBlendMode(texture->Get(), &blend) != 0 ||
        blend != SDL_BLENDMODE_BLEND || !BlendingTarget(blendTarget))
        return false;
    SDL_Texture* target = blendTarget.texture;
    const Uint32 targetFormat = blendTarget.format;
    const PixelChannels targetChannels = blendTarget.channels;
    const SDL_Rect clip = blendTarget.clip;
    const TexelPicture* picture = texture->PixelsInMemory(_renderer);
    if (!picture)
        return false;
    const auto tw = static_cast<float>(texture->Width());
    const auto th = static_cast<float>(texture->Height());
    const auto limit = static_cast<float>(kTriangleCoordinateLimit);
    _blendQuadList.resize(quads);
    for (std::size_t q = 0; q < quads; ++q) {
        const SDL_Vertex* c = v + q * 4;
        BlendQuad& quad = _blendQuadList[q];
        quad.bySdl = false;
        for (int k = 0; k < 4 && !quad.bySdl; ++k) {
            const SDL_Vertex& p = c[k];
            // Out of range or not a number: SDL's own handling is kept.
            if (!(std::fabs(p.position.x) < limit && std::fabs(p.position.y) < limit &&
                  p.tex_coord.x >= 0 && p.tex_coord.x <= 1 && p.tex_coord.y >= 0 &&
                  p.tex_coord.y <= 1)) {
                quad.bySdl = true;
                break;
            }
            quad.corners[k] = {static_cast<int>(p.position.x), static_cast<int>(p.position.y),
                               static_cast<int>(p.tex_coord.x * tw),
                               static_cast<int>(p.tex_coord.y * th), p.color};
        }
        // SDL draws the quads it takes as upright rectangles as stretched pictures: those
        // are left to it. (It finds the box's corners from the second triangle alone, so
        // of the upright quads only those whose diagonal 0-2 runs from the top left to the
        // bottom right on the target are taken so; it draws the others as triangles.)
        // QUORBIT_SDL_UPRIGHT_QUADS=1 leaves every upright quad to SDL.
        static constexpr int kFirst[3] = {0, 1, 2}, kSecond[3] = {0, 2, 3};
        const auto atBoxCorner = [&](const SDL_FPoint& p) {
            const SDL_FPoint& a = c[0].position;
            const SDL_FPoint& b = c[2].position;
            return (p.x == a.x && p.y == b.y) || (p.y == a.y && p.x == b.x);
        };
        if (!quad.bySdl &&
            (_uprightQuadsToSdl ? atBoxCorner(c[1].position) && atBoxCorner(c[3].position)
                                : SdlTakesAsRectangle(c, kFirst, kSecond)))
            quad.bySdl = true;
        if (!quad.bySdl) {
            const TriangleCorner* k = quad.corners;
            quad.bySdl = !CanBlendTriangle(*picture, k[0], k[1], k[2]) ||
                         !CanBlendTriangle(*picture, k[0], k[2], k[3]);
        }
    }
    // Runs of quads blended here, each in one read and write of the pixels they cover,
    // between the quads SDL draws, in order.
    std::size_t q = 0;
    while (q < quads) {
        if (_blendQuadList[q].bySdl) {
            DrawQuadsWithSdl(texture->Get(), v + q * 4, 1);
            ++q;
            continue;
        }
        const std::size_t first = q;
        SDL_Rect area{0, 0, 0, 0};
        for (; q < quads && !_blendQuadList[q].bySdl; ++q) {
            const TriangleCorner* k = _blendQuadList[q].corners;
            GrowByClipped(area, TriangleBounds(k[0], k[1], k[2]), clip);
            GrowByClipped(area, TriangleBounds(k[0], k[2], k[3]), clip);
        }
        if (SDL_RectEmpty(&area)) {
            _quadsBlended += static_cast<int>(q - first);  // nothing of them shows
            continue;
        }
        _targetPixels.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
        if (SDL_RenderReadPixels(_renderer, &area, targetFormat, _targetPixels.data(),
                                 area.w * 4) != 0) {
            DrawQuadsWithSdl(texture->Get(), v + first * 4, q - first);
            continue;
        }
        TargetPixels pixels{_targetPixels.data(), area.x, area.y, area.w, area.h, targetChannels};
        for (std::size_t i = first; i < q; ++i) {
            const TriangleCorner* k = _blendQuadList[i].corners;
            BlendTriangle(*picture, pixels, area, k[0], k[1], k[2]);
            BlendTriangle(*picture, pixels, area, k[0], k[2], k[3]);
        }
        SDL_UpdateTexture(target, &area, _targetPixels.data(), area.w * 4);
        _quadsBlended += static_cast<int>(q - first);
    }
    return true;
}

bool SdlDrawContext::TryBlendTriangles(const SdlTexture* texture, const SDL_Vertex* v,
                                       std::size_t count, std::span<const int> indices) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    BlendTarget target;
    if (count < 3 || indices.empty() || indices.size() % 3 != 0 || !texture->PixelsFixed() ||
        SDL_GetTextureBlendMode(texture->Get(), &blend) != 0 || blend != SDL_BLENDMODE_BLEND)
        return false;
    for (const int k : indices) {
        if (k < 0 || static_cast<std::size_t>(k) >= count)
            return false;
    }
    // SDL draws nothing of a list with a texel coordinate outside the picture; one that is
    // not a number it takes as it comes. Both are left to it.
    for (std::size_t i = 0; i < count; ++i) {
        const SDL_FPoint& uv = v[i].tex_coord;
        if (!(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1))
            return false;
    }
    if (!BlendingTarget(target))
        return false;
    const TexelPicture* picture = texture->PixelsInMemory(_renderer);
    if (!picture)
        return false;
    const auto tw = static_cast<float>(texture->Width());
    const auto th = static_cast<float>(texture->Height());
    const auto limit = static_cast<float>(kTriangleCoordinateLimit);
    // The list as SDL walks it: a triangle waits for the next one, and the two are drawn as
    // one rectangle or the waiting one as a triangle.
    _listParts.clear();
    const auto addTriangle = [&](const int k[3]) {
        ListPart part;
        for (int j = 0; j < 3; ++j) {
            part.k[j] = k[j];
            const SDL_Vertex& p = v[k[j]];
            if (!(std::fabs(p.position.x) < limit && std::fabs(p.position.y) < limit)) {
                part.bySdl = true;
                continue;
            }
            part.corners[j] = {static_cast<int>(p.position.x), static_cast<int>(p.position.y),
                               static_cast<int>(p.tex_coord.x * tw),
                               static_cast<int>(p.tex_coord.y * th), p.color};
        }
        if (!part.bySdl) {
            part.bySdl =
                !CanBlendTriangle(*picture, part.corners[0], part.corners[1], part.corners[2]);
        }
        _listParts.push_back(part);
    };
    int last[3] = {0, 0, 0};
    bool waiting = false;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const int now[3] = {indices[i], indices[i + 1], indices[i + 2]};
        if (!waiting) {
            std::copy(now, now + 3, last);
            waiting = true;
            continue;
        }
        if (SdlTakesAsRectangle(v, last, now)) {
            ListPart pair;
            std::copy(last, last + 3, pair.k);
            std::copy(now, now + 3, pair.k + 3);
            pair.count = 6;
            pair.bySdl = true;
            _listParts.push_back(pair);
            waiting = false;
            continue;
        }
        addTriangle(last);
        std::copy(now, now + 3, last);
    }
    if (waiting)
        addTriangle(last);

    // What SDL draws, it draws from the part's own corners alone: its walk over them comes
    // to the same rectangle or triangle.
    const auto drawWithSdl = [&](const ListPart& part) {
        SDL_Vertex corners[6];
        int local[6];
        int used = 0;
        for (int j = 0; j < part.count; ++j) {
            int at = 0;
            while (at < j && part.k[at] != part.k[j])
                ++at;
            if (at == j) {
                corners[used] = v[part.k[j]];
                local[j] = used++;
            } else {
                local[j] = local[at];
            }
        }
        SDL_RenderGeometry(_renderer, texture->Get(), corners, used, local, part.count);
    };
    const SDL_Rect& clip = target.clip;
    std::size_t p = 0;
    while (p < _listParts.size()) {
        if (_listParts[p].bySdl) {
            drawWithSdl(_listParts[p]);
            ++p;
            continue;
        }
        // A run of triangles blended here in one read and write of the pixels they cover.
        const std::size_t first = p;
        SDL_Rect area{0, 0, 0, 0};
        for (; p < _listParts.size() && !_listParts[p].bySdl; ++p) {
            const TriangleCorner* k = _listParts[p].corners;
            GrowByClipped(area, TriangleBounds(k[0], k[1], k[2]), clip);
        }
        if (SDL_RectEmpty(&area)) {
            _trianglesBlended += static_cast<int>(p - first);  // nothing of them shows
            continue;
        }
        _targetPixels.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
        if (SDL_RenderReadPixels(_renderer, &area, target.format, _targetPixels.data(),
                                 area.w * 4) != 0) {
            for (std::size_t i = first; i < p; ++i)
                drawWithSdl(_listParts[i]);
            continue;
        }
        TargetPixels pixels{_targetPixels.data(), area.x, area.y, area.w, area.h, target.channels};
        for (std::size_t i = first; i < p; ++i) {
            const TriangleCorner* k = _listParts[i].corners;
            BlendTriangle(*picture, pixels, area, k[0], k[1], k[2]);
        }
        SDL_UpdateTexture(target.texture, &area, _targetPixels.data(), area.w * 4);
        _trianglesBlended += static_cast<int>(p - first);
    }
    return true;
}

void SdlDrawContext::PushClip(const Rect& worldRect) {
    Rect r = worldRect;
    if (!_clips.empty()) r = Rect::Intersect(_clips.back(), r);
    _clips.push_back(r);
    ApplyClip();
}

void SdlDrawContext::PopClip() {
    if (!_clips.empty()) _clips.pop_back();
    ApplyClip();
}

bool SdlDrawContext::ClipCuts(const SDL_FRect& dst) const {
    if (_clips.empty())
        return false;
    const Rect& r = _clips.back();
    const auto x0 = static_cast<float>(std::floor(r.x));
    const auto x1 = static_cast<float>(std::ceil(r.XMax()));
    const auto yTop = static_cast<float>(std::floor(_height - r.YMax()));
    const auto yBottom = static_cast<float>(std::ceil(_height - r.y));
    return dst.x < x0 || dst.y < yTop || dst.x + dst.w > x1 || dst.y + dst.h > yBottom;
}

void SdlDrawContext::ApplyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const Rect& r = _clips.back();
    const int x0 = static_cast<int>(std::floor(r.x));
    const int x1 = static_cast<int>(std::ceil(r.XMax()));
    const int yTop = static_cast<int>(std::floor(_height - r.YMax()));
    const int yBottom = static_cast<int>(std::ceil(_height - r.y));
    // SDL treats an empty clip rectangle as "no clipping", so clip to a point off-screen.
    SDL_Rect rect{x0, yTop, x1 - x0, yBottom - yTop};
    if (rect.w <= 0 || rect.h <= 0) rect = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(_renderer, &rect);
}

}  // namespace engine

#include "engine/sdl/SdlDrawContext.h"

#include <cmath>

#include "engine/sdl/SdlTexture.h"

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

constexpr std::size_t kFillTextureLimit = 4;
constexpr float kFillBlitMinimumArea = 128 * 128;

}  // namespace

SdlDrawContext::~SdlDrawContext() {
    for (const FillTexture& fill : _fillTextures) SDL_DestroyTexture(fill.texture);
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
        SDL_SetTextureColorMod(sdlTexture->Get(), color.R8(), color.G8(), color.B8());
        SDL_SetTextureAlphaMod(sdlTexture->Get(), color.A8());
        if (sdlTexture->IsOpaque()) {
            SDL_SetTextureBlendMode(sdlTexture->Get(),
                                    color.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            // A tinted opaque picture at full opacity: its tinted copy, copied as it is,
            // gives the pixels SDL's modulation would, without modulating each frame.
            const bool tinted = color.R8() != 255 || color.G8() != 255 || color.B8() != 255;
            if (_tintedCopies && tinted && color.A8() == 255) {
                if (SDL_Texture* copy =
                        sdlTexture->TintedCopy(_renderer, color.R8(), color.G8(), color.B8())) {
                    SDL_RenderCopyF(_renderer, copy, &src, &dst);
                    return;
                }
            }
        }
        SDL_RenderCopyF(_renderer, sdlTexture->Get(), &src, &dst);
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
    const float tw = static_cast<float>(texture->Width());
    const float th = static_cast<float>(texture->Height());
    if (texture->IsOpaque()) SDL_SetTextureBlendMode(texture->Get(), SDL_BLENDMODE_BLEND);
    for (std::size_t q = 0; q < v.size(); q += 4) {
        const Vertex* c = &v[q];
        const SDL_FRect dst{c[0].position.x, _height - c[1].position.y,
                            c[3].position.x - c[0].position.x, c[1].position.y - c[0].position.y};
        const SDL_Rect src{static_cast<int>(std::lround(c[1].uv.x * tw)),
                           static_cast<int>(std::lround(c[1].uv.y * th)),
                           static_cast<int>(std::lround((c[3].uv.x - c[1].uv.x) * tw)),
                           static_cast<int>(std::lround((c[3].uv.y - c[1].uv.y) * th))};
        const Color col = c[0].color;
        SDL_SetTextureColorMod(texture->Get(), col.R8(), col.G8(), col.B8());
        SDL_SetTextureAlphaMod(texture->Get(), col.A8());
        SDL_RenderCopyF(_renderer, texture->Get(), &src, &dst);
    }
    ++_drawCalls;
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

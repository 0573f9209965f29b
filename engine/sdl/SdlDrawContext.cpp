#include "engine/sdl/SdlDrawContext.h"

#include <cmath>

#include "engine/sdl/SdlTexture.h"

namespace engine {
namespace {

SDL_Color ToSdl(Color c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }

}  // namespace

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

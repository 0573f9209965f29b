// Rotated quads blended by the draw context itself give the pixels SDL's software renderer
// gives when it draws their triangles.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/TriangleBlend.h"
#include "engine/ui/SoftEdge.h"

namespace engine {
namespace {

constexpr int kW = 220, kH = 180;

class TriangleBlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        // An opaque and a translucent picture, made from a surface as pictures are, and a
        // translucent one in the renderer's own page format, as atlas pages are.
        for (const bool opaque : {true, false}) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 40, 32, SDL_PIXELFORMAT_RGBA32);
            auto* px = static_cast<std::uint8_t*>(s->pixels);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 64; ++x) {
                    std::uint8_t* p = px + y * s->pitch + x * 4;
                    p[0] = static_cast<std::uint8_t>(x * 4);
                    p[1] = static_cast<std::uint8_t>(y * 6);
                    p[2] = static_cast<std::uint8_t>((x * y) & 255);
                    p[3] = opaque ? 255 : static_cast<std::uint8_t>((x * 9 + y * 5) % 256);
                }
            pictures.push_back(SdlTexture::FromSurface(renderer, s));
            SDL_FreeSurface(s);
        }
        std::vector<std::uint32_t> argb(50 * 30);
        for (int i = 0; i < 50 * 30; ++i)
            argb[static_cast<std::size_t>(i)] = (static_cast<std::uint32_t>((i * 7) % 256) << 24) |
                                                ((i * 13) % 256) << 16 | ((i * 3) % 256) << 8 |
                                                (i % 256);
        pictures.push_back(
            SdlTexture::FromPixels(renderer, argb.data(), 50, 30, SDL_PIXELFORMAT_ARGB8888, 24));
        ASSERT_NE(pictures.back(), nullptr);
        ASSERT_TRUE(pictures[0]->IsOpaque());
        for (auto& f : frames)
            f = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW,
                                  kH);
        // Frames in the atlas pages' own layout too.
        for (auto& f : pageFrames)
            f = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW,
                                  kH);
    }
    void TearDown() override {
        for (auto* f : frames)
            SDL_DestroyTexture(f);
        for (auto* f : pageFrames)
            SDL_DestroyTexture(f);
        pictures.clear();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }

    // A quad of the picture's part `uv` (pixels) turned by `angle` about its centre `at`.
    static std::array<Vertex, 4> Turned(const SdlTexture& picture, const Rect& uv, Vec2 at,
                                        Vec2 size, float angle, Color color) {
        const float c = std::cos(angle), s = std::sin(angle);
        const auto corner = [&](float dx, float dy) {
            return Vec2{at.x + dx * c - dy * s, at.y + dx * s + dy * c};
        };
        const float tw = static_cast<float>(picture.Width()),
                    th = static_cast<float>(picture.Height());
        const float u0 = uv.x / tw, u1 = uv.XMax() / tw, v0 = uv.y / th, v1 = uv.YMax() / th;
        const float hx = size.x / 2, hy = size.y / 2;
        return {Vertex{corner(-hx, -hy), color, {u0, v1}}, Vertex{corner(-hx, hy), color, {u0, v0}},
                Vertex{corner(hx, hy), color, {u1, v0}}, Vertex{corner(hx, -hy), color, {u1, v1}}};
    }

    // Clears a frame to a pattern (alpha varying too) and draws the quads with `context`,
    // inside `clip` when it is not empty.
    std::vector<std::uint8_t> Draw(SdlDrawContext& context, SDL_Texture* frame,
                                   const SdlTexture& picture, const std::vector<Vertex>& quads,
                                   const Rect& clip) {
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < kH; y += 6) {
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(y), 90, static_cast<Uint8>(255 - y),
                                   static_cast<Uint8>(120 + y / 2));
            const SDL_Rect band{0, y, kW, 6};
            SDL_RenderFillRect(renderer, &band);
        }
        std::vector<int> indices;
        for (int q = 0; q < static_cast<int>(quads.size()) / 4; ++q)
            for (const int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(q * 4 + k);
        if (clip.width > 0)
            context.PushClip(clip);
        context.DrawGeometry(&picture, quads, indices);
        if (clip.width > 0)
            context.PopClip();
        return ReadBackFrame();
    }

    // The frame drawn into, read back as RGBA bytes; the renderer draws to its window again.
    std::vector<std::uint8_t> ReadBackFrame() const {
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<std::shared_ptr<SdlTexture>> pictures;
    std::array<SDL_Texture*, 2> frames{};
    std::array<SDL_Texture*, 2> pageFrames{};
};

TEST_F(TriangleBlendTest, TurnedQuadsGiveThePixelsSdlDrawsForTheirTriangles) {
    struct Placement {
        Vec2 at, size;
        float angle;
    };
    // Turned a little, a lot, a quarter plus a bit, upside down; shrunk and grown; partly
    // off the frame on each side; thin; tiny; wide enough that its rows are blended in more
    // than one run (a light ray across the screen).
    const Placement placements[] = {
        {{110, 90}, {60, 40}, 0.1f},         {{100, 80}, {64, 40}, 0.7853f},
        {{70, 60}, {90, 50}, 1.7f},          {{120, 100}, {30, 20}, 3.0f},
        {{10, 20}, {80, 60}, 0.4f},          {{210, 170}, {70, 50}, -0.6f},
        {{110, 90}, {150, 3}, 0.33f},        {{50, 150}, {5, 4}, 2.2f},
        {{140, 60}, {127.3f, 81.7f}, -2.9f}, {{110, 90}, {210, 90}, 0.06f},
    };
    const Rect uvs[] = {{0, 0, 64, 40}, {7, 5, 21, 17}};
    const Color colors[] = {Color::White(), Color(0.8f, 0.5f, 1, 1), Color(1, 1, 1, 0.6f),
                            Color(0.3f, 0.9f, 0.6f, 0.45f), Color(1, 1, 1, 0.01f)};
    const Rect clips[] = {{0, 0, 0, 0}, {60.5f, 40, 80, 70.5f}};
    int cases = 0;
    for (std::size_t picture = 0; picture < pictures.size(); ++picture)
        for (const Placement& p : placements)
            for (const Rect& uv : uvs)
                for (const Color& color : colors)
                    for (const Rect& clip : clips) {
                        const SdlTexture& texture = *pictures[picture];
                        const Rect part = picture == 2 ? Rect{3, 2, 40, 25} : uv;
                        const auto q = Turned(texture, part, p.at, p.size, p.angle, color);
                        const std::vector<Vertex> quads(q.begin(), q.end());
                        SdlDrawContext bySdl(renderer, static_cast<float>(kH));
                        SdlDrawContext blending(renderer, static_cast<float>(kH));
                        blending.SetBlendRotatedQuads(true);
                        const auto expected = Draw(bySdl, frames[0], texture, quads, clip);
                        const auto drawn = Draw(blending, frames[1], texture, quads, clip);
                        ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                            << "picture " << picture << ", at " << p.at.x << "," << p.at.y
                            << " angle " << p.angle << ", uv " << part.x << ", colour " << color.r
                            << "," << color.a << ", clipped " << (clip.width > 0);
                        EXPECT_EQ(blending.QuadsBlended(), 1)
                            << "picture " << picture << ", at " << p.at.x << "," << p.at.y
                            << ", uv " << part.x << ", colour " << color.a << ", clipped "
                            << (clip.width > 0);
                        ++cases;
                    }
    EXPECT_EQ(cases, 3 * 10 * 2 * 5 * 2);
}

TEST_F(TriangleBlendTest, OverlappingPartsInOneCallKeepTheirOrderBesideTheRectanglesSdlDraws) {
    // Seven parts of one skeleton-like call: turned ones overlapping each other, an upright
    // one (which SDL draws as two triangles), a mirrored upright one (which it draws as a
    // stretched rectangle) between them, and one whose corners differ in colour. The
    // picture is stretched smoothly, so a rectangle drawn as triangles would differ.
    const SdlTexture& texture = *pictures[1];
    std::vector<Vertex> quads;
    const auto add = [&](const std::array<Vertex, 4>& q) {
        quads.insert(quads.end(), q.begin(), q.end());
    };
    add(Turned(texture, {0, 0, 64, 40}, {100, 90}, {80, 50}, 0.5f, Color::White()));
    add(Turned(texture, {0, 0, 64, 40}, {110, 95}, {70, 45}, 0.0f, Color(1, 1, 1, 0.8f)));
    add(Turned(texture, {4, 4, 30, 30}, {120, 100}, {50, 50}, -0.9f, Color(0.6f, 1, 0.7f, 0.9f)));
    auto shaded = Turned(texture, {10, 0, 40, 40}, {90, 80}, {60, 60}, 1.2f, Color::White());
    shaded[1].color = Color(1, 0.2f, 0.2f, 0.5f);
    shaded[2].color = Color(0.2f, 0.2f, 1, 1);
    add(shaded);
    add(Turned(texture, {0, 0, 64, 40}, {105, 85}, {40, 30}, 2.5f, Color::White()));
    // Upright and mirrored, so that SDL takes it as a rectangle.
    auto mirrored = Turned(texture, {0, 0, 64, 40}, {100, 88}, {66, 42}, 0.0f, Color::White());
    for (Vertex& corner : mirrored)
        corner.position.x = 200 - corner.position.x;
    add(mirrored);
    add(Turned(texture, {0, 0, 64, 40}, {112, 92}, {30, 30}, 0.3f, Color(1, 1, 1, 0.9f)));
    SDL_SetTextureScaleMode(texture.Get(), SDL_ScaleModeLinear);
    for (const Rect clip : {Rect{0, 0, 0, 0}, Rect{95, 70, 40, 50}}) {
        SdlDrawContext bySdl(renderer, static_cast<float>(kH));
        SdlDrawContext blending(renderer, static_cast<float>(kH));
        blending.SetBlendRotatedQuads(true);
        const auto expected = Draw(bySdl, frames[0], texture, quads, clip);
        const auto drawn = Draw(blending, frames[1], texture, quads, clip);
        ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
            << "clipped " << (clip.width > 0);
        EXPECT_EQ(blending.QuadsBlended(), 6);
    }
}

TEST_F(TriangleBlendTest, QuadsWithUprightEdgesAreBlendedAndUprightRectanglesLeftToSdl) {
    // Corners 0..3 (y up) of quads that share a row or a column somewhere: SDL draws the
    // upright rectangles whose diagonal 0-2 runs from the top left to the bottom right on
    // the target (the mirrored and the flipped ones) as stretched pictures, the others,
    // upright ones in the skeletons' own order among them, as triangles.
    struct Shape {
        std::array<Vec2, 4> corners;
        bool blended;
    };
    const Shape shapes[] = {
        {{Vec2{40, 40}, Vec2{40, 90}, Vec2{120, 90}, Vec2{120, 40}}, true},     // upright
        {{Vec2{120, 40}, Vec2{120, 90}, Vec2{40, 90}, Vec2{40, 40}}, false},    // mirrored
        {{Vec2{40, 90}, Vec2{40, 40}, Vec2{120, 40}, Vec2{120, 90}}, false},    // flipped
        {{Vec2{120, 90}, Vec2{120, 40}, Vec2{40, 40}, Vec2{40, 90}}, true},     // turned over
        {{Vec2{40, 40}, Vec2{40.5f, 90}, Vec2{120, 90}, Vec2{120, 40}}, true},  // one corner off
        {{Vec2{40, 40}, Vec2{40, 90}, Vec2{130, 110}, Vec2{130, 60}}, true},    // sheared
        {{Vec2{40, 40}, Vec2{60, 90}, Vec2{100, 90}, Vec2{120, 40}}, true},     // trapezoid
        {{Vec2{30, 70}, Vec2{80, 120}, Vec2{130, 70}, Vec2{80, 20}}, true},     // diamond
    };
    const SdlTexture& texture = *pictures[1];
    SDL_SetTextureScaleMode(texture.Get(), SDL_ScaleModeLinear);
    const Vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (const Color& color : {Color::White(), Color(0.5f, 0.9f, 1, 0.7f)}) {
        for (const Shape& shape : shapes) {
            std::vector<Vertex> quad;
            for (int k = 0; k < 4; ++k)
                quad.push_back({shape.corners[k], color, uvs[k]});
            SdlDrawContext bySdl(renderer, static_cast<float>(kH));
            SdlDrawContext blending(renderer, static_cast<float>(kH));
            blending.SetBlendRotatedQuads(true);
            const auto expected = Draw(bySdl, frames[0], texture, quad, {0, 0, 0, 0});
            const auto drawn = Draw(blending, frames[1], texture, quad, {0, 0, 0, 0});
            ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                << "corner 1 at " << shape.corners[1].x << "," << shape.corners[1].y;
            EXPECT_EQ(blending.QuadsBlended(), shape.blended ? 1 : 0);
        }
    }
}

TEST_F(TriangleBlendTest, APictureAtItsOwnSizeTintedOrTranslucentGivesThePixelsSdlBlits) {
    const auto draw = [&](SdlDrawContext& context, SDL_Texture* frame, const SdlTexture& picture,
                          const Rect& uv, Vec2 at, Color color, const Rect& clip) {
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < kH; y += 6) {
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(y), 90, static_cast<Uint8>(255 - y),
                                   static_cast<Uint8>(120 + y / 2));
            const SDL_Rect band{0, y, kW, 6};
            SDL_RenderFillRect(renderer, &band);
        }
        if (clip.width > 0)
            context.PushClip(clip);
        context.DrawQuad(&picture, uv,
                         {Vec2{at.x, at.y}, Vec2{at.x, at.y + uv.height},
                          Vec2{at.x + uv.width, at.y + uv.height}, Vec2{at.x + uv.width, at.y}},
                         color);
        if (clip.width > 0)
            context.PopClip();
        return ReadBackFrame();
    };
    // Inside the frame, and partly off each side of it.
    const Vec2 places[] = {{30, 40}, {-20, 60}, {190, 10}, {80, -15}, {100, 160}};
    const Color colors[] = {Color(1, 1, 1, 0.6f), Color(0.8f, 0.5f, 1, 1),
                            Color(0.3f, 0.9f, 0.6f, 0.45f), Color(1, 1, 1, 0.01f),
                            Color::White()};
    const Rect clips[] = {{0, 0, 0, 0}, {50.5f, 30, 90, 60.5f}};
    int blended = 0;
    for (const auto& frameSet : {frames, pageFrames})
        for (std::size_t picture = 0; picture < pictures.size(); ++picture)
            for (const Vec2& at : places)
                for (const Color& color : colors)
                    for (const Rect& clip : clips) {
                        const SdlTexture& texture = *pictures[picture];
                        const Rect uv = picture == 2 ? Rect{3, 2, 40, 25} : Rect{5, 4, 50, 30};
                        SdlDrawContext bySdl(renderer, static_cast<float>(kH));
                        SdlDrawContext blending(renderer, static_cast<float>(kH));
                        blending.SetBlendRotatedQuads(true);
                        const auto expected =
                            draw(bySdl, frameSet[0], texture, uv, at, color, clip);
                        const auto drawn =
                            draw(blending, frameSet[1], texture, uv, at, color, clip);
                        ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                            << "frame layout " << (frameSet == pageFrames) << ", picture "
                            << picture << ", at " << at.x << "," << at.y << ", colour " << color.r
                            << "," << color.a << ", clipped " << (clip.width > 0);
                        EXPECT_LE(blending.PicturesBlended(), 1);
                        blended += blending.PicturesBlended();
                    }
    // All but those that the clip leaves out.
    EXPECT_GT(blended, 2 * 3 * 5 * 4);
    // Plain, a translucent picture whose pixels are held is blended here too, as SDL's
    // blitter for it blends; one in another layout than the frame's, for which SDL takes
    // yet another blitter, is left to it.
    SdlDrawContext blending(renderer, static_cast<float>(kH));
    blending.SetBlendRotatedQuads(true);
    ASSERT_TRUE(pictures[1]->HoldsPixelsInMemory());
    draw(blending, frames[1], *pictures[1], {0, 0, 64, 40}, {30, 40}, Color::White(), {0, 0, 0, 0});
    EXPECT_EQ(blending.PicturesBlended(), 1);
    draw(blending, frames[1], *pictures[2], {3, 2, 40, 25}, {30, 40}, Color::White(), {0, 0, 0, 0});
    EXPECT_EQ(blending.PicturesBlended(), 1);
    draw(blending, frames[1], *pictures[1], {0, 0, 64, 40}, {30, 40}, Color(1, 1, 1, 0.5f),
         {0, 0, 0, 0});
    EXPECT_EQ(blending.PicturesBlended(), 2);
}

TEST_F(TriangleBlendTest, PicturesWhosePixelsChangeAreLeftToSdl) {
    // A glyph page grows after it is made: a copy of its pixels would go stale.
    SDL_Texture* raw =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 16, 16);
    SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
    SdlTexture page(raw, 16, 16);
    const auto q = Turned(page, {0, 0, 16, 16}, {50, 50}, {30, 30}, 0.4f, Color::White());
    SdlDrawContext blending(renderer, static_cast<float>(kH));
    blending.SetBlendRotatedQuads(true);
    Draw(blending, frames[0], page, std::vector<Vertex>(q.begin(), q.end()), {0, 0, 0, 0});
    EXPECT_EQ(blending.QuadsBlended(), 0);
}

TEST_F(TriangleBlendTest, PiecesOfASoftEdgedMaskGiveThePixelsSdlDraws) {
    // A soft-edged mask cuts each picture at the lines where its fade begins and ends and
    // fades the pieces' corners: SDL draws the pieces in one colour that are upright
    // rectangles as stretched pictures and the others (fading ones, turned ones) as
    // triangles.
    struct Mask {
        Rect rect;
        Vec2 softness;
    };
    const Mask masks[] = {
        {{20, 10, 180, 160}, {120, 0}},        // fading left and right
        {{0, 30, 220, 110}, {0, 90}},          // fading at the top and the bottom
        {{30.5f, 20, 150, 140.5f}, {60, 50}},  // both, off whole pixels
        {{-60, 0, 200, 180}, {300, 0}},        // a wipe: one band only on the frame
    };
    struct Part {
        Rect uv;
        Vec2 at, size;
        float angle;  // 0: drawn upright by DrawQuad
        Color color;
    };
    const Part parts[] = {
        {{0, 0, 64, 40}, {110, 90}, {220, 180}, 0, Color::White()},  // a background
        {{5, 4, 50, 30}, {60, 70}, {75, 45}, 0, Color(1, 1, 1, 0.7f)},
        {{0, 0, 64, 40}, {150, 100}, {90, 60}, 0, Color(0.6f, 0.9f, 1, 1)},
        {{0, 0, 64, 40}, {120, 80}, {80, 50}, 0.6f, Color::White()},
        {{7, 5, 21, 17}, {40, 140}, {50, 40}, -1.9f, Color(0.8f, 0.5f, 1, 0.8f)},
        {{0, 0, 64, 40}, {150, 60}, {64, 40}, 0, Color::White()},  // at its own size
    };
    const Rect clips[] = {{0, 0, 0, 0}, {40.5f, 25, 120, 100.5f}};
    int blended = 0;
    for (const auto& frameSet : {frames, pageFrames})
        for (std::size_t picture = 0; picture < pictures.size(); ++picture)
            for (const Mask& mask : masks)
                for (const Rect& clip : clips) {
                    const SdlTexture& texture = *pictures[picture];
                    const auto draw = [&](SdlDrawContext& context, SDL_Texture* frame) {
                        SoftEdgeDrawContext soft(context, mask.rect, mask.softness);
                        std::vector<Vertex> none;
                        Draw(context, frame, texture, none, {0, 0, 0, 0});
                        SDL_SetRenderTarget(renderer, frame);
                        if (clip.width > 0)
                            context.PushClip(clip);
                        context.PushClip(mask.rect);
                        for (const Part& part : parts) {
                            const Rect uv = picture == 2 ? Rect{3, 2, 40, 25} : part.uv;
                            const auto q =
                                Turned(texture, uv, part.at, part.size, part.angle, part.color);
                            if (part.angle == 0) {
                                soft.DrawQuad(
                                    &texture, uv,
                                    {q[0].position, q[1].position, q[2].position, q[3].position},
                                    part.color);
                            } else {
                                const int indices[6] = {0, 1, 2, 0, 2, 3};
                                soft.DrawGeometry(&texture, q, indices);
                            }
                        }
                        context.PopClip();
                        if (clip.width > 0)
                            context.PopClip();
                        return ReadBackFrame();
                    };
                    SdlDrawContext bySdl(renderer, static_cast<float>(kH));
                    SdlDrawContext blending(renderer, static_cast<float>(kH));
                    blending.SetBlendRotatedQuads(true);
                    const auto expected = draw(bySdl, frameSet[0]);
                    const auto drawn = draw(blending, frameSet[1]);
                    ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                        << "frame layout " << (frameSet == pageFrames) << ", picture " << picture
                        << ", mask at " << mask.rect.x << "," << mask.rect.y << " soft "
                        << mask.softness.x << "," << mask.softness.y << ", clipped "
                        << (clip.width > 0);
                    blended += blending.TrianglesBlended();
                }
    EXPECT_GT(blended, 0);
}

TEST_F(TriangleBlendTest, LargePiecesStretchedFromAFewTexelsGiveThePixelsSdlDraws) {
    // A curtain: a few texels of a page stretched over the frame through a wipe's soft
    // edge, untinted, tinted and faded, upright and turned. Each piece takes every texel
    // many times. Pages in both layouts, translucent but for the block the curtain is cut
    // from; one part straddles the block's edge.
    struct Layout {
        Uint32 format;
        int r, g, b;
    };
    const Layout layouts[] = {{SDL_PIXELFORMAT_RGBA32, 0, 8, 16},
                              {SDL_PIXELFORMAT_ARGB8888, 16, 8, 0}};
    struct Part {
        Rect uv;
        float angle;
        Vec2 at, size;
    };
    const Part parts[] = {
        {{22, 12, 6, 5}, 0, {110, 90}, {240, 200}},     // upright, inside the block
        {{21, 11, 9, 7}, 0, {100, 80}, {170, 130}},     // upright, smaller
        {{22, 12, 6, 5}, 0.3f, {110, 90}, {200, 160}},  // turned
        {{17, 8, 7, 6}, 0, {110, 90}, {230, 190}},      // across the block's edge
    };
    const Color colors[] = {Color::White(), Color(0.18f, 0.16f, 0.31f, 1),
                            Color(0.9f, 0.6f, 0.3f, 0.75f)};
    struct Mask {
        Rect rect;
        Vec2 softness;
    };
    const Mask masks[] = {
        {{0, -40, 220, 150}, {0, 120}},  // a wipe's band coming down
        {{0, 60, 220, 200}, {0, 300}},   // going up, its band wider than the frame's half
        {{-30, 0, 150, 180}, {200, 0}},  // across
    };
    int blended = 0;
    for (const Layout& layout : layouts) {
        std::vector<std::uint32_t> texels(60 * 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool block = x >= 20 && x < 40 && y >= 10 && y < 30;
                const auto alpha = static_cast<std::uint32_t>(block ? 255 : (x * 11 + y * 7) % 256);
                texels[static_cast<std::size_t>(y * 60 + x)] =
                    alpha << 24 | static_cast<std::uint32_t>(x * 4) << layout.r |
                    static_cast<std::uint32_t>(y * 6) << layout.g |
                    static_cast<std::uint32_t>((x * y) & 255) << layout.b;
            }
        const auto page =
            SdlTexture::FromPixels(renderer, texels.data(), 60, 40, layout.format, 24);
        ASSERT_NE(page, nullptr);
        for (const auto& frameSet : {frames, pageFrames})
            for (const Part& part : parts)
                for (const Color& color : colors)
                    for (const Mask& mask : masks) {
                        const auto draw = [&](SdlDrawContext& context, SDL_Texture* frame) {
                            SoftEdgeDrawContext soft(context, mask.rect, mask.softness);
                            std::vector<Vertex> none;
                            Draw(context, frame, *page, none, {0, 0, 0, 0});
                            SDL_SetRenderTarget(renderer, frame);
                            context.PushClip(mask.rect);
                            const auto q =
                                Turned(*page, part.uv, part.at, part.size, part.angle, color);
                            if (part.angle == 0) {
                                soft.DrawQuad(
                                    page.get(), part.uv,
                                    {q[0].position, q[1].position, q[2].position, q[3].position},
                                    color);
                            } else {
                                const int indices[6] = {0, 1, 2, 0, 2, 3};
                                soft.DrawGeometry(page.get(), q, indices);
                            }
                            context.PopClip();
                            return ReadBackFrame();
                        };
                        SdlDrawContext bySdl(renderer, static_cast<float>(kH));
                        SdlDrawContext blending(renderer, static_cast<float>(kH));
                        blending.SetBlendRotatedQuads(true);
                        const auto expected = draw(bySdl, frameSet[0]);
                        const auto drawn = draw(blending, frameSet[1]);
                        ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                            << "page layout " << layout.format << ", frame layout "
                            << (frameSet == pageFrames) << ", part at uv " << part.uv.x << ","
                            << part.uv.y << " angle " << part.angle << ", colour " << color.r << ","
                            << color.a << ", mask at " << mask.rect.x << "," << mask.rect.y;
                        blended += blending.TrianglesBlended();
                    }
    }
    EXPECT_GT(blended, 0);
}

// The pixels of a triangle as SDL's software renderer means them, worked out plainly for
// each pixel of the frame in 64 bits: the corners at twice their size, pixel centres
// inside all three edges (those on a top or left edge included), and the texel of each the
// corners' texels weighted by its edge values, over the area, rounded down; texels up to
// the largest corner texel included. Only opaque texels drawn untinted, so each covered
// pixel is its texel.
struct PlainCorner {
    std::int64_t x, y, u, v;
};

std::vector<std::uint32_t> PlainTriangle(const std::vector<std::uint32_t>& picture, int pitch,
                                         std::vector<std::uint32_t> frame, int width,
                                         std::array<PlainCorner, 3> k) {
    for (auto axis : {&PlainCorner::u, &PlainCorner::v}) {
        const std::int64_t low = std::min({k[0].*axis, k[1].*axis, k[2].*axis});
        const std::int64_t high = std::max({k[0].*axis, k[1].*axis, k[2].*axis});
        for (auto& c : k)
            if (high > low && c.*axis == high)
                --(c.*axis);
    }
    const auto cross = [](const PlainCorner& a, const PlainCorner& b, std::int64_t px,
                          std::int64_t py) {
        return (2 * b.x - 2 * a.x) * (py - 2 * a.y) - (2 * b.y - 2 * a.y) * (px - 2 * a.x);
    };
    const std::int64_t signedArea = cross(k[0], k[1], 2 * k[2].x, 2 * k[2].y);
    const bool clockwise = signedArea > 0;
    const std::int64_t area = clockwise ? signedArea : -signedArea;
    const auto topLeft = [&](const PlainCorner& a, const PlainCorner& b) {
        if (clockwise)
            return (a.y == b.y && a.x < b.x) || b.y < a.y;
        return (a.y == b.y && b.x < a.x) || a.y < b.y;
    };
    const std::int64_t height = static_cast<std::int64_t>(frame.size()) / width;
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x) {
            if (x < std::min({k[0].x, k[1].x, k[2].x}) || x >= std::max({k[0].x, k[1].x, k[2].x}) ||
                y < std::min({k[0].y, k[1].y, k[2].y}) || y >= std::max({k[0].y, k[1].y, k[2].y}))
                continue;
            const std::int64_t sign = clockwise ? 1 : -1;
            const std::int64_t w0 = sign * cross(k[1], k[2], 2 * x + 1, 2 * y + 1);
            const std::int64_t w1 = sign * cross(k[2], k[0], 2 * x + 1, 2 * y + 1);
            const std::int64_t w2 = sign * cross(k[0], k[1], 2 * x + 1, 2 * y + 1);
            if (w0 + (topLeft(k[1], k[2]) ? 0 : -1) < 0 ||
                w1 + (topLeft(k[2], k[0]) ? 0 : -1) < 0 || w2 + (topLeft(k[0], k[1]) ? 0 : -1) < 0)
                continue;
            const std::int64_t u =
                (w0 * (k[0].u - k[2].u) + w1 * (k[1].u - k[2].u) + k[2].u * area) / area;
            const std::int64_t v =
                (w0 * (k[0].v - k[2].v) + w1 * (k[1].v - k[2].v) + k[2].v * area) / area;
            frame[static_cast<std::size_t>(y * width + x)] =
                picture[static_cast<std::size_t>(v * pitch + u)];
        }
    return frame;
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

TEST_F(TriangleBlendTest, TrianglesWhoseTexelsSdlOverflowsAreBlendedWithTheirTrueTexels) {
    // A wide page stretched over a whole portrait frame: the third corner's texel times the
    // area passes an int, which SDL's own filler overflows (it then reads outside the page).
    constexpr int kFrameW = 540, kFrameH = 960, kPageW = 2048, kPageH = 8;
    std::vector<std::uint32_t> page(kPageW * kPageH);
    for (int v = 0; v < kPageH; ++v)
        for (int u = 0; u < kPageW; ++u)
            page[static_cast<std::size_t>(v * kPageW + u)] =
                0xFF000000u | static_cast<std::uint32_t>(v) << 16 | static_cast<std::uint32_t>(u);
    auto picture =
        SdlTexture::FromPixels(renderer, page.data(), kPageW, kPageH, SDL_PIXELFORMAT_ABGR8888, 24);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->IsOpaque());
    SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_TARGET, kFrameW, kFrameH);
    ASSERT_NE(frame, nullptr);
    // Corners on the frame (rows down) with their texels, the frame cleared to a pattern.
    const auto draw = [&](SdlDrawContext& context, const std::array<PlainCorner, 3>& k) {
        std::vector<std::uint32_t> cleared(kFrameW * kFrameH);
        for (std::size_t i = 0; i < cleared.size(); ++i)
            cleared[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        SDL_UpdateTexture(frame, nullptr, cleared.data(), kFrameW * 4);
        SDL_SetRenderTarget(renderer, frame);
        std::vector<Vertex> vertices;
        for (const PlainCorner& c : k)
            vertices.push_back(
                {{static_cast<float>(c.x), static_cast<float>(kFrameH - c.y)},
                 Color::White(),
                 {static_cast<float>(c.u) / kPageW, static_cast<float>(c.v) / kPageH}});
        const std::vector<int> indices = {0, 1, 2};
        context.DrawGeometry(picture.get(), vertices, indices);
        std::vector<std::uint32_t> out(cleared.size());
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, out.data(), kFrameW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return std::pair{cleared, out};
    };
    const auto corner = [](const PlainCorner& c) {
        return TriangleCorner{static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.u),
                              static_cast<int>(c.v)};
    };
    struct Case {
        const char* name;
        std::array<PlainCorner, 3> corners;
    };
    // The first two keep the third corner at texel 0 (SDL works those out right, which
    // proves the plain reference); the others have it far along the page.
    const Case cases[] = {
        {"whole frame, SDL right", {{{540, 0, 2048, 8}, {0, 960, 1900, 0}, {0, 0, 0, 0}}}},
        {"anticlockwise, SDL right", {{{3, 950, 2040, 1}, {537, 4, 10, 8}, {1, 7, 0, 0}}}},
        {"whole frame", {{{0, 0, 0, 0}, {540, 0, 2048, 8}, {0, 960, 1900, 0}}}},
        {"anticlockwise", {{{1, 7, 0, 0}, {537, 4, 10, 8}, {3, 950, 2040, 1}}}},
        {"past the frame", {{{-300, -40, 2047, 5}, {900, 100, 0, 0}, {200, 1300, 1500, 8}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TriangleCorner a = corner(c.corners[0]), b = corner(c.corners[1]),
                             k = corner(c.corners[2]);
        const bool sdlRight = c.corners[2].u == 0 && c.corners[2].v == 0;
        EXPECT_EQ(SdlOverflowsTriangle(a, b, k), !sdlRight);
        SdlDrawContext blending(renderer, static_cast<float>(kFrameH));
        blending.SetBlendRotatedQuads(true);
        const auto [cleared, drawn] = draw(blending, c.corners);
        EXPECT_EQ(blending.TrianglesBlended(), 1);
        const std::vector<std::uint32_t> expected =
            PlainTriangle(page, kPageW, cleared, kFrameW, c.corners);
        EXPECT_GT(Differing(expected, cleared), 100000);
        EXPECT_EQ(Differing(expected, drawn), 0);
        if (sdlRight) {
            SdlDrawContext bySdl(renderer, static_cast<float>(kFrameH));
            EXPECT_EQ(Differing(expected, draw(bySdl, c.corners).second), 0);
        }
    }
    SDL_DestroyTexture(frame);
}

TEST_F(TriangleBlendTest, ListsOfTrianglesAreTakenInPairsAsSdlTakesThem) {
    // A grid of corners (y up) over an upright part of the picture, stretched, with the
    // triangles in lists of every kind SDL meets: pairs that it takes as upright rectangles
    // (and draws as stretched pictures), pairs of a box that it does not take so, pairs that
    // make no box (a corner off it, two colours, a kite), lone triangles between them and
    // overlapping ones.
    const float xs[3] = {30, 95, 170}, ys[3] = {25, 85, 150};
    const auto grid = [&](const Color& color, const Color& odd) {
        std::vector<Vertex> v;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                v.push_back({{xs[col], ys[row]},
                             row == 1 && col == 1 ? odd : color,
                             {col / 2.0f, 1 - row / 2.0f}});
        // A corner a little off the grid, and one far out of it, for the kite.
        v.push_back({{96.5f, 84}, color, {0.5f, 0.5f}});
        v.push_back({{200, 170}, color, {1, 0}});
        return v;
    };
    // Corner k of the grid is row k / 3 (from the bottom), column k % 3.
    // SDL finds the box's corners from a pair's second triangle: only a diagonal from the
    // top left (3, 4, 5) to the bottom right (1, 2) on the target names a rectangle.
    const std::vector<std::vector<int>> lists = {
        {3, 4, 1, 3, 1, 0},                    // a rectangle SDL takes
        {4, 5, 2, 4, 2, 1, 3, 4, 1, 3, 1, 0},  // two, side by side
        {0, 4, 8, 3, 4, 1, 3, 1, 0},           // a lone triangle, then a rectangle
        {3, 4, 1, 3, 1, 0, 0, 4, 8},           // a rectangle, then a triangle over it
        {3, 1, 0, 3, 4, 1},                    // the same box, the diagonal in the first
        {0, 3, 4, 0, 4, 1},                    // one box as quads come: two triangles
        {0, 3, 4, 4, 1, 0},                    // the same, its second triangle turned
        {3, 4, 0, 1, 0, 4},                    // top-left found in the second
        {0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2},  // two boxes side by side
        {0, 4, 2, 0, 3, 4, 0, 4, 1},           // a lone triangle, then a rectangle
        {0, 3, 4, 1, 4, 5, 1, 5, 2},           // shares one corner, then a rectangle
        {0, 3, 9, 0, 9, 1},                    // one corner off the box
        {0, 3, 10, 0, 10, 1, 4, 8, 2},         // a kite, then a triangle over it
        {0, 4, 8, 0, 8, 6, 2, 4, 6, 3, 4, 7},  // overlapping triangles only
        {0, 3, 4, 0, 4, 1, 0, 4, 1},           // a box, then a triangle over it
    };
    const Color colors[][2] = {
        {Color::White(), Color::White()},
        {Color(1, 1, 1, 0.6f), Color(1, 1, 1, 0.6f)},
        {Color(0.7f, 0.9f, 1, 0.8f), Color(0.2f, 1, 0.5f, 0.3f)},  // the middle corner differs
    };
    const Rect clips[] = {{0, 0, 0, 0}, {50.5f, 40, 90, 80.5f}};
    int blended = 0;
    for (const auto& frameSet : {frames, pageFrames})
        for (std::size_t picture = 0; picture < pictures.size(); ++picture) {
            // Stretched smoothly, as the game's pictures are, so that a rectangle drawn as
            // triangles would differ from SDL's.
            SDL_SetTextureScaleMode(pictures[picture]->Get(), SDL_ScaleModeLinear);
            for (const auto& list : lists)
                for (const auto& color : colors)
                    for (const Rect& clip : clips) {
                        const std::vector<Vertex> vertices = grid(color[0], color[1]);
                        const auto draw = [&](SdlDrawContext& context, SDL_Texture* frame) {
                            std::vector<Vertex> none;
                            Draw(context, frame, *pictures[picture], none, {0, 0, 0, 0});
                            SDL_SetRenderTarget(renderer, frame);
                            if (clip.width > 0)
                                context.PushClip(clip);
                            context.DrawGeometry(pictures[picture].get(), vertices, list);
                            if (clip.width > 0)
                                context.PopClip();
                            return ReadBackFrame();
                        };
                        SdlDrawContext bySdl(renderer, static_cast<float>(kH));
                        SdlDrawContext blending(renderer, static_cast<float>(kH));
                        blending.SetBlendRotatedQuads(true);
                        const auto expected = draw(bySdl, frameSet[0]);
                        const auto drawn = draw(blending, frameSet[1]);
                        std::string indices;
                        for (const int k : list)
                            indices += std::to_string(k) + " ";
                        ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                            << "frame layout " << (frameSet == pageFrames) << ", picture "
                            << picture << ", list " << indices << ", colour " << color[0].a << "/"
                            << color[1].a << ", clipped " << (clip.width > 0);
                        blended += blending.TrianglesBlended();
                    }
        }
    EXPECT_GT(blended, 0);
}

}  // namespace
}  // namespace engine

// Coloured and faded glyphs are blended by the draw context itself, a run of them at a time,
// from the glyph page's pixels kept in memory: every byte must be the one SDL's blits give.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../../support/SoftwareRenderer.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"

namespace engine {
namespace {

constexpr int kW = 160, kH = 96;
constexpr int kPage = 64;

// A glyph's picture: white, its alpha a shape of soft edges and a hole, as a font gives.
std::vector<std::uint32_t> GlyphPixels(int w, int h, int seed) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = (x * 37 + y * 23 + seed * 11) % 256;
            const bool hole = x == w / 2 && y == h / 2;
            px[static_cast<std::size_t>(y) * w + x] =
                0x00FFFFFFu | static_cast<std::uint32_t>(hole ? 0 : a) << 24;
        }
    return px;
}

class GlyphRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(renderer, nullptr);
        for (auto& f : frames)
            f = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW,
                                  kH);
        // A glyph page as the text engine makes it on the software renderer: it starts clear
        // and keeps its pixels in memory as glyphs are added.
        SDL_Texture* raw = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, kPage, kPage);
        SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
        page = std::make_shared<SdlTexture>(raw, kPage, kPage);
        page->MirrorPixels(std::vector<std::uint32_t>(kPage * kPage, 0u));
        AddGlyph({0, 0, 12, 16}, 1);
        AddGlyph({13, 0, 9, 14}, 2);
        AddGlyph({23, 0, 16, 18}, 3);
    }
    void TearDown() override {
        page.reset();
        for (auto* f : frames)
            SDL_DestroyTexture(f);
    }
    void AddGlyph(const SDL_Rect& at, int seed) {
        const auto px = GlyphPixels(at.w, at.h, seed);
        ASSERT_TRUE(page->UpdatePixels(at, px.data(), at.w * 4));
    }

    struct Glyph {
        SDL_Rect uv;
        float x, y;  // its top left corner on the frame (y down)
        float w, h;  // drawn size
        Color color;
    };
    // The glyphs as one call of quads (corners bottom-left, top-left, top-right,
    // bottom-right, y up), drawn over a pattern whose alpha varies, inside `clip` when given;
    // the frame's bytes.
    std::vector<std::uint8_t> Draw(SdlDrawContext& context, SDL_Texture* frame,
                                   const std::vector<Glyph>& glyphs, const Rect& clip) {
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < kH; y += 5) {
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(y * 2), 80,
                                   static_cast<Uint8>(255 - y), static_cast<Uint8>(140 + y));
            const SDL_Rect band{0, y, kW, 5};
            SDL_RenderFillRect(renderer, &band);
        }
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        for (const Glyph& g : glyphs) {
            const float u0 = static_cast<float>(g.uv.x) / kPage;
            const float u1 = static_cast<float>(g.uv.x + g.uv.w) / kPage;
            const float v0 = static_cast<float>(g.uv.y) / kPage;
            const float v1 = static_cast<float>(g.uv.y + g.uv.h) / kPage;
            const float top = kH - g.y, bottom = kH - g.y - g.h;
            const int first = static_cast<int>(vertices.size());
            vertices.push_back({{g.x, bottom}, g.color, {u0, v1}});
            vertices.push_back({{g.x, top}, g.color, {u0, v0}});
            vertices.push_back({{g.x + g.w, top}, g.color, {u1, v0}});
            vertices.push_back({{g.x + g.w, bottom}, g.color, {u1, v1}});
            for (const int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(first + k);
        }
        if (clip.width > 0)
            context.PushClip(clip);
        context.DrawGeometry(page.get(), vertices, indices);
        if (clip.width > 0)
            context.PopClip();
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }
    // Drawn by SDL's blits and by runs blended here; the count of glyphs blended here.
    int ExpectSameBytes(const std::vector<Glyph>& glyphs, const Rect& clip) {
        SdlDrawContext bySdl(renderer, static_cast<float>(kH));
        bySdl.SetBlitAxisAlignedQuads(true);
        SdlDrawContext blending(renderer, static_cast<float>(kH));
        blending.SetBlitAxisAlignedQuads(true);
        blending.SetBlendGlyphRuns(true);
        const auto expected = Draw(bySdl, frames[0], glyphs, clip);
        const auto drawn = Draw(blending, frames[1], glyphs, clip);
        EXPECT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0);
        return blending.GlyphsBlended();
    }

    quorbit::test::SoftwareRenderer software{kW, kH};
    SDL_Renderer* renderer = software.Get();
    std::array<SDL_Texture*, 2> frames{};
    std::shared_ptr<SdlTexture> page;
};

TEST_F(GlyphRunTest, ColouredAndFadedGlyphsGiveTheBytesOfSdlsBlits) {
    const SDL_Rect a{0, 0, 12, 16}, b{13, 0, 9, 14}, c{23, 0, 16, 18};
    const Color colours[] = {Color(0.2f, 0.6f, 0.9f, 1), Color(1, 1, 1, 0.55f),
                             Color(0.9f, 0.3f, 0.1f, 0.3f), Color(1, 1, 1, 0.01f)};
    const Rect clips[] = {{0, 0, 0, 0}, {30.5f, 20, 70, 40.5f}};
    for (const Color& colour : colours)
        for (const Rect& clip : clips) {
            SCOPED_TRACE(::testing::Message() << "colour " << colour.r << "," << colour.a
                                              << ", clipped " << (clip.width > 0));
            // A line of text at whole and fractional places, glyphs overlapping (kerned
            // close), and glyphs partly off each edge of the frame.
            const std::vector<Glyph> line{
                {a, 20, 30, 12, 16, colour},       {b, 31.6f, 31.4f, 9, 14, colour},
                {c, 38.2f, 29.7f, 16, 18, colour}, {a, 50, 30, 12, 16, colour},
                {c, -7.5f, 10, 16, 18, colour},    {b, 155.3f, 40, 9, 14, colour},
                {a, 70, -6.2f, 12, 16, colour},    {c, 90, 88, 16, 18, colour},
            };
            EXPECT_GT(ExpectSameBytes(line, clip), 0);
        }
}

TEST_F(GlyphRunTest, StretchedAndStrayGlyphsAreLeftToSdlInTheirPlace) {
    const SDL_Rect a{0, 0, 12, 16}, b{13, 0, 9, 14};
    const Color blue(0.2f, 0.6f, 0.9f, 0.8f);
    struct Case {
        const char* what;
        std::vector<Glyph> glyphs;
        int blended;
    };
    const Case cases[] = {
        // White at full opacity SDL blends through a blitter of its own, which is
        // matched too: the three go in one run.
        {"plain between coloured",
         {{a, 20, 30, 12, 16, blue}, {b, 28, 31, 9, 14, Color::White()}, {a, 34, 30, 12, 16, blue}},
         3},
        // Scaled glyphs (a popup growing in) are stretched by SDL.
        {"stretched", {{a, 20, 30, 18, 24, blue}, {b, 40, 30, 9, 14, blue}}, 1},
        {"a part off the page", {{SDL_Rect{60, 0, 12, 16}, 20, 30, 12, 16, blue}}, 0},
        {"far out of range", {{a, 20000, 30, 12, 16, blue}, {a, 20, 30, 12, 16, blue}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExpectSameBytes(c.glyphs, {0, 0, 0, 0}), c.blended);
    }
}

TEST_F(GlyphRunTest, AGlyphAddedToThePageLaterIsBlendedFromItsNewPixels) {
    const SDL_Rect late{40, 0, 14, 15};
    const Color green(0.3f, 0.9f, 0.4f, 0.9f);
    const std::vector<Glyph> text{{late, 30, 30, 14, 15, green}, {late, 46, 30, 14, 15, green}};
    EXPECT_EQ(ExpectSameBytes(text, {0, 0, 0, 0}), 2);  // still clear there
    AddGlyph(late, 7);
    EXPECT_EQ(ExpectSameBytes(text, {0, 0, 0, 0}), 2);

    // A page that keeps no pixels in memory is left to SDL.
    SDL_Texture* raw = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, kPage, kPage);
    SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
    page = std::make_shared<SdlTexture>(raw, kPage, kPage);
    AddGlyph(late, 7);
    EXPECT_EQ(ExpectSameBytes(text, {0, 0, 0, 0}), 0);
}

}  // namespace
}  // namespace engine

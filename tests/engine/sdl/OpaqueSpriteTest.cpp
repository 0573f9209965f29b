// A sprite opaque throughout on a page with translucent ones (a screen's background) is
// noted when the page loads: drawn untinted at its own size it is copied, not blended, with
// the same bytes, and it hides what lies under it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../../support/QoiPage.h"
#include "../../support/SoftwareRenderer.h"
#include "../../support/TestFolder.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/SpriteAtlas.h"

namespace engine {
namespace {

constexpr int kW = 64, kH = 48;
constexpr int kPage = 32;

// A 32x32 page of four 16x16 sprites: "wall" opaque throughout, "hole" opaque but for one
// pixel in its middle, "corner" opaque but for a corner, and "glass" translucent.
std::vector<std::uint8_t> PagePixels() {
    std::vector<std::uint8_t> px(kPage * kPage * 4);
    for (int y = 0; y < kPage; ++y)
        for (int x = 0; x < kPage; ++x) {
            std::uint8_t* p = &px[(y * kPage + x) * 4];
            const int lx = x % 16, ly = y % 16;
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>(200 - x * 3);
            p[3] = 255;
            if (x >= 16 && y < 16 && lx == 8 && ly == 8)
                p[3] = 254;  // "hole"
            if (x < 16 && y >= 16 && lx == 15 && ly == 15)
                p[3] = 0;  // "corner"
            if (x >= 16 && y >= 16)
                p[3] = static_cast<std::uint8_t>(60 + lx * 9);  // "glass"
        }
    return px;
}

class OpaqueSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = quorbit::test::FreshTestFolder("opaque-sprite");
        quorbit::test::WriteQoiPage((folder / "p0.qoi").string(), PagePixels(), kPage, kPage);
        AtlasIndexData index;
        index.name = "backgrounds";
        index.pages.push_back({"p0.qoi", kPage, kPage, ""});
        index.sprites["wall"] = {0, 0, 0, 16, 16, 1.0f, {0, 0, 0, 0}};
        index.sprites["hole"] = {0, 16, 0, 16, 16, 1.0f, {0, 0, 0, 0}};
        index.sprites["corner"] = {0, 0, 16, 16, 16, 1.0f, {0, 0, 0, 0}};
        index.sprites["glass"] = {0, 16, 16, 16, 16, 1.0f, {0, 0, 0, 0}};
        atlas = std::make_unique<SpriteAtlas>(renderer.Get(), folder.string(), index, false);
        frame = SDL_CreateTexture(renderer.Get(), SDL_PIXELFORMAT_RGBA32,
                                  SDL_TEXTUREACCESS_TARGET, kW, kH);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        SDL_DestroyTexture(frame);
        atlas.reset();
    }
    const SdlTexture& Page() {
        return static_cast<const SdlTexture&>(*atlas->GetSprite("wall")->texture);
    }
    // The frame's bytes with the sprite's part drawn at (x, y) (top left, y down) over a
    // translucent pattern, through the draw context or blended by SDL itself.
    std::vector<std::uint8_t> Draw(const SDL_Rect& part, int x, int y, Color color,
                                   bool bySdl, const Rect& clip) {
        SDL_Renderer* r = renderer.Get();
        SDL_SetRenderTarget(r, frame);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        for (int row = 0; row < kH; row += 3) {
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(row * 5), 90, 40,
                                   static_cast<Uint8>(100 + row));
            const SDL_Rect band{0, row, kW, 3};
            SDL_RenderFillRect(r, &band);
        }
        const SdlTexture& page = Page();
        if (bySdl) {
            SDL_SetTextureBlendMode(page.Get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(page.Get(), color.R8(), color.G8(), color.B8());
            SDL_SetTextureAlphaMod(page.Get(), color.A8());
            if (clip.width > 0) {
                const SDL_Rect cut{static_cast<int>(clip.x), kH - static_cast<int>(clip.YMax()),
                                   static_cast<int>(clip.width), static_cast<int>(clip.height)};
                SDL_RenderSetClipRect(r, &cut);
            }
            const SDL_Rect dst{x, y, part.w, part.h};
            SDL_RenderCopy(r, page.Get(), &part, &dst);
            SDL_RenderSetClipRect(r, nullptr);
        } else {
            SdlDrawContext context(r, static_cast<float>(kH));
            context.UseSoftwareRendererWays(frame);
            if (clip.width > 0)
                context.PushClip(clip);
            const auto fx = static_cast<float>(x), fy = static_cast<float>(kH - y);
            const auto w = static_cast<float>(part.w), h = static_cast<float>(part.h);
            context.DrawQuad(&page, Rect{static_cast<float>(part.x), static_cast<float>(part.y), w, h},
                             {Vec2{fx, fy - h}, Vec2{fx, fy}, Vec2{fx + w, fy}, Vec2{fx + w, fy - h}},
                             color);
            if (clip.width > 0)
                context.PopClip();
        }
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(r, nullptr);
        return out;
    }

    quorbit::test::SoftwareRenderer renderer{kW, kH};
    std::filesystem::path folder;
    std::unique_ptr<SpriteAtlas> atlas;
    SDL_Texture* frame = nullptr;
};

TEST_F(OpaqueSpriteTest, OnlyASpriteOpaqueThroughoutIsNoted) {
    struct Case {
        SDL_Rect part;
        bool opaque;
    };
    const Case cases[] = {
        {{0, 0, 16, 16}, true},     // "wall"
        {{16, 0, 16, 16}, false},   // "hole": one pixel at 254
        {{0, 16, 16, 16}, false},   // "corner"
        {{16, 16, 16, 16}, false},  // "glass"
        {{0, 0, 8, 8}, false},      // a part of "wall" that is no sprite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.part.x << "," << c.part.y << " " << c.part.w);
        EXPECT_EQ(Page().OpaquePart(c.part), c.opaque);
        const Rect uv{static_cast<float>(c.part.x), static_cast<float>(c.part.y),
                      static_cast<float>(c.part.w), static_cast<float>(c.part.h)};
        // Stretched through a smooth filter its edges may take in the page around it: it
        // hides what lies inside it.
        EXPECT_EQ(Page().OpacityWithin(uv),
                  c.opaque ? Texture::Opacity::Inside : Texture::Opacity::None);
    }
}

TEST_F(OpaqueSpriteTest, DrawnAtItsOwnSizeItGivesTheBytesOfItsBlend) {
    struct Case {
        SDL_Rect part;
        int x, y;
        Color color;
        Rect clip;
    };
    const Color blue(0.5f, 0.7f, 1, 1), faded(1, 1, 1, 0.6f);
    const Case cases[] = {
        {{0, 0, 16, 16}, 10, 12, Color::White(), {}},
        {{0, 0, 16, 16}, -6, 40, Color::White(), {}},  // off two edges
        {{0, 0, 16, 16}, 20, 5, Color::White(), {24, 20, 10, 15}},
        {{0, 0, 16, 16}, 20, 5, blue, {}},   // tinted: blended as before
        {{0, 0, 16, 16}, 20, 5, faded, {}},  // faded
        {{16, 0, 16, 16}, 20, 5, Color::White(), {}},
        {{0, 16, 16, 16}, 20, 5, Color::White(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "part " << c.part.x << "," << c.part.y << " at "
                                          << c.x << "," << c.y << " colour " << c.color.r << ","
                                          << c.color.a);
        const auto expected = Draw(c.part, c.x, c.y, c.color, true, c.clip);
        const auto drawn = Draw(c.part, c.x, c.y, c.color, false, c.clip);
        EXPECT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0);
    }
}

}  // namespace
}  // namespace engine

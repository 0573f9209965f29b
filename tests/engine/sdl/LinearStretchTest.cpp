// A part of a picture stretched in memory has the bytes SDL's software renderer gives when it
// stretches that part itself, with its smooth filter, into a picture of the size: grown,
// shrunk, by odd amounts and one way only, from pictures of either layout read in the other.
#include "engine/sdl/LinearStretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace engine {
namespace {

class LinearStretchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        SDL_Quit();
    }
    // What SDL makes of `src` of a picture of `pixels` (format `format`, w x h) stretched to
    // width x height, read back in `readFormat`.
    std::vector<std::uint32_t> SdlStretch(const std::vector<std::uint32_t>& pixels, Uint32 format,
                                          int w, int h, const SDL_Rect& src, int width, int height,
                                          Uint32 readFormat) {
        SDL_Texture* picture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_Texture* into =
            SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        SDL_SetRenderTarget(renderer, into);
        SDL_RenderCopy(renderer, picture, &src, nullptr);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
        SDL_RenderReadPixels(renderer, nullptr, readFormat, out.data(), width * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(into);
        SDL_DestroyTexture(picture);
        return out;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(LinearStretchTest, StretchedPartsHaveTheBytesSdlStretchesThemTo) {
    constexpr int kW = 53, kH = 41;
    std::mt19937 random(7);
    std::vector<std::uint32_t> noise(kW * kH), opaque(kW * kH);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = random();
        opaque[i] = noise[i] | 0xFF000000u;
    }
    const PixelChannels rgba{0, 8, 16, 24}, argb{16, 8, 0, 24};
    struct Size {
        SDL_Rect src;
        int width, height;
    };
    // Grown as a popup's panel parts grow, shrunk, by odd amounts, one way only, and from
    // the narrowest part with two texels each way.
    const Size sizes[] = {{{0, 0, kW, kH}, 340, 392}, {{3, 5, 16, 10}, 34, 39},
                          {{10, 2, 8, 14}, 3, 61},    {{0, 0, kW, kH}, 17, 9},
                          {{1, 1, 40, 30}, 40, 97},   {{7, 3, 45, 33}, 131, 33},
                          {{20, 20, 2, 2}, 9, 13},    {{0, 30, 50, 11}, 49, 12},
                          {{5, 5, 30, 30}, 1, 1},     {{2, 9, 51, 3}, 256, 200}};
    struct Layout {
        Uint32 format;
        PixelChannels channels;
        Uint32 readFormat;
        PixelChannels readChannels;
    };
    const Layout layouts[] = {
        {SDL_PIXELFORMAT_RGBA32, rgba, SDL_PIXELFORMAT_RGBA32, rgba},
        {SDL_PIXELFORMAT_ARGB8888, argb, SDL_PIXELFORMAT_ARGB8888, argb},
        {SDL_PIXELFORMAT_ARGB8888, argb, SDL_PIXELFORMAT_RGBA32, rgba},
    };
    LinearStretch stretch;
    std::vector<std::uint32_t> mine;
    int cases = 0;
    for (const auto* pixels : {&noise, &opaque})
        for (const Layout& layout : layouts)
            for (const Size& size : sizes) {
                const auto expected = SdlStretch(*pixels, layout.format, kW, kH, size.src,
                                                 size.width, size.height, layout.readFormat);
                const TexelPicture picture{pixels->data(), kW, kH, kW, layout.channels, false};
                bool isOpaque = false;
                ASSERT_TRUE(stretch.Stretch(picture, size.src, size.width, size.height,
                                            layout.readChannels, mine, isOpaque));
                ASSERT_EQ(mine.size(), expected.size());
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    ASSERT_EQ(mine[i], expected[i])
                        << "pixel " << i % size.width << "," << i / size.width << " of "
                        << size.width << "x" << size.height << " from " << size.src.w << "x"
                        << size.src.h << ", format " << layout.format << " read as "
                        << layout.readFormat;
                }
                EXPECT_EQ(isOpaque, pixels == &opaque);
                ++cases;
            }
    EXPECT_EQ(cases, 60);
}

TEST_F(LinearStretchTest, PartsItCannotStretchAreRefused) {
    std::vector<std::uint32_t> pixels(16 * 16, 0xFF102030u);
    const PixelChannels rgba{0, 8, 16, 24}, noAlpha{0, 8, 16, -1};
    const TexelPicture picture{pixels.data(), 16, 16, 16, rgba, true};
    LinearStretch stretch;
    std::vector<std::uint32_t> out;
    bool opaque = false;
    // One texel wide or high, hanging out of the picture, to nothing, or without alpha.
    EXPECT_FALSE(stretch.Stretch(picture, {0, 0, 1, 8}, 20, 20, rgba, out, opaque));
    EXPECT_FALSE(stretch.Stretch(picture, {0, 0, 8, 1}, 20, 20, rgba, out, opaque));
    EXPECT_FALSE(stretch.Stretch(picture, {10, 0, 8, 8}, 20, 20, rgba, out, opaque));
    EXPECT_FALSE(stretch.Stretch(picture, {0, -1, 8, 8}, 20, 20, rgba, out, opaque));
    EXPECT_FALSE(stretch.Stretch(picture, {0, 0, 8, 8}, 0, 20, rgba, out, opaque));
    EXPECT_FALSE(stretch.Stretch(picture, {0, 0, 8, 8}, 20, 20, noAlpha, out, opaque));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(stretch.Stretch(picture, {0, 0, 8, 8}, 20, 20, rgba, out, opaque));
    EXPECT_EQ(out.size(), 400u);
    EXPECT_TRUE(opaque);
}

}  // namespace
}  // namespace engine

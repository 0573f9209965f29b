// Translucent fills drawn as blits on the software renderer: into the opaque frame target
// they look as SDL's blended fill does (at most 1 apart in a colour channel); into any
// other target, which may be transparent, they stay SDL's fill, so its alpha is kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/sdl/SdlDrawContext.h"
#include "engine/ui/BoxBlur.h"

namespace engine {
namespace {

constexpr int kW = 300, kH = 200;

class FillBlitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
    // A target holding a pattern of every colour (opaque or, when asked, translucent),
    // then a fill of `color` over all of it; its pixels read back.
    std::vector<std::uint8_t> Fill(SDL_Texture* target, bool viaFrame, Color color,
                                   int* blits = nullptr) {
        std::vector<std::uint8_t> pattern(kW * kH * 4);
        for (int i = 0; i < kW * kH; ++i) {
            pattern[i * 4] = static_cast<std::uint8_t>(i);
            pattern[i * 4 + 1] = static_cast<std::uint8_t>(i / 7);
            pattern[i * 4 + 2] = static_cast<std::uint8_t>(i / 300);
            pattern[i * 4 + 3] = 255;
        }
        SDL_UpdateTexture(target, nullptr, pattern.data(), kW * 4);
        SdlDrawContext context(renderer, static_cast<float>(kH));
        if (viaFrame)
            context.SetOpaqueFrameTarget(target);
        SDL_SetRenderTarget(renderer, target);
        context.DrawQuad(nullptr, {}, {Vec2{0, 0}, Vec2{0, kH}, Vec2{kW, kH}, Vec2{kW, 0}}, color);
        if (blits) *blits = context.FillBlits();
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(FillBlitTest, AFillIntoTheFrameLooksAsSdlsFill) {
    SDL_Texture* frame =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    for (const Color color : {Color(0.05f, 0.06f, 0.12f, 0.55f), Color(0, 0, 0, 0.45f),
                              Color(1, 0.5f, 0.25f, 0.04f), Color(0.3f, 0.9f, 0.6f, 0.5f)}) {
        const auto sdl = Fill(frame, false, color);
        int blits = 0;
        const auto blit = Fill(frame, true, color, &blits);
        EXPECT_EQ(blits, 1) << "drawn as a blit";
        int most = 0;
        for (std::size_t i = 0; i < sdl.size(); ++i)
            most = std::max(most, std::abs(static_cast<int>(sdl[i]) - static_cast<int>(blit[i])));
        EXPECT_LE(most, 1) << "alpha " << color.a;
        EXPECT_EQ(blit[3], 255);
    }
    SDL_DestroyTexture(frame);
}

TEST_F(FillBlitTest, AFillIntoAnotherTargetKeepsItsAlpha) {
    SDL_Texture* frame =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    SDL_Texture* layer =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    // A transparent layer: a fill of alpha 0.5 into it leaves it half transparent.
    SDL_SetRenderTarget(renderer, layer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    SdlDrawContext context(renderer, static_cast<float>(kH));
    context.SetOpaqueFrameTarget(frame);
    SDL_SetRenderTarget(renderer, layer);
    context.DrawQuad(nullptr, {}, {Vec2{0, 0}, Vec2{0, kH}, Vec2{kW, kH}, Vec2{kW, 0}},
                     Color(1, 1, 1, 0.5f));
    std::uint8_t pixel[4] = {};
    const SDL_Rect one{10, 10, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
    SDL_SetRenderTarget(renderer, nullptr);
    EXPECT_NEAR(pixel[3], 128, 1);
    EXPECT_EQ(context.FillBlits(), 0);
    SDL_DestroyTexture(layer);
    SDL_DestroyTexture(frame);
}

// A fill blitted into the frame leaves the bytes BoxBlur's overlay lays over a picture, for
// every pixel of a pattern of every colour, so the popup blur may have it laid in already;
// where it is not blitted so (no frame target, opaque or invisible, another layout) the
// context says it cannot.
TEST_F(FillBlitTest, AFillBlittedIntoTheFrameIsTheOverlayTheBlurMayLayInstead) {
    SDL_Texture* frame =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    for (const Color color : {Color(0.05f, 0.06f, 0.12f, 0.55f), Color(0, 0, 0, 0.45f),
                              Color(1, 0.5f, 0.25f, 0.04f), Color(0.3f, 0.9f, 0.6f, 0.996f)}) {
        int blits = 0;
        const auto blit = Fill(frame, true, color, &blits);
        ASSERT_EQ(blits, 1);
        SdlDrawContext context(renderer, static_cast<float>(kH));
        context.SetOpaqueFrameTarget(frame);
        EXPECT_TRUE(context.FillBlitsAsOverlay(color.R8(), color.G8(), color.B8(), color.A8()))
            << "alpha " << color.a;
        // The pattern Fill draws under, with the overlay laid over it instead.
        const std::uint8_t c[3] = {color.R8(), color.G8(), color.B8()};
        int wrong = 0;
        for (int i = 0; i < kW * kH; ++i) {
            const std::uint8_t under[4] = {static_cast<std::uint8_t>(i),
                                           static_cast<std::uint8_t>(i / 7),
                                           static_cast<std::uint8_t>(i / 300), 255};
            for (int k = 0; k < 4; ++k) {
                const std::uint8_t laid =
                    k == 3 ? 255 : BoxBlur::OverlaidByte(under[k], c[k], color.A8());
                wrong += blit[static_cast<std::size_t>(i) * 4 + k] != laid;
            }
        }
        EXPECT_EQ(wrong, 0) << "alpha " << color.a;
    }
    SdlDrawContext none(renderer, static_cast<float>(kH));
    EXPECT_FALSE(none.FillBlitsAsOverlay(13, 15, 31, 140)) << "no frame target";
    SdlDrawContext context(renderer, static_cast<float>(kH));
    context.SetOpaqueFrameTarget(frame);
    EXPECT_FALSE(context.FillBlitsAsOverlay(13, 15, 31, 255)) << "opaque";
    EXPECT_FALSE(context.FillBlitsAsOverlay(13, 15, 31, 0)) << "invisible";
    SDL_Texture* argb =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    context.SetOpaqueFrameTarget(argb);
    EXPECT_FALSE(context.FillBlitsAsOverlay(13, 15, 31, 140)) << "another layout";
    SDL_DestroyTexture(argb);
    SDL_DestroyTexture(frame);
}

}  // namespace
}  // namespace engine

// A render texture (a figure drawn off screen) drawn at its own size, faded or tinted, has the
// pixels SDL's software renderer blits for it, also when it was drawn again since: the draw
// context blends it from its pixels as they are now.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlRenderTexture.h"

namespace engine {
namespace {

constexpr int kW = 120, kH = 90;
constexpr int kFigureW = 48, kFigureH = 36;

class RenderTargetBlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        for (auto& f : frames)
            f = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW,
                                  kH);
        figure = SdlRenderTexture::Create(renderer, kFigureW, kFigureH);
        ASSERT_NE(figure, nullptr);
    }
    void TearDown() override {
        figure.reset();
        for (auto* f : frames)
            SDL_DestroyTexture(f);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
    // Draws the figure anew: bands of translucent colours over a clear that is not opaque,
    // so that its pixels have many alphas; `shift` changes every one of them.
    void RenderFigure(int shift) {
        figure->Render(
            [shift](DrawContext& draw) {
                for (int i = 0; i < 12; ++i) {
                    const float x = static_cast<float>((i * 7 + shift) % kFigureW);
                    const float y = static_cast<float>((i * 5 + shift * 3) % kFigureH);
                    draw.DrawQuad(
                        nullptr, {},
                        {Vec2{x, y}, Vec2{x, y + 17}, Vec2{x + 23, y + 17}, Vec2{x + 23, y}},
                        Color(static_cast<float>(i) / 12, 0.9f - 0.05f * i, 0.3f + 0.04f * shift,
                              0.15f + 0.07f * i));
                }
            },
            Color(0.1f, 0.5f, 0.8f, 0.3f));
    }
    std::vector<std::uint8_t> Draw(SdlDrawContext& context, SDL_Texture* frame, Vec2 at,
                                   Color color, const Rect& clip) {
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < kH; y += 6) {
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(y * 2), 90,
                                   static_cast<Uint8>(255 - y), 255);
            const SDL_Rect band{0, y, kW, 6};
            SDL_RenderFillRect(renderer, &band);
        }
        if (clip.width > 0)
            context.PushClip(clip);
        const auto w = static_cast<float>(kFigureW), h = static_cast<float>(kFigureH);
        context.DrawQuad(figure->GetTexture().get(), {0, 0, w, h},
                         {Vec2{at.x, at.y}, Vec2{at.x, at.y + h}, Vec2{at.x + w, at.y + h},
                          Vec2{at.x + w, at.y}},
                         color);
        if (clip.width > 0)
            context.PopClip();
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::array<SDL_Texture*, 2> frames{};
    std::shared_ptr<SdlRenderTexture> figure;
};

TEST_F(RenderTargetBlendTest, AFadedOrTintedRenderTextureGivesThePixelsSdlBlitsAsItChanges) {
    const Vec2 places[] = {{30, 20}, {-15, 40}, {90, -10}};
    const Color colors[] = {Color(1, 1, 1, 0.635f), Color(0.8f, 0.5f, 1, 1),
                            Color(0.3f, 0.9f, 0.6f, 0.45f)};
    const Rect clips[] = {{0, 0, 0, 0}, {40.5f, 25, 30, 20.5f}};
    SdlDrawContext bySdl(renderer, static_cast<float>(kH));
    SdlDrawContext blending(renderer, static_cast<float>(kH));
    blending.SetBlendRotatedQuads(true);
    int cases = 0;
    // The figure drawn again between the draws: each is of its pixels as they are then.
    for (int shift = 0; shift < 3; ++shift) {
        RenderFigure(shift);
        for (const Vec2& at : places)
            for (const Color& color : colors)
                for (const Rect& clip : clips) {
                    const auto expected = Draw(bySdl, frames[0], at, color, clip);
                    const auto drawn = Draw(blending, frames[1], at, color, clip);
                    ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                        << "figure " << shift << ", at " << at.x << "," << at.y << ", colour "
                        << color.r << "," << color.a << ", clipped " << (clip.width > 0);
                    ++cases;
                }
    }
    EXPECT_EQ(cases, 54);
    EXPECT_EQ(bySdl.PicturesBlended(), 0);
    // All but the clipped ones placed where the clip leaves nothing of them.
    EXPECT_GE(blending.PicturesBlended(), 3 * 3 * 4);
}

}  // namespace
}  // namespace engine

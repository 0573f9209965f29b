// Fills drawn from a texture's white texel on an accelerated renderer, so that the fills
// between texts join the texts' run of calls: the same pixels as fills drawn apart, in the
// order they were asked for, and only from a texture that is still there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"

namespace engine {
namespace {

constexpr int kW = 160, kH = 120;

// A 32x32 picture of translucent stripes with a white block in its corner.
std::shared_ptr<SdlTexture> MakeHost(SDL_Renderer* renderer, bool whiteTexel = true) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 32, 32);
    std::vector<std::uint32_t> pixels(32 * 32);
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = (i / 32) % 4 < 2 ? 0xC04080F0u : 0x60F04020u;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) pixels[y * 32 + x] = 0xFFFFFFFFu;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 32 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto host = std::make_shared<SdlTexture>(texture, 32, 32);
    if (whiteTexel)
        host->SetWhiteTexel(1, 1);
    return host;
}

std::array<Vec2, 4> Box(float x, float y, float w, float h) {
    return {Vec2{x, y}, Vec2{x, y + h}, Vec2{x + w, y + h}, Vec2{x + w, y}};
}

// A text-like draw of the host: two quads of its stripes.
void DrawHost(SdlDrawContext& context, const SdlTexture& host, float x, float y) {
    const Color white(1, 1, 1, 1);
    const Vertex v[8] = {{{x, y}, white, {0.2f, 0.9f}},      {{x, y + 20}, white, {0.2f, 0.2f}},
                         {{x + 12, y + 20}, white, {0.6f, 0.2f}}, {{x + 12, y}, white, {0.6f, 0.9f}},
                         {{x + 14, y}, white, {0.3f, 1}},    {{x + 14, y + 16}, white, {0.3f, 0.4f}},
                         {{x + 24, y + 16}, white, {1, 0.4f}}, {{x + 24, y}, white, {1, 1}}};
    const int k[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    context.DrawGeometry(&host, v, k);
}

// Texts and fills as a busy list draws them, over a patterned target: fills opaque and
// translucent, small and large, overlapping the texts and each other, one under a clip, and
// one drawn into a second target between them.
std::vector<std::uint8_t> DrawScene(SDL_Renderer* renderer, bool join, int* joined) {
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    SDL_Texture* other =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 40, 40);
    std::vector<std::uint32_t> pattern(kW * kH);
    for (int i = 0; i < kW * kH; ++i)
        pattern[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    SDL_UpdateTexture(target, nullptr, pattern.data(), kW * 4);
    const std::shared_ptr<SdlTexture> host = MakeHost(renderer);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kW) * kH * 4 + 40 * 40 * 4);
    {
        SdlDrawContext context(renderer, static_cast<float>(kH));
        context.SetFillsJoinTextures(join);
        SDL_SetRenderTarget(renderer, target);
        context.DrawQuad(nullptr, {}, Box(4, 4, 70, 30), Color::FromBytes(200, 30, 40, 255));
        DrawHost(context, *host, 10, 10);
        const std::pair<std::array<Vec2, 4>, Color> fills[] = {
            {Box(12, 12, 10, 18), Color::FromBytes(120, 200, 90, 220)},
            {Box(18, 8, 10, 18), Color::FromBytes(10, 250, 90, 255)},
            {Box(20.5f, 14.25f, 9.5f, 7.75f), Color::FromBytes(250, 250, 250, 1)},
            {Box(0, 0, 150, 100), Color::FromBytes(0, 0, 60, 40)},  // large
            {Box(30, 30, 8, 8), Color::FromBytes(255, 255, 255, 128)},
        };
        for (const auto& [box, color] : fills) context.DrawQuad(nullptr, {}, box, color);
        DrawHost(context, *host, 40, 40);
        context.DrawQuad(nullptr, {}, Box(44, 44, 12, 12), Color::FromBytes(90, 60, 30, 180));
        context.PushClip({50, 50, 20, 10});
        context.DrawQuad(nullptr, {}, Box(45, 45, 30, 30), Color::FromBytes(30, 90, 200, 200));
        context.PopClip();
        // Another target drawn into, then this one again: the fills land where they were
        // asked for, in order.
        SDL_SetRenderTarget(renderer, other);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        context.DrawQuad(nullptr, {}, Box(60, 60, 20, 20), Color::FromBytes(255, 0, 255, 200));
        DrawHost(context, *host, 62, 62);
        context.DrawQuad(nullptr, {}, Box(64, 64, 8, 8), Color::FromBytes(0, 255, 255, 255));
        SDL_SetRenderTarget(renderer, target);
        context.DrawQuad(nullptr, {}, Box(66, 20, 14, 14), Color::FromBytes(255, 128, 0, 160));
        *joined = context.FillsJoined();
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, other);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                             out.data() + static_cast<std::size_t>(kW) * kH * 4, 40 * 4);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_DestroyTexture(other);
    SDL_DestroyTexture(target);
    return out;
}

// Which fills are drawn from the white texel: the rules, on the software renderer with
// joining turned on by hand (its own drawing never turns it on).
class FillJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        target =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
        SDL_SetRenderTarget(renderer, target);
    }
    void TearDown() override {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(target);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
};

TEST_F(FillJoinTest, TheSoftwareRendererDrawsFillsApart) {
    SdlDrawContext context(renderer, static_cast<float>(kH));
    EXPECT_FALSE(context.FillsJoinTextures());
    const auto host = MakeHost(renderer);
    DrawHost(context, *host, 0, 0);
    context.DrawQuad(nullptr, {}, Box(2, 2, 8, 8), Color::FromBytes(10, 20, 30, 200));
    EXPECT_EQ(context.FillsJoined(), 0);
}

TEST_F(FillJoinTest, OnlySmallFillsRightAfterALiveTextureWithAWhiteTexelJoinIt) {
    struct Case {
        const char* name;
        bool whiteTexel;
        SDL_BlendMode hostBlend;
        bool hostFreed;
        bool otherTextureBetween;
        float side;
        int joined;  // of the two fills drawn after it: the one of `side`, then a small one
    };
    const Case cases[] = {
        {"small fills after the host", true, SDL_BLENDMODE_BLEND, false, false, 20, 2},
        {"a large fill, then a small one", true, SDL_BLENDMODE_BLEND, false, false, 100, 1},
        {"a texture without a white texel", false, SDL_BLENDMODE_BLEND, false, false, 20, 0},
        {"a host not blended", true, SDL_BLENDMODE_ADD, false, false, 20, 0},
        {"the host freed since", true, SDL_BLENDMODE_BLEND, true, false, 20, 0},
        {"another texture drawn since", true, SDL_BLENDMODE_BLEND, false, true, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlDrawContext context(renderer, static_cast<float>(kH));
        context.SetFillsJoinTextures(true);
        auto host = MakeHost(renderer, c.whiteTexel);
        SDL_SetTextureBlendMode(host->Get(), c.hostBlend);
        DrawHost(context, *host, 0, 0);
        if (c.otherTextureBetween) {
            const auto other = MakeHost(renderer, false);
            DrawHost(context, *other, 30, 30);
        }
        if (c.hostFreed)
            host.reset();
        context.DrawQuad(nullptr, {}, Box(2, 2, c.side, c.side), Color::FromBytes(10, 20, 30, 200));
        context.DrawQuad(nullptr, {}, Box(4, 4, 6, 6), Color::FromBytes(90, 20, 30, 255));
        EXPECT_EQ(context.FillsJoined(), c.joined);
    }
}

// Needs a display: run under Xvfb by its own test entry.
TEST(FillJoinWindow, JoinedFillsDrawThePixelsOfFillsDrawnApart) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || (driver && std::string(driver) == "dummy"))
        GTEST_SKIP() << "no display";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("fills", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SdlDrawContext context(renderer, static_cast<float>(kH));
        EXPECT_TRUE(context.FillsJoinTextures());
    }
    int joined = 0, apart = 0;
    const std::vector<std::uint8_t> withJoins = DrawScene(renderer, true, &joined);
    const std::vector<std::uint8_t> without = DrawScene(renderer, false, &apart);
    // Every small fill after a text, opaque or not, under the clip and in the other target
    // too; the first (before any text) and the large one are drawn apart.
    EXPECT_EQ(joined, 9);
    EXPECT_EQ(apart, 0);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < without.size(); ++i) differing += withJoins[i] != without[i];
    EXPECT_EQ(differing, 0u);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
}  // namespace engine

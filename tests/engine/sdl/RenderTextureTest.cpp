// Turned pictures drawn into a render texture on the software renderer are blended by the
// draw context, pixel for pixel as SDL blends them itself: the same skeleton-like parts are
// drawn into two render textures, one each way, over a clear and a translucent background,
// and every pixel (alpha too) is compared.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/sdl/SdlRenderTexture.h"
#include "engine/sdl/SdlTexture.h"

namespace engine {
namespace {

constexpr int kW = 200, kH = 160;

// Fixture holding one translucent picture and the renderer both tests draw with. Render textures
// are locals of the test bodies, so they are gone before TearDown destroys the renderer they
// belong to.
class RenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // This surface only gives the renderer something to be made on. The tests draw into and
        // read back kW x kH target textures, so its 64 x 64 does not limit them.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        // SDL takes a texture's scale mode from this hint when the texture is created, so it must
        // be set before the picture is made and can be reset straight after.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 40, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<std::uint8_t*>(s->pixels);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                // Rows are stepped by the pitch, which may be more than 48 * 4 bytes. RGBA32 is
                // red, green, blue, alpha in byte order on any machine.
                std::uint8_t* p = px + y * s->pitch + x * 4;
                p[0] = static_cast<std::uint8_t>(x * 5);
                p[1] = static_cast<std::uint8_t>(y * 6);
                p[2] = static_cast<std::uint8_t>((x ^ y) * 4);
                // The four left columns are fully clear; elsewhere alpha falls from 247 at (4, 0)
                // to 83 at (47, 39). No pixel is opaque, so what lies beneath counts in every
                // blend.
                p[3] = static_cast<std::uint8_t>(x < 4 ? 0 : 255 - (x + y) * 2);
            }
        picture = SdlTexture::FromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    }
    void TearDown() override {
        // The picture goes first: SDL_DestroyRenderer frees the renderer's textures, and the
        // picture would then be left holding a dead one.
        picture.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }

    // Parts turned by several angles, scaled, tinted and faded, overlapping and some
    // reaching past the texture's edges.
    void DrawParts(DrawContext& context) const {
        // Angles run from 0.1 to 3.09 radians and scales from 0.6 to 1.2. Centres run from x = -10
        // to 214.9, so the first and last parts cross the left and right edges of the 200 wide
        // target.
        for (int i = 0; i < 14; ++i) {
            const float angle = 0.23f * static_cast<float>(i) + 0.1f;
            const float scale = 0.6f + 0.15f * static_cast<float>(i % 5);
            const Vec2 centre{-10.0f + 17.3f * static_cast<float>(i),
                              20.0f + 9.1f * static_cast<float>(i % 7)};
            const float hw = 24 * scale, hh = 20 * scale;
            const float c = std::cos(angle), s = std::sin(angle);
            // Turns an offset from the part's centre by the angle, then moves it to the centre.
            const auto at = [&](float x, float y) {
                return Vec2{centre.x + x * c - y * s, centre.y + x * s + y * c};
            };
            const Color color = i % 3 == 0   ? Color::White()
                                : i % 3 == 1 ? Color(0.9f, 0.5f, 0.7f, 1)
                                             : Color(1, 1, 1, 0.45f);
            context.DrawQuad(picture.get(), Rect{0, 0, 48, 40},
                             {at(-hw, -hh), at(-hw, hh), at(hw, hh), at(hw, -hh)}, color);
        }
    }

    // Reads a render texture's bytes by making it the render target for the while; the target is
    // put back to none, which the second test checks for after an error.
    std::vector<std::uint8_t> Pixels(const SdlRenderTexture& target) const {
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_SetRenderTarget(renderer, static_cast<SdlTexture*>(target.GetTexture().get())->Get());
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::shared_ptr<SdlTexture> picture;
};

TEST_F(RenderTextureTest, TurnedPartsBlendedByTheDrawContextHaveSdlsPixels) {
    auto blended = SdlRenderTexture::Create(renderer, kW, kH);
    auto bySdl = SdlRenderTexture::Create(renderer, kW, kH);
    ASSERT_TRUE(blended && bySdl);
    EXPECT_TRUE(blended->BlendsRotatedQuads()) << "on by default on the software renderer";
    bySdl->SetBlendRotatedQuads(false);
    for (const Color clear : {Color::Clear(), Color(0.2f, 0.4f, 0.1f, 0.5f)}) {
        const auto draw = [this](DrawContext& context) { DrawParts(context); };
        blended->Render(draw, clear);
        bySdl->Render(draw, clear);
        // Without these counts the test could pass with both textures drawn the same way.
        EXPECT_GT(blended->LastQuadsBlended(), 10);
        EXPECT_EQ(bySdl->LastQuadsBlended(), 0);
        const auto a = Pixels(*blended), b = Pixels(*bySdl);
        int differing = 0, first = -1, covered = 0;
        for (int p = 0; p < kW * kH; ++p) {
            if (std::memcmp(&a[p * 4], &b[p * 4], 4) != 0) {
                if (first < 0)
                    first = p;
                ++differing;
            }
            // Counts pixels whose alpha is no longer the clear's. Two empty pictures would also
            // match, so at least a quarter of the target, over 8000 pixels, must have changed.
            covered += a[p * 4 + 3] != static_cast<std::uint8_t>(clear.A8());
        }
        EXPECT_GT(covered, kW * kH / 4) << "the parts were drawn";
        // The pixel index is split back into a place: 1234 is x = 34, y = 6 in rows of 200.
        EXPECT_EQ(differing, 0) << "clear alpha " << clear.a << ": first at (" << first % kW << ", "
                                << first / kW << ")";
    }
}

TEST_F(RenderTextureTest, ARenderTextureDrawnIntoAgainHasThePixelsOfAFreshOne) {
    // Drawn into every frame, a render texture keeps its draw context: what one draw did
    // (a clip, the quads it counted, one cut short by an error) never reaches the next, and
    // one cut short leaves the renderer drawing where it drew before.
    auto kept = SdlRenderTexture::Create(renderer, kW, kH);
    ASSERT_TRUE(kept);
    const auto clipped = [this](DrawContext& context) {
        context.PushClip(Rect{30, 20, 120, 90});
        DrawParts(context);
        context.PopClip();
    };
    const auto whole = [this](DrawContext& context) { DrawParts(context); };
    // Throws with its clip still pushed, so a clip left behind would cut the next draw down to 20
    // x 20.
    const auto failing = [this](DrawContext& context) {
        context.PushClip(Rect{0, 0, 20, 20});
        DrawParts(context);
        throw std::runtime_error("a part went missing");
    };
    struct Step {
        const char* what;
        std::function<void(DrawContext&)> draw;
        Color clear;
        bool afterAnError = false;
    };
    // The order matters: a whole draw follows a clipped one, so a clip that lingered would show as
    // missing parts.
    const Step steps[] = {
        {"clipped", clipped, Color::Clear()},
        {"whole", whole, Color(0.2f, 0.4f, 0.1f, 0.5f)},
        {"clipped again", clipped, Color(0.2f, 0.4f, 0.1f, 0.5f)},
        {"whole after an error", whole, Color::Clear(), true},
    };
    for (const Step& step : steps) {
        if (step.afterAnError) {
            EXPECT_THROW(kept->Render(failing, Color::Clear()), std::runtime_error);
            EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr)
                << "the frame is drawn where it was before the error";
            EXPECT_EQ(SDL_RenderIsClipEnabled(renderer), SDL_FALSE);
        }
        // Made anew for each step, so nothing from an earlier draw can be in the picture compared
        // with.
        auto fresh = SdlRenderTexture::Create(renderer, kW, kH);
        ASSERT_TRUE(fresh);
        kept->Render(step.draw, step.clear);
        fresh->Render(step.draw, step.clear);
        EXPECT_EQ(Pixels(*kept), Pixels(*fresh)) << step.what;
        // Equal counts show that counting starts again with each Render; a running total would
        // pull ahead of the fresh texture's from the second step.
        EXPECT_EQ(kept->LastQuadsBlended(), fresh->LastQuadsBlended()) << step.what;
        EXPECT_GT(kept->LastQuadsBlended(), 0) << step.what;
    }
}

}  // namespace
}  // namespace engine

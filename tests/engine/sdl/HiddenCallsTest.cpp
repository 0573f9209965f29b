// Calls that a later opaque upright quad paints over wholly are taken out of a recording,
// and the frame drawn from it has every pixel of the frame drawn from all of them: plain
// fills, opaque pictures and a page's solid middle hide what lies under them, within their
// clip; translucent ones, turned ones, earlier ones and ones that leave a pixel showing
// hide nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "../../support/SoftwareRenderer.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/ui/FrameRecording.h"

namespace engine {
namespace {

constexpr int kW = 200, kH = 160;

class HiddenCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(renderer, nullptr);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // An opaque picture, a translucent one, and a translucent page with an opaque
        // middle noted as solid (columns 10..29, rows 8..23).
        for (int kind = 0; kind < 3; ++kind) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 32, 32, SDL_PIXELFORMAT_RGBA32);
            auto* px = static_cast<std::uint8_t*>(s->pixels);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 40; ++x) {
                    std::uint8_t* p = px + y * s->pitch + x * 4;
                    const bool middle = kind == 2 && x >= 10 && x < 30 && y >= 8 && y < 24;
                    p[0] = middle ? 200 : static_cast<std::uint8_t>(x * 6);
                    p[1] = middle ? 190 : static_cast<std::uint8_t>(y * 7);
                    p[2] = middle ? 170 : static_cast<std::uint8_t>((x ^ y) * 5);
                    p[3] = kind == 0 || middle ? 255 : static_cast<std::uint8_t>(60 + (x + y) * 3);
                }
            pictures.push_back(SdlTexture::FromSurface(renderer, s));
            SDL_FreeSurface(s);
        }
        ASSERT_TRUE(pictures[0]->IsOpaque());
        ASSERT_FALSE(pictures[2]->IsOpaque());
        pictures[2]->NoteSolidPart({10, 8, 20, 16}, {200, 190, 170});
        frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW,
                                  kH);
    }
    // The software renderer's drawing as the game sets it up.
    void MakeContext() {
        context = std::make_unique<SdlDrawContext>(renderer, static_cast<float>(kH));
        context->UseSoftwareRendererWays(frame);
    }
    void TearDown() override {
        context.reset();
        pictures.clear();
        SDL_DestroyTexture(frame);
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    }
    // An upright quad with its bottom-left corner at (x, y), y up; a texture of -1 is a fill.
    void Quad(FrameRecording& r, int texture, Rect uv, float x, float y, float w, float h,
              Color color) const {
        r.DrawQuad(texture < 0 ? nullptr : pictures[static_cast<std::size_t>(texture)].get(), uv,
                   {Vec2{x, y}, Vec2{x, y + h}, Vec2{x + w, y + h}, Vec2{x + w, y}}, color);
    }
    std::vector<std::uint8_t> Drawn(const FrameRecording& r) {
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < kH; y += 4) {
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(y), 90, static_cast<Uint8>(255 - y),
                                   255);
            const SDL_Rect band{0, y, kW, 4};
            SDL_RenderFillRect(renderer, &band);
        }
        // Each frame from a context of its own, as fresh as the last one was: what a context
        // keeps from the frames before (its stretched copies) plays no part.
        MakeContext();
        r.Replay(*context);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(kW) * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }
    // Copies a recording by replaying it into another.
    static FrameRecording Copy(const FrameRecording& r) {
        FrameRecording copy;
        r.Replay(copy);
        return copy;
    }

    quorbit::test::SoftwareRenderer software{kW, kH};
    SDL_Renderer* renderer = software.Get();
    SDL_Texture* frame = nullptr;
    std::vector<std::shared_ptr<SdlTexture>> pictures;
    std::unique_ptr<SdlDrawContext> context;
};

TEST_F(HiddenCallsTest, WhatALaterOpaqueQuadPaintsOverIsTakenOutAndNothingElse) {
    const Rect whole{0, 0, 40, 32};
    const Color white = Color::White();
    struct Case {
        const char* name;
        int cover;  // the covering quad's texture (-1: a fill)
        Rect uv;
        Color color;
        bool turned = false;
        bool clipped = false;  // the cover drawn inside a clip that cuts the hidden call
        bool before = false;   // the cover drawn before the call instead
        int hidden = 3;             // of the three calls under it
        Rect at{20, 10, 160, 130};  // where the cover is drawn
    };
    for (const Case& c : {
             Case{"a plain fill", -1, {}, Color(0.2f, 0.3f, 0.4f, 1)},
             Case{"an opaque picture, tinted", 0, whole, Color(0.7f, 1, 0.5f, 1)},
             Case{"a solid middle", 2, {10, 8, 20, 16}, white},
             Case{"a translucent fill", -1, {}, Color(0.2f, 0.3f, 0.4f, 0.99f), false, false, false,
                  0},
             Case{"a translucent picture", 1, whole, white, false, false, false, 0},
             Case{"a page's part that is not solid", 2, {10, 8, 21, 16}, white, false, false, false,
                  0},
             Case{"a turned fill", -1, {}, Color(0.2f, 0.3f, 0.4f, 1), true, false, false, 0},
             Case{"a fill clipped short of the call", -1, {}, Color(0.2f, 0.3f, 0.4f, 1), false,
                  true, false, 0},
             Case{"a fill drawn first", -1, {}, Color(0.2f, 0.3f, 0.4f, 1), false, false, true, 0},
             // Stretched eight times across, a smooth filter may show the page around the
             // middle up to four pixels in from its edge: the fill whose edge is five pixels
             // in stays; the picture and the glyphs, well inside, go.
             Case{"a solid middle's edge, stretched", 2, {10, 8, 20, 16}, white, false, false,
                  false, 2, Rect{35, 0, 160, 160}},
         }) {
        SCOPED_TRACE(c.name);
        FrameRecording r;
        const auto cover = [&] {
            if (c.clipped)
                r.PushClip({20, 20, 60, 100});
            if (c.turned) {
                r.DrawQuad(nullptr, {}, {Vec2{22, 10}, Vec2{20, 140}, Vec2{180, 142}, Vec2{182, 12}},
                           c.color);
            } else {
                Quad(r, c.cover, c.uv, c.at.x, c.at.y, c.at.width, c.at.height, c.color);
            }
            if (c.clipped)
                r.PopClip();
        };
        // Under it: a fill, a picture and a line of glyph-like geometry, well inside it.
        if (c.before)
            cover();
        Quad(r, -1, {}, 40, 30, 50, 40, Color(0.9f, 0.1f, 0.1f, 0.6f));
        Quad(r, 1, whole, 100, 60, 60, 50, white);
        const Vertex v[4] = {{{50, 100}, white, {0, 1}},
                             {{50, 120}, white, {0, 0}},
                             {{90, 120}, white, {1, 0}},
                             {{90, 100}, white, {1, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        r.DrawGeometry(pictures[1].get(), v, idx);
        if (!c.before)
            cover();
        // Over it, a fill that stays.
        Quad(r, -1, {}, 60, 50, 30, 30, Color(0.1f, 0.8f, 0.2f, 0.5f));

        const std::vector<std::uint8_t> expected = Drawn(r);
        FrameRecording dropped = Copy(r);
        const std::int64_t before = FrameRecording::HiddenCallsDropped();
        dropped.DropHiddenCalls(kW, kH);
        EXPECT_EQ(FrameRecording::HiddenCallsDropped() - before, c.hidden);
        EXPECT_EQ(dropped.Size() < r.Size(), c.hidden > 0);
        EXPECT_TRUE(Drawn(dropped) == expected);
    }
}

TEST_F(HiddenCallsTest, ScenesWithCoversDrawTheSamePixelsWithoutWhatTheyHide) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    std::int64_t dropped = 0;
    for (int scene = 0; scene < 120; ++scene) {
        SCOPED_TRACE(scene);
        FrameRecording r;
        int depth = 0;
        for (int n = 0; n < 14; ++n) {
            const float pick = u(rng);
            if (pick < 0.08f && depth < 2) {
                r.PushClip({std::floor(u(rng) * 100), std::floor(u(rng) * 80), 40 + u(rng) * 120,
                            30 + u(rng) * 100});
                ++depth;
                continue;
            }
            if (pick < 0.14f && depth > 0) {
                r.PopClip();
                --depth;
                continue;
            }
            const int texture = static_cast<int>(u(rng) * 4) - 1;
            const Rect uv = texture == 2 && u(rng) < 0.7f ? Rect{10, 8, 20, 16}
                                                          : Rect{0, 0, 40, 32};
            // Placed on whole pixels or between them, and now and then over the edge.
            const float x = std::floor(u(rng) * (kW + 20)) - 20 + (u(rng) < 0.3f ? 0.4f : 0);
            const float y = std::floor(u(rng) * (kH + 20)) - 20 + (u(rng) < 0.3f ? 0.6f : 0);
            const float big = u(rng) < 0.35f ? 2.5f : 1;
            const Color color = u(rng) < 0.6f ? Color(u(rng), u(rng), u(rng), 1)
                                              : Color(u(rng), u(rng), u(rng), 0.3f + 0.7f * u(rng));
            Quad(r, texture, uv, x, y, (20 + u(rng) * 60) * big, (15 + u(rng) * 50) * big, color);
        }
        while (depth-- > 0)
            r.PopClip();
        const std::vector<std::uint8_t> expected = Drawn(r);
        FrameRecording hidden = Copy(r);
        const std::int64_t before = FrameRecording::HiddenCallsDropped();
        hidden.DropHiddenCalls(kW, kH);
        dropped += FrameRecording::HiddenCallsDropped() - before;
        ASSERT_TRUE(Drawn(hidden) == expected);
    }
    EXPECT_GT(dropped, 20);
}

}  // namespace
}  // namespace engine

// Pictures drawn stretched from a kept stretched copy have the pixels SDL's software
// renderer gives when it stretches them itself: shrunk, grown and stretched by odd amounts,
// as they are, tinted, faded, opaque or not, wholly on the frame or hanging over its edge.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"

namespace engine {
namespace {

constexpr int kW = 200, kH = 160;

class StretchedCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        // As the game sets it before it makes any texture.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Two of each, one for each context drawn with: a picture keeps its tinted copy.
        for (const bool opaque : {true, false, true, false}) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 36, 32, SDL_PIXELFORMAT_RGBA32);
            auto* px = static_cast<std::uint8_t*>(s->pixels);
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 48; ++x) {
                    std::uint8_t* p = px + y * s->pitch + x * 4;
                    p[0] = static_cast<std::uint8_t>(x * 5);
                    p[1] = static_cast<std::uint8_t>(y * 7);
                    p[2] = static_cast<std::uint8_t>((x * y) & 255);
                    p[3] = opaque ? 255 : static_cast<std::uint8_t>(40 + (x * 4 + y) % 216);
                }
            pictures.push_back(SdlTexture::FromSurface(renderer, s));
            SDL_FreeSurface(s);
        }
        // The translucent one again in the atlas pages' layout, which the frame's is not.
        for (int i = 0; i < 2; ++i) {
            std::vector<std::uint32_t> argb(48 * 36);
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 48; ++x)
                    argb[y * 48 + x] = std::uint32_t(40 + (x * 4 + y) % 216) << 24 |
                                       std::uint32_t(x * 5 & 255) << 16 |
                                       std::uint32_t(y * 7 & 255) << 8 | std::uint32_t(x * y & 255);
            pictures.push_back(SdlTexture::FromPixels(renderer, argb.data(), 48, 36,
                                                      SDL_PIXELFORMAT_ARGB8888, 24));
            ASSERT_NE(pictures.back(), nullptr);
        }
        ASSERT_TRUE(pictures[0]->IsOpaque());
        ASSERT_FALSE(pictures[1]->IsOpaque());
        for (auto& f : frames)
            f = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW,
                                  kH);
    }
    void TearDown() override {
        for (auto* f : frames)
            SDL_DestroyTexture(f);
        pictures.clear();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        SDL_Quit();
    }
    // Clears a frame to a pattern and draws a picture into it with `context`.
    std::vector<std::uint8_t> Draw(SdlDrawContext& context, SDL_Texture* frame, int picture,
                                   const Rect& uv, const Rect& at, Color color) {
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < kH; y += 8) {
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(y), 90, static_cast<Uint8>(255 - y),
                                   255);
            const SDL_Rect band{0, y, kW, 8};
            SDL_RenderFillRect(renderer, &band);
        }
        context.DrawQuad(pictures[picture].get(), uv,
                         {Vec2{at.x, at.y}, Vec2{at.x, at.YMax()}, Vec2{at.XMax(), at.YMax()},
                          Vec2{at.XMax(), at.y}},
                         color);
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<std::shared_ptr<SdlTexture>> pictures;
    std::array<SDL_Texture*, 2> frames{};
};

TEST_F(StretchedCopyTest, AStretchedCopyDrawsThePixelsSdlStretchesItself) {
    const Rect uvs[] = {{0, 0, 48, 36}, {5, 3, 30, 20}};
    // Placed in the frame (y up), sized to shrink, grow a little or a lot, or stretch one way.
    const Rect places[] = {{10, 10, 24, 18},  {20, 30, 61, 47},   {5, 5, 150, 120},
                           {40, 20, 48, 100}, {-17, 100, 90, 80}, {150, -9, 70, 40}};
    const Color colors[] = {Color::White(), Color(0.8f, 0.5f, 1, 1), Color(1, 1, 1, 0.6f),
                            Color(0.3f, 0.9f, 0.6f, 0.45f)};
    int cases = 0;
    // With blending on, a copy drawn tinted or faded is blended by the context itself.
    for (const bool blending : {false, true})
        for (const int picture : {0, 1, 4})
            for (const Rect& uv : uvs)
                for (const Rect& at : places)
                    for (const Color& color : colors) {
                        SdlDrawContext plain(renderer, static_cast<float>(kH));
                        SdlDrawContext copying(renderer, static_cast<float>(kH));
                        // What SDL draws itself, against what the game's context draws.
                        plain.SetBlitAxisAlignedQuads(true);
                        copying.SetBlitAxisAlignedQuads(true);
                        copying.SetTintedCopies(true);
                        copying.SetStretchedCopies(true);
                        copying.SetBlendRotatedQuads(blending);
                        // Twice each: the copy is made the second time a stretch is asked for.
                        for (int time = 0; time < 3; ++time) {
                            const auto expected = Draw(plain, frames[0], picture, uv, at, color);
                            const auto drawn = Draw(copying, frames[1],
                                                    picture < 4 ? picture + 2 : 5, uv, at, color);
                            ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()),
                                      0)
                                << "picture " << picture << ", uv " << uv.x << "," << uv.width
                                << ", at " << at.x << "," << at.y << " " << at.width << "x"
                                << at.height << ", alpha " << color.a << ", time " << time
                                << ", blending " << blending;
                        }
                        EXPECT_EQ(copying.StretchedCopiesMade(), 1);
                        // An opaque picture tinted at full opacity is drawn from a tinted copy,
                        // without blending; the rest, tinted or faded, each time (the first
                        // from a picture stretched for that draw alone). Plain, the
                        // translucent picture of the frame's own layout is blended from its
                        // copy too, as SDL's blitter for it blends (its first draw, before
                        // the copy, is SDL's).
                        const bool tinted = color.r < 1 || color.g < 1 || color.b < 1;
                        const bool blends = color.a < 1 || (tinted && picture != 0);
                        const bool plainly = !blends && !tinted && picture == 1;
                        EXPECT_EQ(copying.PicturesBlended(),
                                  !blending ? 0 : blends ? 3 : plainly ? 2 : 0)
                            << "picture " << picture << ", alpha " << color.a;
                        ++cases;
                    }
    EXPECT_EQ(cases, 288);
}

TEST_F(StretchedCopyTest, APictureDrawnAtItsOwnSizeOrInPassingIsNotCopied) {
    SdlDrawContext context(renderer, static_cast<float>(kH));
    context.SetStretchedCopies(true);
    // At its own size, as often as it may be.
    for (int i = 0; i < 3; ++i)
        Draw(context, frames[0], 1, {0, 0, 48, 36}, {10, 10, 48, 36}, Color::White());
    // A size seen once each, as a popup scales in.
    for (int size = 50; size < 80; ++size)
        Draw(context, frames[0], 1, {0, 0, 48, 36}, {10, 10, static_cast<float>(size), 40},
             Color::White());
    EXPECT_EQ(context.StretchedCopiesMade(), 0);
}

TEST_F(StretchedCopyTest, StretchesDrawnOnceEachGiveSdlsPixelsWhateverCameBefore) {
    // Sizes passing by, faded and tinted: each is stretched for its first draw alone, after
    // larger and smaller ones, and copied at its second.
    SdlDrawContext plain(renderer, static_cast<float>(kH));
    SdlDrawContext blending(renderer, static_cast<float>(kH));
    blending.SetStretchedCopies(true);
    blending.SetBlendRotatedQuads(true);
    const Rect places[] = {{5, 5, 150, 120},  {10, 10, 24, 18}, {20, 30, 61, 47},
                           {40, 20, 48, 100}, {3, 7, 170, 30},  {-17, 100, 90, 80}};
    for (const Rect& at : places)
        for (const Color& color : {Color(1, 1, 1, 0.6f), Color(0.3f, 0.9f, 0.6f, 0.45f)}) {
            const auto expected = Draw(plain, frames[0], 4, {5, 3, 30, 20}, at, color);
            const auto drawn = Draw(blending, frames[1], 5, {5, 3, 30, 20}, at, color);
            ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                << "at " << at.x << "," << at.y << " " << at.width << "x" << at.height;
        }
    EXPECT_EQ(blending.StretchedCopiesMade(), 6);
    EXPECT_EQ(blending.PicturesBlended(), 12);
}

TEST_F(StretchedCopyTest, KeptCopiesOutlastAWholeScreenOfStretchesAndSizesPassingBy) {
    SdlDrawContext context(renderer, static_cast<float>(kH));
    context.SetStretchedCopies(true);
    // A screen of 150 stretched parts, drawn whole twice: each is copied the second time.
    const auto screen = [&] {
        for (int i = 0; i < 150; ++i)
            Draw(context, frames[0], 1, {0, 0, 48, 36},
                 {2, 2, static_cast<float>(10 + i % 75), static_cast<float>(9 + i / 75)},
                 Color::White());
    };
    screen();
    screen();
    ASSERT_EQ(context.StretchedCopiesMade(), 150);
    // Then 400 sizes passing by, once each, as a popup scales in, and the screen twice more:
    // its copies were kept (one pushed out would be made again the second time).
    for (int size = 0; size < 400; ++size)
        Draw(context, frames[0], 1, {0, 0, 48, 36},
             {2, 2, static_cast<float>(100 + size % 80), static_cast<float>(60 + size / 80)},
             Color::White());
    screen();
    screen();
    EXPECT_EQ(context.StretchedCopiesMade(), 150);
}

TEST_F(StretchedCopyTest, CopiesKeepTheirOwnStretchWhileManyOthersComeAndGo) {
    // A dozen stretches drawn twice in each round, each time against what SDL draws, and
    // between them many more sizes passing by than are remembered; halfway, the picture's
    // own pixels change, so that every entry of it goes at once.
    SdlDrawContext plain(renderer, static_cast<float>(kH));
    SdlDrawContext copying(renderer, static_cast<float>(kH));
    copying.SetStretchedCopies(true);
    const Rect uv{0, 0, 48, 36};
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 12; ++i) {
            const Rect at{3, 4, static_cast<float>(20 + 7 * i), static_cast<float>(15 + 5 * i)};
            for (int time = 0; time < 2; ++time) {
                const auto expected = Draw(plain, frames[0], 1, uv, at, Color::White());
                const auto drawn = Draw(copying, frames[1], 3, uv, at, Color::White());
                ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                    << "round " << round << ", " << at.width << "x" << at.height;
            }
        }
        for (int size = 0; size < 700; ++size)
            Draw(copying, frames[1], 3, uv,
                 {2, 2, static_cast<float>(100 + size % 90),
                  static_cast<float>(50 + size / 90 + 8 * round)},
                 Color::White());
        if (round == 2) {
            std::vector<std::uint32_t> pixels(48 * 36);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = 0x80402010u + static_cast<std::uint32_t>(i * 2654435761u >> 8);
            for (const auto& picture : {pictures[1], pictures[3]}) {
                ASSERT_EQ(SDL_UpdateTexture(picture->Get(), nullptr, pixels.data(), 48 * 4), 0);
                picture->NoteContentChanged();
            }
        }
    }
    // Made at the second draw of the first round, and again after the change.
    EXPECT_EQ(copying.StretchedCopiesMade(), 24);
}

TEST_F(StretchedCopyTest, CopiesThatGoGiveBackTheRoomOfTheirPixelsReadForBlending) {
    // Faded stretches are blended from their copies' pixels, read back. Far more sizes than
    // there is room for copies come twice each (copied the second time), so that the oldest
    // copies go, and then more sizes than are remembered pass by once: the room kept for
    // pixels is only that of the copies still kept.
    SdlDrawContext context(renderer, static_cast<float>(kH));
    context.SetStretchedCopies(true);
    context.SetBlendRotatedQuads(true);
    const Color faded(1, 1, 1, 0.5f);
    for (int size = 0; size < 900; ++size) {
        const Rect at{2, 2, static_cast<float>(20 + size % 60), static_cast<float>(12 + size / 60)};
        for (int time = 0; time < 2; ++time)
            Draw(context, frames[0], 1, {0, 0, 48, 36}, at, faded);
    }
    ASSERT_GT(context.StretchedCopiesMade(), 800);
    ASSERT_GT(context.StretchedPixelRoom(), 0);
    EXPECT_LE(context.StretchedPixelRoom(), context.StretchedPixelsKept() * 4);
    for (int size = 0; size < 1200; ++size)
        Draw(context, frames[0], 1, {0, 0, 48, 36},
             {2, 2, static_cast<float>(100 + size % 90), static_cast<float>(40 + size / 90)},
             faded);
    EXPECT_LE(context.StretchedPixelRoom(), context.StretchedPixelsKept() * 4);
}

TEST_F(StretchedCopyTest, AFadedStretchKeepsNoSecondCopyOfAPictureLargerThanTheScreen) {
    // A page of an atlas is larger than the screen: its pixels are not read into memory to
    // stretch one part of it faded (that copy would stay as long as the page), while a
    // small picture's are. Both draw SDL's pixels.
    std::vector<std::uint32_t> argb(1024 * 1024);
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0x90000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8 & 0xFFFFFFu);
    pictures.push_back(
        SdlTexture::FromPixels(renderer, argb.data(), 1024, 1024, SDL_PIXELFORMAT_ARGB8888, 24));
    ASSERT_NE(pictures.back(), nullptr);
    const int page = static_cast<int>(pictures.size()) - 1;
    SdlDrawContext plain(renderer, static_cast<float>(kH));
    SdlDrawContext blending(renderer, static_cast<float>(kH));
    blending.SetStretchedCopies(true);
    blending.SetBlendRotatedQuads(true);
    const Color faded(1, 1, 1, 0.5f);
    for (const int picture : {1, page}) {
        pictures[picture]->SetPixelsFixed(true);
        const Rect at{3, 5, 70, 41};
        const auto expected = Draw(plain, frames[0], picture, {0, 0, 48, 36}, at, faded);
        const auto drawn = Draw(blending, frames[1], picture, {0, 0, 48, 36}, at, faded);
        EXPECT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0) << picture;
        EXPECT_EQ(pictures[picture]->HoldsPixelsInMemory(), picture != page) << picture;
    }
}

TEST_F(StretchedCopyTest, PicturesDrawnInEveryFrameOverAScreenOfKeptCopiesAreCopiedToo) {
    // A busy screen whose stretched parts are all kept (a collection page of icon frames),
    // then over it, in every frame, a notice's icon fading in and its mark: each of the two
    // is copied at its second draw, and the frames after make and read nothing more. A
    // screen of more parts than copies are kept for has as many kept as there is room for,
    // and none made again.
    struct Case {
        int parts;
        bool allKept;
    };
    for (const auto [parts, allKept] : {Case{255, true}, Case{300, true}, Case{450, false}}) {
        SdlDrawContext context(renderer, static_cast<float>(kH));
        context.SetStretchedCopies(true);
        context.SetBlendRotatedQuads(true);
        const auto quad = [&](const Rect& at, Color color) {
            context.DrawQuad(pictures[1].get(), {0, 0, 48, 36},
                             {Vec2{at.x, at.y}, Vec2{at.x, at.YMax()}, Vec2{at.XMax(), at.YMax()},
                              Vec2{at.XMax(), at.y}},
                             color);
        };
        const auto frame = [&](bool notice, float alpha) {
            for (int i = 0; i < parts; ++i)
                quad({2, 2, static_cast<float>(10 + i % 75), static_cast<float>(9 + i / 75)},
                     Color::White());
            if (notice) {
                quad({120, 80, 64, 64}, Color(1, 1, 1, alpha));
                quad({120, 20, 24, 24}, Color::White());
            }
        };
        SDL_SetRenderTarget(renderer, frames[0]);
        frame(false, 1);
        frame(false, 1);
        if (allKept) {
            EXPECT_EQ(context.StretchedCopiesMade(), parts) << parts << " parts";
        }
        frame(true, 0.2f);
        frame(true, 0.4f);
        const int made = context.StretchedCopiesMade();
        if (allKept) {
            EXPECT_EQ(made, parts + 2) << parts << " parts";
        }
        int blended = context.PicturesBlended();
        std::array<int, 4> blendedInFrame{};
        std::size_t allocations = 0;
        {
            testing::AllocationCounter counter;
            for (int i = 0; i < 4; ++i) {
                frame(true, 0.5f + 0.1f * static_cast<float>(i));
                blendedInFrame[static_cast<std::size_t>(i)] = context.PicturesBlended() - blended;
                blended = context.PicturesBlended();
            }
            allocations = counter.OnThisThread();
        }
        SDL_SetRenderTarget(renderer, nullptr);
        EXPECT_EQ(context.StretchedCopiesMade(), made) << parts << " parts";
        // Every kept copy, plain or faded, is blended from its pixels in each frame: all of
        // them when all are kept.
        for (const int n : blendedInFrame)
            EXPECT_EQ(n, blendedInFrame[0]) << parts << " parts";
        if (allKept) {
            EXPECT_EQ(blendedInFrame[0], parts + 2) << parts << " parts";
        }
        EXPECT_EQ(allocations, 0u) << parts << " parts";
    }
}

TEST_F(StretchedCopyTest, SizesAnAnimationPassesByOnEachOfItsRunsAreNotCopied) {
    // A screen of kept copies drawn in every frame, and a popup scaling in over it a size a
    // frame, again and again many frames apart: the popup's sizes come back with each run,
    // but copied they would push out the screen's, which would all be made again in the
    // frame after. Each size still draws SDL's pixels, and the screen's copies last.
    SdlDrawContext plain(renderer, static_cast<float>(kH));
    SdlDrawContext copying(renderer, static_cast<float>(kH));
    copying.SetStretchedCopies(true);
    const Rect uv{0, 0, 48, 36};
    const auto screen = [&] {
        copying.BeginFrame();
        for (int i = 0; i < 40; ++i)
            Draw(copying, frames[1], 1, uv,
                 {2, 2, static_cast<float>(10 + i % 20), static_cast<float>(9 + i / 20)},
                 Color::White());
    };
    screen();
    screen();
    ASSERT_EQ(copying.StretchedCopiesMade(), 40);
    for (int run = 0; run < 3; ++run) {
        for (int size = 0; size < 30; ++size) {
            copying.BeginFrame();
            const Rect at{5, 5, static_cast<float>(60 + 4 * size),
                          static_cast<float>(40 + 3 * size)};
            const auto expected = Draw(plain, frames[0], 1, uv, at, Color::White());
            const auto drawn = Draw(copying, frames[1], 3, uv, at, Color::White());
            ASSERT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0)
                << "run " << run << ", " << at.width << "x" << at.height;
        }
        for (int still = 0; still < 20; ++still)
            screen();
    }
    EXPECT_EQ(copying.StretchedCopiesMade(), 40);
    // A size drawn in frames one after the other is copied at its second draw, as before.
    for (int i = 0; i < 3; ++i) {
        copying.BeginFrame();
        Draw(copying, frames[1], 3, uv, {5, 5, 101, 77}, Color::White());
    }
    EXPECT_EQ(copying.StretchedCopiesMade(), 41);
}

TEST_F(StretchedCopyTest, ACopyLastsWhileItsOwnTextureKeepsItsPixels) {
    SdlDrawContext plain(renderer, static_cast<float>(kH));
    SdlDrawContext copying(renderer, static_cast<float>(kH));
    copying.SetStretchedCopies(true);
    const Rect uv{0, 0, 48, 36}, at{20, 30, 61, 47};
    const auto same = [&](const char* when) {
        const auto expected = Draw(plain, frames[0], 1, uv, at, Color::White());
        const auto drawn = Draw(copying, frames[1], 3, uv, at, Color::White());
        EXPECT_EQ(std::memcmp(expected.data(), drawn.data(), expected.size()), 0) << when;
    };
    for (int time = 0; time < 2; ++time)
        same("before any change");
    ASSERT_EQ(copying.StretchedCopiesMade(), 1);
    // Another texture changing (a figure drawn off screen every frame) keeps the copy.
    for (int time = 0; time < 3; ++time) {
        pictures[0]->NoteContentChanged();
        same("after another texture changed");
    }
    EXPECT_EQ(copying.StretchedCopiesMade(), 1);
    // The picture's own pixels changing (as a glyph page grows) makes its copy again.
    std::vector<std::uint32_t> pixels(48 * 36);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x80402010u + static_cast<std::uint32_t>(i * 2654435761u >> 8);
    for (const auto& picture : {pictures[1], pictures[3]}) {
        ASSERT_EQ(SDL_UpdateTexture(picture->Get(), nullptr, pixels.data(), 48 * 4), 0);
        picture->NoteContentChanged();
    }
    for (int time = 0; time < 2; ++time)
        same("after its own pixels changed");
    EXPECT_EQ(copying.StretchedCopiesMade(), 2);
}

}  // namespace
}  // namespace engine

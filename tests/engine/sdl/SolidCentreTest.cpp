// A sliced sprite whose middle is one opaque colour (a panel's plain inside) has that middle
// filled rather than stretched: the atlas notes such middles on a page when it loads it, and
// a panel drawn so has the very bytes of its middle stretched, plain, tinted or faded.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../support/QoiPage.h"
#include "../../support/TestFolder.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 240, kH = 200;
constexpr int kPage = 16;

// A 16x16 page of four 8x8 sliced sprites with borders of 3: "plain" has a middle of one
// opaque colour, "speck" the same but for one pixel, "glass" one translucent colour, and
// "rim" its borders only (no middle).
std::vector<std::uint8_t> PagePixels() {
    std::vector<std::uint8_t> px(kPage * kPage * 4);
    for (int y = 0; y < kPage; ++y)
        for (int x = 0; x < kPage; ++x) {
            std::uint8_t* p = &px[(y * kPage + x) * 4];
            const int lx = x % 8, ly = y % 8;
            const bool middle = lx >= 3 && lx < 5 && ly >= 3 && ly < 5;
            // The borders: a shaded, partly transparent frame.
            p[0] = static_cast<std::uint8_t>(40 + x * 9);
            p[1] = static_cast<std::uint8_t>(30 + y * 11);
            p[2] = static_cast<std::uint8_t>(90 + (x ^ y) * 5);
            p[3] = static_cast<std::uint8_t>(lx == 0 || ly == 0 ? 120 : 255);
            if (!middle)
                continue;
            p[0] = 250;
            p[1] = 236;
            p[2] = 214;
            p[3] = 255;
            if (x >= 8 && y < 8 && lx == 4 && ly == 4)
                p[1] = 235;  // "speck"
            if (x < 8 && y >= 8)
                p[3] = 200;  // "glass"
        }
    return px;
}

class SolidCentreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        // As the game sets it before it makes any texture.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW,
                                  kH);
        ASSERT_NE(frame, nullptr);
        // The software renderer's drawing as the game sets it up, and the same but for the
        // fills of solid middles.
        for (auto* c : {&context, &stretching}) {
            *c = std::make_unique<SdlDrawContext>(renderer, static_cast<float>(kH));
            (*c)->UseSoftwareRendererWays(frame);
        }
        stretching->SetSolidPartFills(false);

        folder = quorbit::test::FreshTestFolder("solid-centre");
        quorbit::test::WriteQoiPage((folder / "p0.qoi").string(), PagePixels(), kPage, kPage);
        AtlasIndexData index;
        index.name = "panels";
        index.pages.push_back({"p0.qoi", kPage, kPage, ""});
        index.sprites["plain"] = {0, 0, 0, 8, 8, 1.0f, {3, 3, 3, 3}};
        index.sprites["speck"] = {0, 8, 0, 8, 8, 1.0f, {3, 3, 3, 3}};
        index.sprites["glass"] = {0, 0, 8, 8, 8, 1.0f, {3, 3, 3, 3}};
        index.sprites["rim"] = {0, 8, 8, 8, 8, 1.0f, {4, 4, 4, 4}};
        atlas = std::make_unique<SpriteAtlas>(renderer, folder.string(), index, false);

        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        Runtime::Reset();
        atlas.reset();
        context.reset();
        stretching.reset();
        SDL_DestroyTexture(frame);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        SDL_Quit();
    }
    // The frame's bytes with `sprite` drawn sliced over a striped background, at a size
    // that stretches its middle (kept apart from the fixture's other panels).
    std::vector<std::uint8_t> DrawPanel(SdlDrawContext& with, std::shared_ptr<const Sprite> sprite,
                                        Color color, Vec2 size) {
        Object* panel = Object::Create("Panel", canvas);
        panel->Transform().SetSizeDelta(size);
        panel->Transform().SetWorldPosition({kW / 2.0f, kH / 2.0f});
        auto* image = panel->AddComponent<Image>();
        image->SetSprite(std::move(sprite));
        image->SetType(Image::Type::Sliced);
        image->SetColor(color);
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < kH; y += 4) {
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(y), 70, static_cast<Uint8>(255 - y),
                                   255);
            const SDL_Rect band{0, y, kW, 4};
            SDL_RenderFillRect(renderer, &band);
        }
        UiTree::DrawAll(with);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kW) * kH * 4);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, bytes.data(),
                                       kW * 4),
                  0);
        SDL_SetRenderTarget(renderer, nullptr);
        panel->SetActive(false);
        return bytes;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;
    std::unique_ptr<SdlDrawContext> context, stretching;
    fs::path folder;
    std::unique_ptr<SpriteAtlas> atlas;
    Scene* scene = nullptr;
    Object* canvas = nullptr;
};

TEST_F(SolidCentreTest, OnlyAMiddleOfOneOpaqueColourIsNotedSolid) {
    struct Case {
        const char* sprite;
        SDL_Rect middle;
        bool solid;
    };
    for (const Case c : {Case{"plain", {3, 3, 2, 2}, true}, Case{"speck", {11, 3, 2, 2}, false},
                         Case{"glass", {3, 11, 2, 2}, false}}) {
        SCOPED_TRACE(c.sprite);
        const auto sprite = atlas->GetSprite(c.sprite);
        ASSERT_TRUE(sprite);
        const auto& page = static_cast<const SdlTexture&>(*sprite->texture);
        const std::array<std::uint8_t, 3>* rgb = page.SolidPart(c.middle);
        EXPECT_EQ(rgb != nullptr, c.solid);
        if (rgb) {
            EXPECT_EQ(*rgb, (std::array<std::uint8_t, 3>{250, 236, 214}));
        }
    }
    const auto& page = static_cast<const SdlTexture&>(*atlas->GetSprite("plain")->texture);
    // Only the middle itself: not a part of it, nor the whole sprite; and nothing of the
    // sprite whose borders leave no middle.
    for (const SDL_Rect part : {SDL_Rect{3, 3, 1, 2}, SDL_Rect{0, 0, 8, 8}, SDL_Rect{8, 8, 8, 8}})
        EXPECT_EQ(page.SolidPart(part), nullptr);
    EXPECT_TRUE(atlas->GetSprite("rim"));
}

TEST_F(SolidCentreTest, APanelWithASolidMiddleDrawsTheBytesOfItsMiddleStretched) {
    const auto panel = atlas->GetSprite("plain");
    ASSERT_TRUE(panel);
    struct Case {
        Color color;
        Vec2 size;
    };
    for (const Case c : {
             Case{Color(1, 1, 1, 1), {100, 80}},
             Case{Color(1, 1, 1, 1), {37, 151}},
             Case{Color(0.8f, 0.5f, 0.93f, 1), {100, 80}},  // tinted
             Case{Color(1, 1, 1, 0.011f), {170, 196}},      // a popup's first faint frame
             Case{Color(1, 1, 1, 0.6f), {100, 80}},
             Case{Color(0.7f, 1, 0.4f, 0.45f), {61, 90}},
             Case{Color(1, 1, 1, 0.8f), {300, 90}},  // wider than the frame: cut at its edges
         }) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.color.a << " size " << c.size.x << "x"
                                        << c.size.y);
        const int filled = context->SolidPartsFilled();
        const std::vector<std::uint8_t> expected = DrawPanel(*stretching, panel, c.color, c.size);
        const std::vector<std::uint8_t> drawn = DrawPanel(*context, panel, c.color, c.size);
        EXPECT_EQ(context->SolidPartsFilled(), filled + 1);
        EXPECT_TRUE(drawn == expected);
        // The panel was drawn at all: its middle is not the background.
        const std::size_t centre = (static_cast<std::size_t>(kH / 2) * kW + kW / 2) * 4;
        EXPECT_NE(drawn[centre + 1], 70);
    }
}

}  // namespace
}  // namespace engine

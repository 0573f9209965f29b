// A skeleton and a render texture drawn through the real SDL software renderer, read
// back pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "../SkeletonFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlRenderTexture.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/RenderTexture.h"

namespace engine::testing {
namespace {

// Draws the UI tree into an in-memory 540x960 surface with SDL's software renderer and checks
// single pixels of it. SetUp builds the surface, a renderer on top of it and a fresh runtime with
// one scene and a canvas. A test hangs objects below that canvas, Draw clears to black and renders
// the tree, and At then reads colours straight from the surface's memory. Test coordinates run
// upwards from the bottom left, while surface rows run downwards.
class SkeletonDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        context = std::make_unique<SdlDrawContext>(renderer, 960.0f);
        SdlRenderTexture::Install(renderer);
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
    }
    // The order matters: the runtime drops its objects first, then the textures and the context go
    // while their renderer still exists, and the surface outlives the renderer that draws into it.
    void TearDown() override {
        Runtime::Reset();
        page.reset();
        SdlRenderTexture::Install(nullptr);
        context.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
    // A page of one solid colour.
    std::shared_ptr<SdlTexture> SolidPage(SDL_Color c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        auto texture = SdlTexture::FromSurface(renderer, s);
        SDL_FreeSurface(s);
        return texture;
    }
    void Draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        UiTree::DrawAll(*context);
        // SDL may batch draw calls, so this flush must come before At looks at the surface's
        // memory.
        SDL_RenderFlush(renderer);
    }
    SDL_Color At(float x, float y) const {
        const int px = static_cast<int>(x);
        // Flips y into a surface row: y 150 reads row 809.
        const int py = 960 - 1 - static_cast<int>(y);
        // Rows are stepped by the pitch in bytes, which may be larger than the width times four.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + py * surface->pitch;
        // RGBA32 names the order in memory, so the bytes are r, g, b, a on either endianness.
        const std::uint8_t* p = row + px * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDrawContext> context;
    std::shared_ptr<SdlTexture> page;
    Scene* scene = nullptr;
    Object* canvas = nullptr;
};

TEST_F(SkeletonDrawingTest, TheSkeletonDrawsItsPartsTintedAndMirrored) {
    // White, so multiplying by the tint leaves exactly the tint.
    page = SolidPage({255, 255, 255, 255});
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = page;
    sprite->rect = {0, 0, 64, 64};
    Object* o = Object::Create("Skeleton", canvas);
    o->Transform().SetWorldPosition({270, 100});
    auto* g = o->AddComponent<SkeletonGraphic>();
    g->SetRegionResolver([sprite](const std::string&) { return sprite; });
    g->SetSkeletonData(LoadFixture());
    g->SetColor({0, 0, 1, 1});
    Draw();
    // The body covers x 250..290, y 120..180; blue by the tint.
    const SDL_Color inside = At(260, 150);
    EXPECT_EQ(inside.b, 255);
    EXPECT_EQ(inside.r, 0);
    EXPECT_EQ(At(240, 150).b, 0);
    // The body's 40 units become 80 around x 270. The probes at 235 and 305 lie outside the old
    // 250..290, so they are lit only if the width really doubled.
    o->Transform().SetLocalScale({-2, 1});
    Draw();
    // Mirrored and twice as wide, still centred: x 230..310.
    EXPECT_EQ(At(235, 150).b, 255);
    EXPECT_EQ(At(305, 150).b, 255);
    EXPECT_EQ(At(225, 150).b, 0);
}

TEST_F(SkeletonDrawingTest, ARenderTextureIsAtLeastOnePixelAndShowsWhatWasDrawnIntoIt) {
    auto none = RenderTexture::Create(0, -5);
    EXPECT_EQ(none->Width(), 1);
    EXPECT_EQ(none->Height(), 1);

    auto target = RenderTexture::Create(32, 32);
    target->Render(
        [](DrawContext& c) {
            // Fills y 0..16 of the 32, over the green that Render is given to clear with.
            c.DrawQuad(nullptr, {}, {Vec2{0, 0}, Vec2{0, 16}, Vec2{32, 16}, Vec2{32, 0}},
                       {1, 0, 0, 1});
        },
        {0, 1, 0, 1});
    Object* o = Object::Create("Shown", canvas);
    o->Transform().SetSizeDelta({100, 100});
    // Stretched to 100 units with its middle at y 480, so the probes at 450 and 510 fall in
    // opposite halves and a texture shown upside down would fail.
    o->Transform().SetWorldPosition({270, 480});
    o->AddComponent<RawImage>()->SetTexture(target->GetTexture());
    Draw();
    // The lower half was drawn red, the rest cleared to green.
    EXPECT_EQ(At(270, 450).r, 255);
    EXPECT_EQ(At(270, 450).g, 0);
    EXPECT_EQ(At(270, 510).g, 255);
    EXPECT_EQ(At(270, 510).r, 0);
    // Drawing into it left the screen's own target alone.
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
}

}  // namespace
}  // namespace engine::testing

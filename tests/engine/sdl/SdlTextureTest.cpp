// A texture given a recycler hands its SDL texture on when it goes instead of destroying it,
// and a texture made again around that SDL texture is in a state of pixels of its own.
#include "engine/sdl/SdlTexture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

TEST(SdlTextureTest, ARecycledSdlTextureOutlivesItsTextureAndComesBackInANewState) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* sdl =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, 8, 4);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* handed = nullptr;
    int hands = 0;
    auto first = std::make_shared<SdlTexture>(sdl, 8, 4);
    first->SetRecycler([&](SDL_Texture* gone) {
        handed = gone;
        ++hands;
    });
    const std::uint64_t firstState = first->ContentGeneration();
    first.reset();
    EXPECT_EQ(hands, 1);
    ASSERT_EQ(handed, sdl);
    int w = 0, h = 0;
    EXPECT_EQ(SDL_QueryTexture(handed, nullptr, nullptr, &w, &h), 0) << "still alive";
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    // Made again around it (and destroyed with it, without a recycler).
    auto again = std::make_shared<SdlTexture>(handed, 8, 4);
    EXPECT_NE(again->ContentGeneration(), firstState);
    again.reset();
    EXPECT_EQ(hands, 1);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
}

}  // namespace
}  // namespace engine

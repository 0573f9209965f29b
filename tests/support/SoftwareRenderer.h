// An SDL software renderer drawing into a memory surface, for tests that need a renderer
// but no window.
#pragma once

#include <SDL.h>

namespace quorbit::test {

class SoftwareRenderer {
public:
    SoftwareRenderer(int w = 540, int h = 960) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        _surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        _renderer = SDL_CreateSoftwareRenderer(_surface);
    }
    ~SoftwareRenderer() {
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_surface);
        SDL_Quit();
    }
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;
    SDL_Renderer* Get() const { return _renderer; }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
};

}  // namespace quorbit::test

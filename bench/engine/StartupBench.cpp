// Start-up to the first drawn frame, headless, beside a floor of what every start must
// do anyway: SDL initialisation with a software renderer, and finding and opening the font.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "app/AppDelegate.h"
#include "bench/common/BenchMain.h"
#include "core/AssetPaths.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/FontLocator.h"
#include "scenes/SceneCatalog.h"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
    quorbit::AssetPaths::SetRoot(QUORBIT_DATA_OUT);
    const std::string dataDir = (std::filesystem::temp_directory_path() / "quorbit-bench-startup").string();
    for (auto _ : state) {
        engine::AppOptions options;
        options.headless = true;
        options.frames = 1;
        options.dataFolder = dataDir;
        engine::AppHooks hooks;
        hooks.beforeFirstScene = [] {
            quorbit::SceneCatalog::RegisterAll();
            quorbit::AppDelegate::OnInitializeBeforeSceneLoad();
        };
        hooks.firstScene = "Title";
        hooks.afterFirstScene = [] { quorbit::AppDelegate::OnInitializeAfterSceneLoad(); };
        engine::Application app;
        if (app.Run(options, hooks) != 0) state.SkipWithError("the game did not start");
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FloorSdlAndFont(benchmark::State& state) {
    for (auto _ : state) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        std::string error;
        const std::string path = engine::FontLocator::FindJapaneseFont(&error);
        TTF_Init();
        TTF_Font* font = TTF_OpenFont(path.c_str(), 28);
        benchmark::DoNotOptimize(font);
        TTF_CloseFont(font);
        TTF_Quit();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
}
BENCHMARK(BM_FloorSdlAndFont)->Unit(benchmark::kMillisecond)->MinTime(2.0);

const bool registered = [] {
    quorbit::bench::CompareWithFloor("BM_StartupToFirstFrame", "BM_FloorSdlAndFont");
    return true;
}();

}  // namespace

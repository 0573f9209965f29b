// Start-up to the first drawn frame, headless, beside a floor of what every start must
// do anyway: SDL initialisation with a software renderer, finding and opening the font,
// a plain parse of the master data and decoding the pictures of the title's first frame.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "bench/common/BenchMain.h"
#include "core/AssetPaths.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/QoiPicture.h"
#include "scenes/SceneCatalog.h"
#include "scenes/progression/title/TitleScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The time to the first drawn frame (the run's shutdown after it is not counted: it is
// not what a player waits for), split into the steps of the start.
void BM_StartupToFirstFrame(benchmark::State& state) {
    quorbit::AssetPaths::SetRoot(QUORBIT_DATA_OUT);
    const std::string dataDir = (fs::temp_directory_path() / "quorbit-bench-startup").string();
    double sdl = 0, before = 0, scene = 0, frame = 0, shutdown = 0;
    for (auto _ : state) {
        engine::AppOptions options;
        options.headless = true;
        options.frames = 1;
        options.dataFolder = dataDir;
        Clock::time_point t0 = Clock::now(), t1, t2, t3, t4;
        engine::AppHooks hooks;
        hooks.beforeFirstScene = [&] {
            t1 = Clock::now();
            // As the game starts (GameMain).
            quorbit::TitleScene::DecodePagesAhead();
            quorbit::SceneCatalog::RegisterAll();
            quorbit::AppDelegate::OnInitializeBeforeSceneLoad();
            t2 = Clock::now();
        };
        hooks.firstScene = "Title";
        hooks.afterFirstScene = [&] {
            quorbit::AppDelegate::OnInitializeAfterSceneLoad();
            t3 = Clock::now();
        };
        hooks.beforeShutdown = [&] { t4 = Clock::now(); };
        engine::Application app;
        if (app.Run(options, hooks) != 0)
            state.SkipWithError("the game did not start");
        const Clock::time_point t5 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
        sdl += Ms(t0, t1);
        before += Ms(t1, t2);
        scene += Ms(t2, t3);
        frame += Ms(t3, t4);
        shutdown += Ms(t4, t5);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sdl_font_ms"] = sdl / n;
    state.counters["data_save_objects_ms"] = before / n;
    state.counters["title_scene_ms"] = scene / n;
    state.counters["first_frame_ms"] = frame / n;
    state.counters["shutdown_ms"] = shutdown / n;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The page files the title's first frame loads (one start, counted), with their sizes.
struct PageFile {
    std::string path;
    int width = 0, height = 0;
};
std::vector<PageFile> TitlePages() {
    quorbit::AssetPaths::SetRoot(QUORBIT_DATA_OUT);
    engine::AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.dataFolder = (fs::temp_directory_path() / "quorbit-bench-startup").string();
    engine::AppHooks hooks;
    hooks.beforeFirstScene = [] {
        quorbit::SceneCatalog::RegisterAll();
        quorbit::AppDelegate::OnInitializeBeforeSceneLoad();
    };
    hooks.firstScene = "Title";
    hooks.afterFirstScene = [] { quorbit::AppDelegate::OnInitializeAfterSceneLoad(); };
    engine::SpriteAtlas::ClearPageLoads();
    engine::Application app;
    app.Run(options, hooks);
    std::vector<PageFile> pages;
    for (const std::string& load : engine::SpriteAtlas::PageLoads()) {
        const std::string path = std::string(QUORBIT_DATA_OUT) + "/art/" +
                                 load.substr(load.find('/') + 1);
        const std::string bytes = engine::QoiPicture::ReadFile(path);
        // The size is in the picture's header (big-endian, after "qoif").
        const auto be = [&](std::size_t at) {
            return (static_cast<unsigned char>(bytes[at]) << 24) |
                   (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                   (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                   static_cast<unsigned char>(bytes[at + 3]);
        };
        pages.push_back({path, be(4), be(8)});
    }
    return pages;
}

// What every start must do anyway: SDL with a software renderer, finding and opening the
// font, a plain parse of the master data's JSON, and reading, decoding and uploading the
// pages the title's first frame shows.
void BM_FloorSdlFontAndPlainParse(benchmark::State& state) {
    const std::vector<PageFile> pages = TitlePages();
    const std::string content = std::string(QUORBIT_SOURCE_DIR) + "/content";
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        const std::string relative = fs::relative(entry.path(), content).string();
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            relative.rfind("art/", 0) != 0)
            files.push_back(entry.path().string());
    }
    for (auto _ : state) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        std::string error;
        const std::string path = engine::FontLocator::FindJapaneseFont(&error);
        TTF_Init();
        TTF_Font* font = TTF_OpenFont(path.c_str(), 28);
        benchmark::DoNotOptimize(font);
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(document.IsArray());
        }
        for (const PageFile& page : pages) {
            const auto pixels =
                engine::QoiPicture::Decode(engine::QoiPicture::ReadFile(page.path), page.width,
                                           page.height, engine::RgbaByteLayout(), page.path);
            SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                     SDL_TEXTUREACCESS_STATIC, page.width,
                                                     page.height);
            SDL_UpdateTexture(texture, nullptr, pixels.data(), page.width * 4);
            SDL_DestroyTexture(texture);
        }
        TTF_CloseFont(font);
        TTF_Quit();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
}
BENCHMARK(BM_FloorSdlFontAndPlainParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);


const bool registered = [] {
    quorbit::bench::CompareWithFloor("BM_StartupToFirstFrame", "BM_FloorSdlFontAndPlainParse",
                                     "<= 1.5");
    return true;
}();

}  // namespace

// Decoding the holder's atlas pages, losslessly, three ways: PNG through SDL_image (what
// the game does today), PNG through libspng, and the same pixels stored as QOI. Each
// reads the file, decodes to RGBA and uploads a texture; the sizes on disk are counted.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <spng.h>

#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/engine/HeadlessHarness.h"
#include "engine/sdl/AtlasIndexData.h"
#include "services/sprites/SpriteAtlasHolder.h"

namespace {

namespace fs = std::filesystem;
using quorbit::SpriteAtlasHolder;

const std::string kArt = std::string(QUORBIT_DATA_OUT) + "/art";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<std::string>& PngPages() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < SpriteAtlasHolder::SheetCount; ++i) {
            const std::string path =
                kArt + "/" +
                SpriteAtlasHolder::AtlasName(static_cast<SpriteAtlasHolder::Sheet>(i)) +
                ".atlas.json";
            for (const auto& page : engine::AtlasIndexData::Parse(ReadFile(path), path).pages)
                out.push_back(kArt + "/" + page.file);
        }
        return out;
    }();
    return files;
}

std::vector<unsigned char> SpngDecode(const std::string& bytes, std::uint32_t& width,
                                      std::uint32_t& height) {
    spng_ctx* ctx = spng_ctx_new(0);
    std::vector<unsigned char> pixels;
    std::size_t size = 0;
    spng_ihdr ihdr{};
    if (spng_set_png_buffer(ctx, bytes.data(), bytes.size()) != 0 ||
        spng_get_ihdr(ctx, &ihdr) != 0 ||
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0) {
        spng_ctx_free(ctx);
        throw std::runtime_error("libspng cannot read a page");
    }
    pixels.resize(size);
    if (spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, 0) != 0) {
        spng_ctx_free(ctx);
        throw std::runtime_error("libspng cannot decode a page");
    }
    spng_ctx_free(ctx);
    width = ihdr.width;
    height = ihdr.height;
    return pixels;
}

void Upload(SDL_Renderer* renderer, const void* pixels, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    benchmark::DoNotOptimize(texture);
    SDL_DestroyTexture(texture);
}

void BM_PagesPngSdlImage(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    IMG_Init(IMG_INIT_PNG);
    std::int64_t bytes = 0;
    for (const auto& file : PngPages())
        bytes += static_cast<std::int64_t>(fs::file_size(file));
    for (auto _ : state) {
        for (const auto& file : PngPages()) {
            SDL_Surface* surface = IMG_Load(file.c_str());
            SDL_Texture* texture = SDL_CreateTextureFromSurface(harness.Renderer(), surface);
            benchmark::DoNotOptimize(texture);
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(surface);
        }
    }
    state.counters["pages"] = static_cast<double>(PngPages().size());
    state.counters["disk_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_PagesPngSdlImage)->Unit(benchmark::kMillisecond);

void BM_PagesPngLibspng(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    for (auto _ : state) {
        for (const auto& file : PngPages()) {
            std::uint32_t w = 0, h = 0;
            const auto pixels = SpngDecode(ReadFile(file), w, h);
            Upload(harness.Renderer(), pixels.data(), static_cast<int>(w), static_cast<int>(h));
        }
    }
}
BENCHMARK(BM_PagesPngLibspng)->Unit(benchmark::kMillisecond);

void BM_PagesQoi(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    // The same pixels written as QOI files once, outside the timing.
    const fs::path folder =
        fs::temp_directory_path() / ("quorbit-bench-qoi-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::vector<std::string> files;
    std::int64_t bytes = 0;
    for (const auto& png : PngPages()) {
        std::uint32_t w = 0, h = 0;
        const auto pixels = SpngDecode(ReadFile(png), w, h);
        const qoi_desc desc{w, h, 4, QOI_SRGB};
        int length = 0;
        void* encoded = qoi_encode(pixels.data(), &desc, &length);
        files.push_back((folder / (fs::path(png).stem().string() + ".qoi")).string());
        std::ofstream(files.back(), std::ios::binary)
            .write(static_cast<const char*>(encoded), length);
        std::free(encoded);
        bytes += length;
    }
    for (auto _ : state) {
        for (const auto& file : files) {
            const std::string encoded = ReadFile(file);
            qoi_desc desc{};
            void* pixels = qoi_decode(encoded.data(), static_cast<int>(encoded.size()), &desc, 4);
            Upload(harness.Renderer(), pixels, static_cast<int>(desc.width),
                   static_cast<int>(desc.height));
            std::free(pixels);
        }
    }
    fs::remove_all(folder);
    state.counters["disk_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_PagesQoi)->Unit(benchmark::kMillisecond);

const bool kFormats = [] {
    quorbit::bench::CompareWithFloor("BM_PagesPngLibspng", "BM_PagesPngSdlImage", "<= 0.7");
    quorbit::bench::CompareWithFloor("BM_PagesQoi", "BM_PagesPngSdlImage", "<= 0.7");
    return true;
}();

}  // namespace

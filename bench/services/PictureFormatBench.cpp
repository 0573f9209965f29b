// Decoding the holder's atlas pages, losslessly, four ways: the PNG pages of the format
// before through SDL_image (the floor) and through libspng, and the QOI pages the art build
// writes now through the reference decoder and through the game's own loader (strict, and
// decoding straight into the texture's layout). Each reads the file, decodes and uploads a
// texture; the sizes on disk are counted.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <spng.h>

// The reference decoder's code is compiled into the art tool's library (its QOI writer).
#include <qoi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/engine/HeadlessHarness.h"
#include "bench/services/PngPages.h"
#include "engine/sdl/AtlasLoader.h"
#include "services/sprites/SpriteAtlasHolder.h"

namespace {

namespace fs = std::filesystem;
using quorbit::SpriteAtlasHolder;

// A file that cannot be opened gives an empty string, which the decoders below reject with an
// exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// file_size throws if a file is missing. The benchmarks call this after their loops, so it is not
// timed.
std::int64_t DiskBytes(const std::vector<std::string>& files) {
    std::int64_t bytes = 0;
    for (const auto& file : files) bytes += static_cast<std::int64_t>(fs::file_size(file));
    return bytes;
}

// Decodes a whole PNG to RGBA, four bytes a pixel. Width and height are set only on success; each
// failure frees the context before throwing, since nothing else owns it.
std::vector<unsigned char> SpngDecode(const std::string& bytes, std::uint32_t& width,
                                      std::uint32_t& height) {
    spng_ctx* ctx = spng_ctx_new(0);
    std::vector<unsigned char> pixels;
    std::size_t size = 0;
    spng_ihdr ihdr{};
    // The order matters: the size can be worked out only once the header has been read from the
    // buffer. For RGBA8 it is width * height * 4, so a 1024 by 1024 page needs 4,194,304 bytes.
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

// Expects tightly packed rows, hence the pitch of width * 4. RGBA32 means the bytes lie in the
// order R, G, B, A on any machine, which is how both decoders write them. The texture is created
// and destroyed on each call, as in the SDL_image benchmark, so that cost is in both timings.
void Upload(SDL_Renderer* renderer, const void* pixels, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    benchmark::DoNotOptimize(texture);
    SDL_DestroyTexture(texture);
}

void BM_PagesPngSdlImage(benchmark::State& state) {
    // The first call writes the PNG files, so it has to stay outside the timed loop.
    const auto& files = quorbit::bench::HolderPagesAsPng();
    quorbit::bench::HeadlessHarness harness;
    // Prepares PNG support up front, so that the first timed IMG_Load does not pay for it.
    IMG_Init(IMG_INIT_PNG);
    for (auto _ : state) {
        for (const auto& file : files) {
            // SDL_image decodes into a surface that is then made into a texture; both are freed
            // for each page, so memory does not grow with the iterations.
            SDL_Surface* surface = IMG_Load(file.c_str());
            SDL_Texture* texture = SDL_CreateTextureFromSurface(harness.Renderer(), surface);
            benchmark::DoNotOptimize(texture);
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(surface);
        }
    }
    state.counters["pages"] = static_cast<double>(files.size());
    state.counters["disk_kb"] = static_cast<double>(DiskBytes(files)) / 1024.0;
}
BENCHMARK(BM_PagesPngSdlImage)->Unit(benchmark::kMillisecond);

void BM_PagesPngLibspng(benchmark::State& state) {
    const auto& files = quorbit::bench::HolderPagesAsPng();
    quorbit::bench::HeadlessHarness harness;
    for (auto _ : state) {
        for (const auto& file : files) {
            std::uint32_t w = 0, h = 0;
            // Reading the file is inside the timing, as it is within IMG_Load. The decoded pixels
            // are freed at the end of each page.
            const auto pixels = SpngDecode(ReadFile(file), w, h);
            Upload(harness.Renderer(), pixels.data(), static_cast<int>(w), static_cast<int>(h));
        }
    }
}
BENCHMARK(BM_PagesPngLibspng)->Unit(benchmark::kMillisecond);

void BM_PagesQoiReference(benchmark::State& state) {
    const auto& files = quorbit::bench::HolderPages();
    quorbit::bench::HeadlessHarness harness;
    for (auto _ : state) {
        for (const auto& file : files) {
            const std::string encoded = ReadFile(file);
            qoi_desc desc{};
            // The last argument asks for four channels whatever the file holds, to match the
            // layout Upload expects. The result is null when the data is not valid QOI.
            void* pixels = qoi_decode(encoded.data(), static_cast<int>(encoded.size()), &desc, 4);
            if (!pixels) throw std::runtime_error(file + ": not QOI");
            Upload(harness.Renderer(), pixels, static_cast<int>(desc.width),
                   static_cast<int>(desc.height));
            // The decoder allocates its result with malloc, so the caller releases it with free.
            std::free(pixels);
        }
    }
    state.counters["disk_kb"] = static_cast<double>(DiskBytes(files)) / 1024.0;
}
BENCHMARK(BM_PagesQoiReference)->Unit(benchmark::kMillisecond);

// What the game does: every page of the holder's atlases through SpriteAtlas.
void BM_PagesQoiGameLoader(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    // The loader is made once, untimed. Loading goes by atlas name and not by page path, so the
    // figure also includes the rest of what Load does.
    const engine::AtlasLoader loader(harness.Renderer(), quorbit::bench::ArtFolder());
    for (auto _ : state) {
        for (std::size_t i = 0; i < SpriteAtlasHolder::SheetCount; ++i) {
            auto atlas = loader.Load(SpriteAtlasHolder::AtlasName(static_cast<SpriteAtlasHolder::Sheet>(i)));
            // Asks for all pages explicitly, so that their decoding and upload fall inside the
            // timing.
            atlas->LoadAllPages();
            benchmark::DoNotOptimize(atlas->LoadedPageCount());
        }
    }
}
BENCHMARK(BM_PagesQoiGameLoader)->Unit(benchmark::kMillisecond);

// The initializer runs before main and registers the comparisons; the value itself carries
// nothing. The names must match the registered benchmarks. A goal of 0.7 means that if the
// SDL_image floor takes 100 ms, the other route should take at most 70 ms.
const bool kFormats = [] {
    quorbit::bench::CompareWithFloor("BM_PagesPngLibspng", "BM_PagesPngSdlImage", "<= 0.7");
    quorbit::bench::CompareWithFloor("BM_PagesQoiReference", "BM_PagesPngSdlImage", "<= 0.7");
    quorbit::bench::CompareWithFloor("BM_PagesQoiGameLoader", "BM_PagesPngSdlImage", "<= 0.7");
    return true;
}();

}  // namespace

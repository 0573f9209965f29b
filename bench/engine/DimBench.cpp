// The translucent full-screen dim behind a popup, on the software renderer, three ways:
// SDL's blended fill (what the game draws now, the floor), an opaque black texture drawn
// with an alpha modulation (SDL's surface-alpha blitter), and pixman's OVER of a solid
// colour (SIMD). Each dims the 540x960 frame target the game draws into; the counters say
// how many pixels, and by how much at most, each differs from SDL's fill.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/common/BenchMain.h"

namespace {

constexpr int kW = 540, kH = 960;
constexpr Uint8 kAlpha = 140;  // the popups' underlay (0.55)

struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Target() {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // A picture of every colour and alpha, so that the comparison sees every rounding.
    void Paint() {
        auto* p = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                std::uint8_t* q = p + y * surface->pitch + x * 4;
                q[0] = static_cast<std::uint8_t>(x), q[1] = static_cast<std::uint8_t>(y);
                q[2] = static_cast<std::uint8_t>(x + y), q[3] = 255;
            }
        }
    }
    std::vector<std::uint8_t> Pixels() const {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return std::vector<std::uint8_t>(p, p + surface->pitch * kH);
    }
};

void SdlFill(Target& t) {
    SDL_SetRenderDrawBlendMode(t.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(t.renderer, 0, 0, 0, kAlpha);
    SDL_RenderFillRect(t.renderer, nullptr);
    SDL_RenderFlush(t.renderer);
}

struct OpaqueTexture {
    SDL_Texture* texture = nullptr;
    explicit OpaqueTexture(SDL_Renderer* renderer) {
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        std::vector<std::uint32_t> black(static_cast<std::size_t>(kW * kH), 0);
        SDL_UpdateTexture(texture, nullptr, black.data(), kW * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, kAlpha);
    }
    ~OpaqueTexture() { SDL_DestroyTexture(texture); }
    void Draw(SDL_Renderer* renderer) const {
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }
};

void PixmanFill(Target& t) {
    pixman_image_t* dst = pixman_image_create_bits(
        PIXMAN_a8b8g8r8, kW, kH, static_cast<uint32_t*>(t.surface->pixels), t.surface->pitch);
    const pixman_color_t black{0, 0, 0, static_cast<uint16_t>(kAlpha * 257)};
    pixman_image_t* src = pixman_image_create_solid_fill(&black);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

template <class Dim>
void CountDifferences(benchmark::State& state, Target& t, Dim dim) {
    t.Paint();
    SdlFill(t);
    const auto expected = t.Pixels();
    t.Paint();
    dim();
    const auto got = t.Pixels();
    int differ = 0, most = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int d = std::abs(static_cast<int>(got[i]) - static_cast<int>(expected[i]));
        differ += d != 0;
        most = d > most ? d : most;
    }
    state.counters["bytes_differing"] = differ;
    state.counters["max_difference"] = most;
}

void BM_DimSdlFill(benchmark::State& state) {
    Target t;
    t.Paint();
    for (auto _ : state)
        SdlFill(t);
}
BENCHMARK(BM_DimSdlFill)->Unit(benchmark::kMillisecond);

void BM_DimOpaqueTextureAlphaMod(benchmark::State& state) {
    Target t;
    const OpaqueTexture dim(t.renderer);
    t.Paint();
    for (auto _ : state)
        dim.Draw(t.renderer);
    CountDifferences(state, t, [&] { dim.Draw(t.renderer); });
}
BENCHMARK(BM_DimOpaqueTextureAlphaMod)->Unit(benchmark::kMillisecond);

void BM_DimPixman(benchmark::State& state) {
    Target t;
    t.Paint();
    for (auto _ : state)
        PixmanFill(t);
    CountDifferences(state, t, [&] { PixmanFill(t); });
}
BENCHMARK(BM_DimPixman)->Unit(benchmark::kMillisecond);

const bool kFloors = [] {
    quorbit::bench::CompareWithFloor("BM_DimOpaqueTextureAlphaMod", "BM_DimSdlFill");
    quorbit::bench::CompareWithFloor("BM_DimPixman", "BM_DimSdlFill");
    return true;
}();

}  // namespace

// The services' costs on the software renderer: a frame of 200 reward icons (five to a
// row) and a counting coin header against a budget of 0.15 of the 16.7 ms frame and
// against its raw floor (the same draw calls issued straight to the renderer); and
// opening the holder's atlases with every page loaded (QOI pages), beside a raw IMG_Load
// and texture upload of the same pictures as the PNG pages they were before (goal: at most
// 0.7 times).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/engine/HeadlessHarness.h"
#include "bench/services/PngPages.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/AtlasIndexData.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameRecording.h"
#include "engine/ui/UiTree.h"
#include "services/sprites/AtlasSpriteSheet.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/reward/RewardIconUi.h"
#include "ui/reward/UserResourceUi.h"

namespace {

using quorbit::SpriteAtlasHolder;
const std::string kArt = std::string(QUORBIT_DATA_OUT) + "/art";

void OpenAtlases(SpriteAtlasHolder& holder, SDL_Renderer* renderer, bool loadPages) {
    const engine::AtlasLoader loader(renderer, kArt);
    for (std::size_t i = 0; i < SpriteAtlasHolder::SheetCount; ++i) {
        const auto sheet = static_cast<SpriteAtlasHolder::Sheet>(i);
        auto atlas = loader.Load(SpriteAtlasHolder::AtlasName(sheet));
        if (loadPages)
            atlas->LoadAllPages();
        holder.SetSheet(sheet, std::make_unique<quorbit::AtlasSpriteSheet>(std::move(atlas)));
    }
}

// 200 reward icons, five to a row, and the counting coin header; returns the header.
quorbit::UserResourceUi* BuildIconsScreen(quorbit::bench::HeadlessHarness& harness) {
    engine::Runtime::Reset();
    quorbit::MasterData::Init(std::make_unique<quorbit::MasterDataFileSource>(
        QUORBIT_DATA_OUT, quorbit::MasterDataFileSource::Form::Packed));
    auto& persistent = engine::Runtime::Instance().Scenes().Persistent();
    SpriteAtlasHolder* holder =
        SpriteAtlasHolder::Create(*engine::Object::CreateRoot("SpriteAtlasHolder", persistent));
    OpenAtlases(*holder, harness.Renderer(), true);
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", persistent);
    canvas->AddComponent<engine::Canvas>();
    const quorbit::GlobalRewardType types[] = {
        quorbit::GlobalRewardType::Coin, quorbit::GlobalRewardType::Gem,
        quorbit::GlobalRewardType::Item, quorbit::GlobalRewardType::PetSlot,
        quorbit::GlobalRewardType::ChallengeAbilityPoint};
    for (int i = 0; i < 200; ++i) {
        const float x = -216 + 108 * static_cast<float>(i % 5);
        const float y = 380 - 21 * static_cast<float>(i / 5);
        engine::Object* slot = quorbit::UiFactory::Centered(*canvas, "Slot", {96, 96}, {x, y});
        const auto type = types[i % 5];
        quorbit::RewardIconUi::Create(*slot)->Init(
            type, type == quorbit::GlobalRewardType::Item ? 40001 : 0, i, i % 2 == 0);
    }
    auto* header = quorbit::UserResourceUi::Create(*canvas);
    engine::Runtime::Instance().Step(1.0f / 60);
    return header;
}

void BM_RewardIconsFrame(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    auto* header = BuildIconsScreen(harness);
    std::int64_t coins = 0;
    for (auto _ : state) {
        header->CoinCountText()->SetText(std::to_string(coins += 37));
        engine::Runtime::Instance().Step(1.0f / 60);
        harness.DrawFrame();
        benchmark::DoNotOptimize(harness.ReadPixel());
    }
    engine::Runtime::Reset();
    quorbit::MasterData::Reset();
}
BENCHMARK(BM_RewardIconsFrame)->Unit(benchmark::kMillisecond);

// Its raw floor: the draw calls of one such frame, recorded once, issued straight to the
// renderer with no object tree, layout, text or event work.
void BM_RewardIconsFrameRawFloor(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    auto* header = BuildIconsScreen(harness);
    header->CoinCountText()->SetText("37");
    engine::Runtime::Instance().Step(1.0f / 60);
    harness.DrawFrame();
    engine::FrameRecording calls;
    engine::UiTree::DrawAll(calls);
    for (auto _ : state) {
        harness.Replay(calls);
        benchmark::DoNotOptimize(harness.ReadPixel());
    }
    engine::Runtime::Reset();
    quorbit::MasterData::Reset();
}
BENCHMARK(BM_RewardIconsFrameRawFloor)->Unit(benchmark::kMillisecond);

void BM_LoadHolderAtlases(benchmark::State& state) {
    quorbit::bench::HeadlessHarness harness;
    engine::Runtime::Reset();
    auto& persistent = engine::Runtime::Instance().Scenes().Persistent();
    SpriteAtlasHolder* holder =
        SpriteAtlasHolder::Create(*engine::Object::CreateRoot("SpriteAtlasHolder", persistent));
    for (auto _ : state)
        OpenAtlases(*holder, harness.Renderer(), true);
    engine::Runtime::Reset();
}
BENCHMARK(BM_LoadHolderAtlases)->Unit(benchmark::kMillisecond);

void BM_RawImgLoadOfTheSamePictures(benchmark::State& state) {
    const std::vector<std::string>& files = quorbit::bench::HolderPagesAsPng();
    quorbit::bench::HeadlessHarness harness;
    IMG_Init(IMG_INIT_PNG);
    for (auto _ : state) {
        for (const auto& file : files) {
            SDL_Surface* surface = IMG_Load(file.c_str());
            SDL_Texture* texture = SDL_CreateTextureFromSurface(harness.Renderer(), surface);
            benchmark::DoNotOptimize(texture);
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(surface);
        }
    }
}
BENCHMARK(BM_RawImgLoadOfTheSamePictures)->Unit(benchmark::kMillisecond);

const bool kFloors = [] {
    quorbit::bench::CompareWithBudget("BM_RewardIconsFrame", 0.15 * 16.7, "goal <= 1");
    quorbit::bench::CompareWithFloor("BM_RewardIconsFrame", "BM_RewardIconsFrameRawFloor",
                                     "engine overhead <= 1.3");
    quorbit::bench::CompareWithFloor("BM_LoadHolderAtlases", "BM_RawImgLoadOfTheSamePictures",
                                     "goal <= 0.7");
    return true;
}();

}  // namespace

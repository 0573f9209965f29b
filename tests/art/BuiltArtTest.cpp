// The art the build made: every atlas of the catalog opens and loads, the review sheets
// are written to the test output that CI keeps, and the texture memory of the atlases
// the game keeps loaded stays within its budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ArtTestSupport.h"
#include "engine/sdl/AtlasLoader.h"
#include "src/AtlasIndex.h"
#include "src/CairoCanvas.h"
#include "src/ContactSheet.h"
#include "src/SkeletonData.h"
#include "src/SkeletonSheet.h"

namespace quorbit::art {
namespace {

TEST(BuiltArt, EveryAtlasLoadsAndPersistentOnesFitTheBudget) {
    test::SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), test::ArtFolder());
    const auto names = loader.AtlasNames();
    ASSERT_FALSE(names.empty());
    std::int64_t persistentBytes = 0;
    for (const auto& name : names) {
        auto atlas = loader.Load(name);
        atlas->LoadAllPages();
        EXPECT_GT(atlas->SpriteNames().size(), 0u) << name;
        if (atlas->IsPersistent()) persistentBytes += atlas->LoadedTextureBytes();
    }
    std::printf("texture memory of the persistent atlases: %.1f MB\n", persistentBytes / 1048576.0);
    EXPECT_LT(persistentBytes, 64ll * 1024 * 1024);
}

TEST(BuiltArt, WritesReviewSheetsOfEveryAtlasAndSkeleton) {
    const std::string out = test::TestOutput("art");
    for (const auto& e : std::filesystem::directory_iterator(test::ArtFolder())) {
        const std::string file = e.path().filename().string();
        if (!file.ends_with(".atlas.json")) continue;
        const AtlasIndex index = AtlasIndex::Read(e.path().string());
        const std::string sheet = out + "/atlas_" + index.name + ".png";
        ContactSheet::WriteAtlasSheet(index, sheet, index.sprites.size() > 400 ? 96 : 160);
        EXPECT_TRUE(std::filesystem::exists(sheet)) << sheet;
    }
    const auto skeletons = std::filesystem::path(test::ArtFolder()) / "skeletons";
    for (const auto& e : std::filesystem::directory_iterator(skeletons)) {
        if (e.path().extension() != ".json") continue;
        const SkeletonData data = SkeletonData::Read(e.path().string());
        const std::string sheet = out + "/skeleton_" + data.name + ".png";
        SkeletonSheet::Write(data, test::ArtFolder(), sheet, 64);
        EXPECT_TRUE(std::filesystem::exists(sheet)) << sheet;
    }
    CairoCanvas::ReleaseFontCaches();
}

}  // namespace
}  // namespace quorbit::art

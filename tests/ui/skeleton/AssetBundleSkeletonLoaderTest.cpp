// The skeletons of downloaded bundles ("spine_chara_{id}") on fixture bundles: the first
// skeleton file of the bundle with its parts from the bundle's own atlas, drawn through the
// real software renderer; an absent, empty or broken bundle leaves the graphic as it was.
#include "ui/skeleton/AssetBundleSkeletonLoader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../support/BundleFixture.h"
#include "data/LocalSaveData.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"
#include "services/assets/AssetBundleCache.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

// One bone, one slot, one red part of 40 x 60 whose region the bundle's atlas holds.
constexpr const char* kCharaJson = R"({
 "format": "quorbit-skeleton", "version": 1, "name": "chara_7",
 "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 50}],
 "slots": [{"name": "body", "bone": "body", "attachment": "body"}],
 "skins": [{"name": "default", "attachments": {"body": {"body": {"region": "chara_7_body", "width": 40, "height": 60}}}}],
 "animations": [{"name": "wait", "duration": 1}]
})";

// Runs the loader against bundles installed in a temporary folder and draws the result into a
// memory surface of 540 x 960, so pixels can be read back without a window. The folder, the loaded
// bundles and the runtime are renewed for each test.
class AssetBundleSkeletonLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorbit-skeleton-XXXXXX").string();
        // mkdtemp writes the generated name over the X characters in place, which is why the
        // pattern is a modifiable string and not a literal.
        folder = mkdtemp(pattern.data());
        LocalSaveData::Configure(folder.string());
        UserAssetBundleData::ResetInstance();
        AssetBundleCache::Instance().RemoveLoadedAssetBundles();
        engine::Log::SetEchoToStderr(false);

        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // RGBA32 puts red, green, blue and alpha in this byte order in memory on any platform.
        // DrawnAt relies on it when it reads four bytes as a colour.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        context = std::make_unique<engine::SdlDrawContext>(renderer, 960.0f);
        engine::Runtime::Reset();
        engine::Runtime::Instance().Scenes().Register("S", [](engine::Scene&) {});
        engine::Scene* scene =
            engine::Runtime::Instance().Scenes().LoadImmediate("S", engine::LoadSceneMode::Single);
        engine::Object* canvas = engine::Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<engine::Canvas>();
        engine::Object* o = engine::Object::Create("Chara", canvas);
        // The body bone lies 50 above the root, so the centre of the 40 x 60 part lands at (270,
        // 150).
        o->Transform().SetWorldPosition({270, 100});
        graphic = o->AddComponent<engine::SkeletonGraphic>();
    }
    void TearDown() override {
        // The order matters: the scene's objects go first, then the draw context that uses the
        // renderer, then the renderer, and last the surface it draws into. SDL itself is shut down
        // only after all of them.
        engine::Runtime::Reset();
        context.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
        engine::Log::SetEchoToStderr(true);
        AssetBundleCache::Instance().RemoveLoadedAssetBundles();
        UserAssetBundleData::ResetInstance();
        fs::remove_all(folder);
    }
    // Draws the whole UI on black and returns one pixel, so a place where nothing is drawn reads
    // as red 0. UI coordinates count y upwards and surface rows count downwards: y = 150 is row
    // 960 - 1 - 150 = 809.
    SDL_Color DrawnAt(float x, float y) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        engine::UiTree::DrawAll(*context);
        // SDL may hold draw commands back in a batch, so they are flushed before the surface
        // memory is read.
        SDL_RenderFlush(renderer);
        const int py = 960 - 1 - static_cast<int>(y);
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + py * surface->pitch +
                        static_cast<int>(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    fs::path folder;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::SdlDrawContext> context;
    engine::SkeletonGraphic* graphic = nullptr;
};

TEST_F(AssetBundleSkeletonLoaderTest, TheBundlesFirstSkeletonIsDrawnWithTheBundlesOwnParts) {
    AssetArchive inner("spine_chara_7");
    inner.Add("a.skeleton.json", ToBytes(kCharaJson));
    // A second skeleton, later by name, is not the one taken.
    std::string other = kCharaJson;
    // The closing quote is part of the search, so the match is the skeleton's name and not the
    // region chara_7_body. The 8 characters replaced include that quote, and the new text puts it
    // back.
    other.replace(other.find("chara_7\""), 8, "second\"");
    inner.Add("b.skeleton.json", ToBytes(other));
    // The sprite is 8 x 8 but the part is 40 x 60. The drawn size comes from the skeleton, and the
    // atlas only supplies the red pixels.
    test::AddOneSpriteAtlas(inner, "spine_chara_7", "chara_7_body", 8, 8, {255, 0, 0, 255});
    test::InstallBundle("spine_chara_7", inner);

    AssetBundleSkeletonLoader::LoadCharaFromAssetBundle(*graphic, 7, renderer);
    ASSERT_NE(graphic->SkeletonDataPointer(), nullptr);
    EXPECT_EQ(graphic->SkeletonDataPointer()->Name(), "chara_7");
    ASSERT_TRUE(graphic->IsValid());
    // A step of zero time prepares the graphic for drawing without moving the animation on.
    graphic->Update(0);
    // The body covers x 250..290, y 120..180.
    const SDL_Color inside = DrawnAt(270, 150);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    // x = 240 is 10 to the left of the part's edge, so only the black background may be there.
    EXPECT_EQ(DrawnAt(240, 150).r, 0);
}

TEST_F(AssetBundleSkeletonLoaderTest, WithoutAUsableSkeletonTheGraphicKeepsWhatItHad) {
    // Given to the graphic first, so that an unchanged pointer can be told apart from one that was
    // cleared or replaced.
    const auto before = engine::SkeletonData::Load(kCharaJson, "before.json");
    graphic->SetSkeletonData(before);
    // Bundle 2 has an atlas but no skeleton file, while bundle 3 has a skeleton file that names
    // its format and nothing else. With id 1, which is never installed, the loop covers three
    // different ways to fail.
    AssetArchive noSkeleton("spine_chara_2");
    test::AddOneSpriteAtlas(noSkeleton, "spine_chara_2", "chara_7_body", 2, 2, {0, 0, 255, 255});
    test::InstallBundle("spine_chara_2", noSkeleton);
    AssetArchive broken("spine_chara_3");
    broken.Add("spine_chara_3.skeleton.json", ToBytes(R"({"format": "quorbit-skeleton"})"));
    test::InstallBundle("spine_chara_3", broken);
    for (const int id : {1, 2, 3}) {  // 1: no bundle at all
        AssetBundleSkeletonLoader::LoadCharaFromAssetBundle(*graphic, id, renderer);
        EXPECT_EQ(graphic->SkeletonDataPointer(), before) << "spine_chara_" << id;
        // Asking for the data directly gives null for the same bundles, so the loader has nothing
        // to hand to the graphic and leaves it alone.
        EXPECT_EQ(
            AssetBundleSkeletonLoader::GetSkeletonDataAsset("spine_chara_" + std::to_string(id)),
            nullptr);
    }
}

}  // namespace
}  // namespace quorbit

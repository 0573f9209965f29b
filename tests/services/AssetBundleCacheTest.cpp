// The cache of opened bundles on a real save folder: only recorded bundles are read, a file
// is re-hashed before it is decrypted, and a bundle that fails is forgotten with its files.
#include "services/assets/AssetBundleCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../support/BundleFixture.h"
#include "../support/SoftwareRenderer.h"
#include "data/LocalSaveData.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetNames.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "services/assets/AssetBundleLoaders.h"
#include "support/UiTestWorld.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

class AssetBundleCacheTest : public ::testing::Test {
protected:
    AssetBundleCacheTest() {
        std::string pattern = (fs::temp_directory_path() / "quorbit-cache-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        LocalSaveData::Configure(folder.string());
        UserAssetBundleData::ResetInstance();
        AssetBundleCache::Instance().RemoveLoadedAssetBundles();
        engine::Log::SetEchoToStderr(false);
    }
    ~AssetBundleCacheTest() override {
        engine::Log::SetEchoToStderr(true);
        AssetBundleCache::Instance().RemoveLoadedAssetBundles();
        UserAssetBundleData::ResetInstance();
        fs::remove_all(folder);
    }

    // Installs a bundle built under `builtAs` and records it under `name`.
    fs::path Install(const std::string& name, const std::string& builtAs) {
        AssetArchive inner(builtAs);
        // A minimal PCM WAV: 8 kHz mono 8-bit, 80 samples (0.01 s).
        std::string wav = "RIFF";
        const auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        const auto u16 = [&](std::uint16_t v) {
            wav.push_back(static_cast<char>(v & 0xff));
            wav.push_back(static_cast<char>(v >> 8));
        };
        u32(36 + 80);
        wav += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(8000);
        u16(1);
        u16(8);
        wav += "data";
        u32(80);
        wav += std::string(80, '\x80');
        inner.Add(name + ".wav", ToBytes(wav));
        const Bytes file = AssetBundleFile::Build(inner);
        const std::string hash = AssetNames::Sha256Hex(file);
        const fs::path path = UserAssetBundleData::GetOrCreateSavePath(name, hash);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        auto& record = UserAssetBundleData::Instance();
        record.AddDownloadedAssetBundle(name, hash);
        record.Save();
        return path;
    }
    std::map<std::string, std::string> SavedRecord() const {
        return UserAssetBundleData::FromText(LocalSaveData::Load(UserAssetBundleData::SaveKey))
            .DownloadedAssetBundles();
    }

    fs::path folder;
};

TEST_F(AssetBundleCacheTest, ARecordedBundleOpensUnderTheAskedNameAndGivesItsVoice) {
    // Built under another name than it is recorded under: the entry is found by the
    // outer archive's own name, the result cached under the asked one.
    Install("voice_pet_cry", "voice_other");
    auto& cache = AssetBundleCache::Instance();
    const auto bundle = cache.Get("voice_pet_cry");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->OwnName(), "voice_other");
    EXPECT_TRUE(cache.IsLoaded("voice_pet_cry"));
    const auto clip = AssetBundleVoiceLoader::LoadVoice("voice_pet_cry");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.01f, 1e-4f);
    EXPECT_EQ(AssetBundleVoiceLoader::LoadVoice("voice_missing"), nullptr);
}

TEST_F(AssetBundleCacheTest, AnUnrecordedNameReadsNothingEvenWithAFileOnDisk) {
    const fs::path stray =
        UserAssetBundleData::GetOrCreateSavePath("voice_stray", std::string(64, 'a'));
    std::ofstream(stray) << "not read";
    EXPECT_EQ(AssetBundleCache::Instance().Get("voice_stray"), nullptr);
    EXPECT_TRUE(fs::exists(stray));
}

TEST_F(AssetBundleCacheTest, AnAlteredOrMissingFileIsForgottenAtItsFirstGet) {
    const fs::path altered = Install("voice_a", "voice_a");
    {
        // One byte in the middle of the ciphertext: the padding may well survive it.
        std::fstream file(altered, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const auto size = static_cast<std::streamoff>(file.tellg());
        file.seekg(size / 2);
        const char byte = static_cast<char>(file.get());
        file.seekp(size / 2);
        file.put(static_cast<char>(byte ^ 0x10));
    }
    const fs::path missing = Install("voice_b", "voice_b");
    fs::remove(missing);
    auto& cache = AssetBundleCache::Instance();
    EXPECT_EQ(cache.Get("voice_a"), nullptr);
    EXPECT_EQ(cache.Get("voice_b"), nullptr);
    EXPECT_TRUE(SavedRecord().empty()) << "both are offered again at the next login";
    EXPECT_FALSE(fs::exists(altered));
    EXPECT_EQ(cache.Get("voice_a"), nullptr);
}

TEST_F(AssetBundleCacheTest, ReleasingKeepsOnlyThePersistentBundles) {
    Install("item_icons", "item_icons");
    Install("voice_a", "voice_a");
    Install("voice_b", "voice_b");
    auto& cache = AssetBundleCache::Instance();
    for (const char* name : {"item_icons", "voice_a", "voice_b"})
        ASSERT_NE(cache.Get(name), nullptr) << name;
    cache.RemoveLoadedAssetBundles();
    EXPECT_TRUE(cache.IsLoaded("item_icons"));
    EXPECT_FALSE(cache.IsLoaded("voice_a"));
    EXPECT_FALSE(cache.IsLoaded("voice_b"));
}

TEST_F(AssetBundleCacheTest, ReplacingASpriteWithNothingSwitchesTheImageOff) {
    // An image without a sprite would draw a white box where the picture should be.
    testing::UiTestWorld world;
    world.RegisterScreen("Story");
    world.Open("Story");
    auto* image = world.TopCanvas().AddComponent<engine::Image>();
    AssetBundleSpriteLoader::ReplaceSprite(*image, "story_bg_404");
    EXPECT_FALSE(image->Enabled());
    EXPECT_EQ(image->GetSprite(), nullptr);
}

// The sprite bundles (story backgrounds, full-size characters) hold a one-sprite atlas named
// like the bundle: its sprite comes at its native size from the page in the bundle; a
// bundle without the atlas, without the sprite or with a broken page gives nothing.
TEST_F(AssetBundleCacheTest, ASpriteBundleGivesItsOneSpriteAndABrokenOneNothing) {
    test::SoftwareRenderer renderer;
    AssetArchive full("chara_full_12");
    test::AddOneSpriteAtlas(full, "chara_full_12", "chara_full_12", 8, 6, {255, 0, 0, 255}, 2);
    test::InstallBundle("chara_full_12", full);
    const auto sprite = AssetBundleSpriteLoader::LoadSprite("chara_full_12", renderer.Get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "chara_full_12");
    EXPECT_EQ(sprite->NativeSize().x, 4);
    EXPECT_EQ(sprite->NativeSize().y, 3);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->Width(), 8);
    EXPECT_EQ(AssetBundleSpriteLoader::LoadSprite("chara_full_12", nullptr), nullptr)
        << "no renderer, no sprite";

    struct Case {
        const char* name;
        std::function<void(AssetArchive&)> fill;
    };
    const Case cases[] = {
        {"chara_full_1", [](AssetArchive& a) { a.Add("chara_full_1_0.qoi", ToBytes("qoif")); }},
        {"chara_full_2",
         [](AssetArchive& a) {
             test::AddOneSpriteAtlas(a, "chara_full_2", "other", 2, 2, {0, 0, 0, 255});
         }},
        {"chara_full_3",
         [](AssetArchive& a) {
             a.Add("chara_full_3.atlas.json",
                   ToBytes(test::OneSpriteAtlasIndex("chara_full_3", "chara_full_3", 2, 2)));
             a.Add("chara_full_3_0.qoi", ToBytes("not a picture"));
         }},
    };
    for (const auto& c : cases) {
        AssetArchive inner(c.name);
        c.fill(inner);
        test::InstallBundle(c.name, inner);
        EXPECT_EQ(AssetBundleSpriteLoader::LoadSprite(c.name, renderer.Get()), nullptr) << c.name;
    }
    EXPECT_EQ(AssetBundleSpriteLoader::LoadSprite("chara_full_404", renderer.Get()), nullptr);
}

TEST_F(AssetBundleCacheTest, AFullSizeCharacterWithoutItsBundleSwitchesTheImageOff) {
    testing::UiTestWorld world;
    world.RegisterScreen("Detail");
    world.Open("Detail");
    auto* image = world.TopCanvas().AddComponent<engine::Image>();
    AssetBundleSpriteLoader::ReplaceCharaFullSprite(*image, 404);
    EXPECT_FALSE(image->Enabled());
    EXPECT_EQ(image->GetSprite(), nullptr);
}

}  // namespace
}  // namespace quorbit

/*
 * Checks how a sprite's colour is changed, from single pixels up to cached sprites and a stage's
 * background picture. The plain tests call the static functions with values and compare the
 * results. The fixture writes a two-pixel page to disk and opens it as an atlas on a software
 * renderer, so each expected colour can be worked out by hand. Changed sprites are counted by a
 * cache that outlives a test, so the fixture clears it on both sides. The last test also needs
 * loaded master data and a running scene.
 */
#include "ui/util/SpriteUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "../../support/QoiPage.h"
#include "../../support/SoftwareRenderer.h"
#include "../../support/TestFolder.h"
#include "data/DataStartup.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"

namespace quorbit {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// ApplyColorProperty rewrites four bytes in place. Taking the pixel by value leaves the table's
// input untouched and returns the changed copy.
Pixel Apply(Pixel p, ColorProperty property) {
    SpriteUtil::ApplyColorProperty(p.data(), property);
    return p;
}

TEST(SpriteUtilTest, PixelsTurnHueScaleSaturationAndValueKeptAtOneThenTakeTheTint) {
    struct Case {
        Pixel in;
        ColorProperty property;
        Pixel out;
    };
    // A hue of -120 wraps round to 240, which is blue. Grey has saturation 0, so scaling it by 3
    // changes nothing and the hue shift has no effect. In the value case 100/255 times 3 passes 1
    // and is kept at 1, so the brightest channel becomes 255 and 50 becomes 127.5, rounded to 128.
    // Tint multiplies last: 255 times 0.5 also rounds to 128, in alpha too.
    const Case cases[] = {
        {{255, 0, 0, 255}, {120, 1, 1}, {0, 255, 0, 255}},
        {{255, 0, 0, 255}, {-120, 1, 1}, {0, 0, 255, 255}},
        {{255, 0, 0, 255}, {0, 0.5f, 1}, {255, 128, 128, 255}},
        {{128, 128, 128, 200}, {90, 3, 1}, {128, 128, 128, 200}},
        {{100, 50, 0, 255}, {0, 1, 3}, {255, 128, 0, 255}},
        {{255, 0, 0, 255}, {0, 5, 1}, {255, 0, 0, 255}},
        {{255, 255, 255, 255}, {0, 1, 1, engine::Color(1, 0.5f, 1, 0.5f)}, {255, 128, 255, 128}},
        {{10, 20, 30, 40}, {}, {10, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        const Pixel out = Apply(c.in, c.property);
        EXPECT_EQ(out, c.out) << "hue " << c.property.hue << " sat " << c.property.saturation
                              << " val " << c.property.value;
    }
}

TEST(SpriteUtilTest, TheTextListGivesHueSaturationValueAndTintOrThrows) {
    // The fifth entry is ignored, while a list of three throws further down. The last two hex
    // digits are the alpha: 80 is 128 of 255.
    const ColorProperty p = SpriteUtil::ParseColorProperty({"30", "0.5", "1.25", "#FF000080", "x"});
    EXPECT_FLOAT_EQ(p.hue, 30);
    EXPECT_FLOAT_EQ(p.saturation, 0.5f);
    EXPECT_FLOAT_EQ(p.value, 1.25f);
    EXPECT_FLOAT_EQ(p.tint.g, 0);
    EXPECT_NEAR(p.tint.a, 128 / 255.0f, 1e-4);
    EXPECT_ANY_THROW(SpriteUtil::ParseColorProperty({"30", "0.5", "1"}));
    EXPECT_ANY_THROW(SpriteUtil::ParseColorProperty({"thirty", "0.5", "1", "#FFFFFF"}));
}

TEST(SpriteUtilTest, NormalAndBugStagesShareTheirBackgroundOthersHaveTheirOwn) {
    // Ids in the 1000s and 2000s keep just what follows the thousands, so 2005 gives 5. Ids in the
    // 3000s and 4000s go into the name whole.
    EXPECT_EQ(SpriteUtil::BattleBackgroundSpriteName(1001), "battle_bg_common_1");
    EXPECT_EQ(SpriteUtil::BattleBackgroundSpriteName(2005), "battle_bg_common_5");
    EXPECT_EQ(SpriteUtil::BattleBackgroundSpriteName(3001), "battle_bg_3001");
    EXPECT_EQ(SpriteUtil::BattleBackgroundSpriteName(4012), "battle_bg_4012");
}

class SpriteUtilAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::FreshTestFolder("sprite-util-atlas");
        // A 2x1 page: red at x 0, translucent blue at x 1.
        test::WriteQoiPage((folder / "p0.qoi").string(), {255, 0, 0, 255, 0, 0, 255, 100}, 2, 1);
        engine::AtlasIndexData index;
        index.name = "test";
        index.pages.push_back({"p0.qoi", 2, 1, ""});
        // The numbers are page, x, y, width, height and pixels per unit. Red's 2.0 differs from
        // blue's 1.0 so that a changed copy can be seen to take over its source's scale.
        index.sprites["red"] = {0, 0, 0, 1, 1, 2.0f, {0, 0, 0, 0}};
        index.sprites["blue"] = {0, 1, 0, 1, 1, 1.0f, {0, 0, 0, 0}};
        atlas =
            std::make_unique<engine::SpriteAtlas>(renderer.Get(), folder.string(), index, false);
        // The count is shared by the whole process, and the tests below compare it with exact
        // numbers.
        SpriteUtil::ClearCache();
    }
    void TearDown() override {
        SpriteUtil::ClearCache();
        atlas.reset();
    }
    // Declared before the atlas, so it is destroyed after it: the atlas is built on this renderer.
    test::SoftwareRenderer renderer;
    std::filesystem::path folder;
    std::unique_ptr<engine::SpriteAtlas> atlas;
};

TEST_F(SpriteUtilAtlasTest, OneSpritesPixelsAreReadFromItsPage) {
    // Blue is the second pixel of the page, so a read that ignored the sprite's x would return
    // red. Its alpha of 100 must come through unchanged.
    const auto blue = atlas->ReadSpriteRgba("blue");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->width, 1);
    EXPECT_EQ(blue->pixels, (std::vector<std::uint8_t>{0, 0, 255, 100}));
    EXPECT_FALSE(atlas->ReadSpriteRgba("green"));
}

TEST_F(SpriteUtilAtlasTest, AChangedSpriteIsMadeOnceAndTheIdentityIsTheSpriteItself) {
    // A property that changes nothing returns the atlas's own sprite and leaves no entry in the
    // cache.
    EXPECT_EQ(SpriteUtil::GetColoredSprite(*atlas, "red", {}), atlas->GetSprite("red"));
    EXPECT_EQ(SpriteUtil::CachedCount(), 0u);
    const auto green = SpriteUtil::GetColoredSprite(*atlas, "red", {120, 1, 1});
    ASSERT_TRUE(green);
    EXPECT_NE(green, atlas->GetSprite("red"));
    EXPECT_FLOAT_EQ(green->pixelsPerUnit, 2.0f) << "cut and scaled like its source";
    EXPECT_EQ(green->texture->Width(), 1);
    // The same name and property give the same pointer. Another hue gives a second sprite, which
    // makes the count 2.
    EXPECT_EQ(SpriteUtil::GetColoredSprite(*atlas, "red", {120, 1, 1}), green);
    EXPECT_NE(SpriteUtil::GetColoredSprite(*atlas, "red", {240, 1, 1}), green);
    EXPECT_EQ(SpriteUtil::CachedCount(), 2u);
    // A name the atlas lacks gives null, even with a property that would change the colour.
    EXPECT_EQ(SpriteUtil::GetColoredSprite(*atlas, "none", {120, 1, 1}), nullptr);
}

// A changed sprite, with its texture, is kept by its atlas: shared while the atlas lives
// (a screen's list rebuilt finds it), gone with the atlas (the screen that opened it).
TEST_F(SpriteUtilAtlasTest, AChangedSpriteGoesWithItsAtlas) {
    auto green = SpriteUtil::GetColoredSprite(*atlas, "red", {120, 1, 1});
    ASSERT_TRUE(green);
    // Weak pointers watch the sprite and its texture without keeping them alive. Once green is
    // reset, the test owns neither.
    const std::weak_ptr<const engine::Sprite> kept = green;
    const std::weak_ptr<const engine::Texture> texture = green->texture;
    green.reset();
    // Had the sprite died with green, kept.lock() would be null while the call returned a newly
    // made sprite, and the two would differ.
    EXPECT_EQ(SpriteUtil::GetColoredSprite(*atlas, "red", {120, 1, 1}), kept.lock());
    EXPECT_EQ(SpriteUtil::CachedCount(), 1u);
    // ClearCache is not called here, so the count has to fall to 0 through the atlas's end alone.
    atlas.reset();
    EXPECT_TRUE(texture.expired());
    EXPECT_EQ(SpriteUtil::CachedCount(), 0u);
}

// A screen shows a stand-in colour until the stage's background arrives; once it is set the
// picture shows in its own colours, at the opacity the image had (fading screens keep theirs).
TEST_F(SpriteUtilAtlasTest, ABattleBackgroundShowsUntintedAtTheImagesOpacity) {
    const std::string data = std::string(QUORBIT_TEST_OUTPUT) + "/sprite-util-stage";
    std::filesystem::create_directories(data);
    DataStartup::Run(data, QUORBIT_DATA_OUT);
    // The first row is taken so that the test depends on no particular stage id. Run has to come
    // first, because it loads the table.
    const std::int32_t stage = MasterData::Instance().Stage().begin()->first;
    const std::string name = SpriteUtil::BattleBackgroundSpriteName(stage);
    engine::AtlasIndexData index;
    index.name = "stage_bg";
    index.pages.push_back({"p0.qoi", 2, 1, ""});
    index.sprites[name] = {0, 0, 0, 1, 1, 1.0f, {0, 0, 0, 0}};
    engine::SpriteAtlas stageAtlas(renderer.Get(), folder.string(), index, false);
    engine::Runtime::Reset();
    engine::Runtime::Instance().Scenes().Register("S", [](engine::Scene&) {});
    engine::Scene* scene =
        engine::Runtime::Instance().Scenes().LoadImmediate("S", engine::LoadSceneMode::Single);
    auto* image = engine::Object::CreateRoot("Background", *scene)->AddComponent<engine::Image>();
    // An opacity of 0.25 shows whether the alpha is kept: the other three channels must turn to 1
    // and this one must not.
    image->SetColor(engine::Color(0.47f, 0.67f, 0.86f, 0.25f));
    SpriteUtil::SetBattleBackgroundSprite(stageAtlas, *image, stage);
    ASSERT_TRUE(image->GetSprite());
    const engine::Color c = image->GetColor();
    EXPECT_EQ((std::array{c.r, c.g, c.b, c.a}), (std::array{1.0f, 1.0f, 1.0f, 0.25f}));

    // No picture for the stage: the stand-in stays as it was.
    auto* bare = engine::Object::CreateRoot("Bare", *scene)->AddComponent<engine::Image>();
    bare->SetColor(engine::Color(0.47f, 0.67f, 0.86f));
    engine::AtlasIndexData empty = index;
    empty.sprites.clear();
    // The atlas is not empty but holds another name, so the lookup for the stage's picture misses.
    empty.sprites["unrelated"] = {0, 0, 0, 1, 1, 1.0f, {0, 0, 0, 0}};
    engine::SpriteAtlas emptyAtlas(renderer.Get(), folder.string(), empty, false);
    SpriteUtil::SetBattleBackgroundSprite(emptyAtlas, *bare, stage);
    EXPECT_FLOAT_EQ(bare->GetColor().r, 0.47f);
    engine::Runtime::Reset();
}

}  // namespace
}  // namespace quorbit

// Atlas pages as the game loads them: a good page draws its colours and keeps its alpha
// for hit tests; a missing, cut-short, wrong-size or old PNG page fails naming the file and
// what is wrong, loads nothing, and is tried again (not remembered as loaded) next time.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/QoiPage.h"
#include "../../support/SoftwareRenderer.h"
#include "../../support/TestFolder.h"
#include "engine/core/Exception.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/SpriteAtlas.h"

namespace {

namespace fs = std::filesystem;

// A 2x1 page: opaque red, then half-transparent blue.
const std::vector<std::uint8_t> kPixels{255, 0, 0, 255, 0, 0, 255, 128};

// The renderer belongs to the fixture, and the atlases are locals of the tests, so an atlas and
// its textures are gone before the renderer they were made with.
class AtlasPageTest : public ::testing::Test {
protected:
    // Starts from a fresh folder, so a page left by an earlier test cannot stand in for one that
    // should be missing.
    void SetUp() override {
        folder = quorbit::test::FreshTestFolder("atlas-page");
    }
    // Builds the index in memory, with one page and two sprites of one pixel each. Making the
    // atlas does not load the page, so it works even for a missing file; the first request for a
    // sprite does the loading.
    std::unique_ptr<engine::SpriteAtlas> Atlas(const std::string& file, bool keepAlpha = false) {
        engine::AtlasIndexData index;
        index.name = "test";
        // The 2x1 given here is what the loaded picture is checked against.
        index.pages.push_back({file, 2, 1, ""});
        index.sprites["red"] = {0, 0, 0, 1, 1, 1.0f, {0, 0, 0, 0}};
        index.sprites["blue"] = {0, 1, 0, 1, 1, 1.0f, {0, 0, 0, 0}};
        return std::make_unique<engine::SpriteAtlas>(renderer.Get(), folder.string(), index,
                                                     keepAlpha);
    }
    quorbit::test::SoftwareRenderer renderer{4, 4};
    fs::path folder;
};

TEST_F(AtlasPageTest, AGoodPageDrawsItsColoursAndKeepsItsAlpha) {
    quorbit::test::WriteQoiPage((folder / "p0.qoi").string(), kPixels, 2, 1);
    auto atlas = Atlas("p0.qoi", true);
    // The list of loads is static and shared by all atlases, so it is emptied before the step it
    // should record.
    engine::SpriteAtlas::ClearPageLoads();
    const auto red = atlas->GetSprite("red");
    ASSERT_TRUE(red);
    EXPECT_EQ(engine::SpriteAtlas::PageLoads(), std::vector<std::string>{"test/p0.qoi"});
    // The sprite's texture is the whole page and not a cut-out, so the pixel at x = 1 is the blue
    // one although the red sprite was asked for.
    auto* texture = static_cast<engine::SdlTexture*>(red->texture.get());
    EXPECT_FLOAT_EQ(texture->AlphaAt(0, 0), 1.0f);
    EXPECT_NEAR(texture->AlphaAt(1, 0), 128 / 255.0f, 1e-6);

    // Drawn over black: red as it is, blue at half strength.
    SDL_SetRenderDrawColor(renderer.Get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.Get());
    const SDL_Rect source{0, 0, 2, 1}, target{0, 0, 2, 1};
    // Source and target have the same size, so each pixel is copied without scaling or filtering.
    SDL_RenderCopy(renderer.Get(), texture->Get(), &source, &target);
    SDL_RenderFlush(renderer.Get());
    std::uint8_t out[8] = {};
    // The last argument is the length of a row in bytes: two pixels of four bytes each.
    ASSERT_EQ(SDL_RenderReadPixels(renderer.Get(), &target, SDL_PIXELFORMAT_RGBA32, out, 8), 0);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[4], 0);
    // Blue 255 at alpha 128 over black gives 255 * 128 / 255 = 128, and the renderer's rounding
    // may be off by one.
    EXPECT_NEAR(out[6], 128, 1);

    // Reads the stored pixel and not the blended one, so blue is still 255 beside its alpha of
    // 128.
    const auto blue = atlas->ReadSpriteRgba("blue");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->pixels, (std::vector<std::uint8_t>{0, 0, 255, 128}));
}

TEST_F(AtlasPageTest, ABadPageFailsNamingItsFileAndIsNotKept) {
    const std::string good = quorbit::test::EncodeQoiPage(kPixels, 2, 1);
    // The old format: the same pixels as a PNG.
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    // The surface has a single row, so the eight bytes can be copied in one piece without regard
    // to padding between rows.
    std::copy(kPixels.begin(), kPixels.end(), static_cast<std::uint8_t*>(png->pixels));
    ASSERT_EQ(IMG_SavePNG(png, (folder / "old.png").c_str()), 0);
    SDL_FreeSurface(png);
    struct Case {
        const char* file;
        std::string bytes;  // written unless empty
        const char* expected;
    };
    // An empty byte string means that the loop writes nothing: missing.qoi must not exist, and
    // old.png was saved above. The cut page lacks just its last three bytes, so its header is
    // still intact.
    const Case cases[] = {
        {"missing.qoi", "", "cannot be read"},
        {"cut.qoi", good.substr(0, good.size() - 3), "cut-short"},
        {"wide.qoi", quorbit::test::EncodeQoiPage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3, 1),
         "is a 3x1 picture, not the 2x1 page its index names"},
        {"old.png", "", "is a PNG page of the old art format; rebuild the art"},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty())
            std::ofstream(folder / c.file, std::ios::binary) << c.bytes;
        auto atlas = Atlas(c.file);
        engine::SpriteAtlas::ClearPageLoads();
        // A second try must fail in the same way. If the broken page were remembered as loaded,
        // GetSprite would return without an exception and reach ADD_FAILURE.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                atlas->GetSprite("red");
                ADD_FAILURE() << c.file << " loaded";
            } catch (const engine::Exception& e) {
                const std::string message = e.what();
                // The message has to name the atlas and the full path of the page before it gives
                // the reason.
                EXPECT_NE(message.find("atlas test: page " + (folder / c.file).string() + ": "),
                          std::string::npos)
                    << message;
                EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            }
        }
        // Reading pixels goes through the same page and must fail too. After three failed requests
        // no page counts as loaded and none is listed as a load.
        EXPECT_THROW(atlas->ReadSpriteRgba("blue"), engine::Exception) << c.file;
        EXPECT_EQ(atlas->LoadedPageCount(), 0) << c.file;
        EXPECT_TRUE(engine::SpriteAtlas::PageLoads().empty()) << c.file;
    }
}

}  // namespace

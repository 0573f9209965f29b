// The packer and the atlas builder: every sprite lands inside a page without touching
// another, aliases share a rectangle, borders and scales reach the index, and bad
// recipes are refused with the file and the sprite named.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "ArtTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/sdl/AtlasIndexData.h"
#include "engine/ui/QoiPicture.h"
#include "src/AtlasBuilder.h"
#include "src/AtlasRecipe.h"
#include "src/RectPacker.h"
#include "src/RgbaImage.h"

namespace quorbit::art {
namespace {

using test::ScratchFolder;
using test::SolidSvg;
using test::WriteFile;

// Reads the index exactly as written, without newline translation. A file that cannot be opened
// gives an empty string.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Checks the packer alone, with no pictures: first many mixed sizes in a roomy bin, then sizes it
// must refuse, then a bin filled exactly.
TEST(RectPacker, PlacesWithoutOverlapAndRefusesWhenFull) {
    RectPacker packer(256, 256);
    std::vector<PackRect> placed;
    for (int i = 0; i < 40; ++i) {
        // The remainders give mixed but repeatable sizes, widths from 10 to 49 and heights from 12
        // to 41; i = 6 gives 12x18. Together they cover well under the bin's area, so a refusal
        // here is a fault of the packer.
        const auto r = packer.Insert(10 + (i * 7) % 40, 12 + (i * 11) % 30);
        ASSERT_TRUE(r) << "rectangle " << i;
        // The right and bottom edges are exclusive, so ending at exactly 256 is still inside.
        EXPECT_LE(r->x + r->width, 256);
        EXPECT_LE(r->y + r->height, 256);
        for (const auto& o : placed) {
            // Two rectangles are apart when, on either axis, one ends at or before the start of
            // the other. Sharing an edge is allowed.
            const bool apart = r->x >= o.x + o.width || o.x >= r->x + r->width || r->y >= o.y + o.height ||
                               o.y >= r->y + r->height;
            EXPECT_TRUE(apart) << "rectangle " << i << " overlaps";
        }
        // Added only after the comparison, so a rectangle is never checked against itself, and by
        // the end every pair has been compared once.
        placed.push_back(*r);
    }
    // One unit wider than the bin, so it is refused however much room is left. The next one has no
    // width and must be refused too, not placed as an empty rectangle.
    EXPECT_FALSE(packer.Insert(257, 1));
    EXPECT_FALSE(packer.Insert(0, 5));
    RectPacker full(64, 64);
    // An exact fit is accepted and leaves nothing, not even for a single unit.
    EXPECT_TRUE(full.Insert(64, 64));
    EXPECT_FALSE(full.Insert(1, 1));
}

// Runs the whole path: a recipe on disk is read and built, and the result is read back by the
// engine's own index parser, so the writer and the reader are held to the same format.
TEST(AtlasBuilder, WritesPagesAndAnIndexTheEngineReads) {
    const auto dir = ScratchFolder("build");
    WriteFile(dir / "src/red.svg", SolidSvg(30, 20, "#ff0000"));
    WriteFile(dir / "src/blue.svg", SolidSvg(10, 10, "#0000ff"));
    WriteFile(dir / "src/panel.svg", SolidSvg(40, 40, "#00ff00"));
    WriteFile(dir / "src/big.svg", SolidSvg(100, 70, "#ffffff"));
    // The SVG names are relative to the folder of the recipe, which is why both are written to
    // src.
    WriteFile(dir / "src/atlas.json", R"({"atlas":"demo","persistent":true,"page_size":256,"sprites":[
        {"name":"red","svg":"red.svg","aliases":["red_again"]},
        {"name":"blue","svg":"blue.svg","scale":1},
        {"name":"panel","svg":"panel.svg","border":[8,4,8,4]},
        {"name":"big","svg":"big.svg","group":"g2"},
        {"name":"big_too","svg":"big.svg","group":"g2"}]})");
    const AtlasRecipe recipe = AtlasRecipe::Read((dir / "src/atlas.json").string());
    const AtlasBuildResult result = AtlasBuilder::Build(recipe, (dir / "out").string(), 4);
    // Five entries and one alias: an alias counts as a sprite of its own.
    EXPECT_EQ(result.spriteCount, 6);

    const auto index = engine::AtlasIndexData::Parse(ReadText(dir / "out/demo.atlas.json"), "demo.atlas.json");
    EXPECT_TRUE(index.persistent);
    ASSERT_EQ(index.sprites.size(), 6u);
    const auto& red = index.sprites.at("red");
    EXPECT_EQ(red.width, 60);  // 2x by default
    EXPECT_EQ(red.height, 40);
    // The doubled pixels are matched by two pixels per unit, so the sprite still measures 30x20
    // units.
    EXPECT_EQ(red.pixelsPerUnit, 2.0f);
    EXPECT_EQ(index.sprites.at("blue").width, 10);
    EXPECT_EQ(index.sprites.at("blue").pixelsPerUnit, 1.0f);
    // An alias points at the pixels of its sprite and takes no room of its own on the page.
    const auto& again = index.sprites.at("red_again");
    EXPECT_EQ(again.x, red.x);
    EXPECT_EQ(again.y, red.y);
    EXPECT_EQ(again.page, red.page);
    const auto border = index.sprites.at("panel").border;
    // Borders are given in SVG units and stored in pixels, so at the default scale 8 becomes 16
    // and 4 becomes 8.
    EXPECT_EQ(border[0], 16);
    EXPECT_EQ(border[1], 8);
    // The group g2 is on pages of its own: two 200x140 pictures do not fit one 256 page.
    const int bigPage = index.sprites.at("big").page, tooPage = index.sprites.at("big_too").page;
    EXPECT_NE(bigPage, red.page);
    // Side by side the two would need 400 pixels and stacked 280, both over 256. They come from
    // the same SVG but are separate entries, so they are packed twice, unlike an alias.
    EXPECT_NE(bigPage, tooPage);
    EXPECT_EQ(index.pages[static_cast<std::size_t>(bigPage)].group, "g2");

    // The pixels are where the index says, and the colour reaches the padding.
    const RgbaImage page = RgbaImage::ReadPicture((dir / "out" / index.pages[static_cast<std::size_t>(red.page)].file).string());
    // Five pixels in from the corner lies well inside the 60x40 rectangle, away from any softened
    // edge.
    const std::uint8_t* p = page.Pixel(red.x + 5, red.y + 5);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 255);
    // A sprite at the very left of the page has no pixel to its left to look at. Elsewhere the
    // edge colour has to continue outward, or filtered drawing would mix a foreign colour into the
    // sprite's rim.
    if (red.x > 0) {
        EXPECT_EQ(page.Pixel(red.x - 1, red.y + 5)[0], 255) << "edge extruded into the padding";
    }
}

// A group too big for one page fills full pages, and its last page, holding what was left
// over, is no bigger than those pictures need: a page left mostly empty still costs its
// whole size in texture memory.
TEST(AtlasBuilder, TheLastPageOfABigGroupIsOnlyAsBigAsItsPictures) {
    const auto dir = ScratchFolder("last-page");
    WriteFile(dir / "src/tile.svg", SolidSvg(20, 20, "#3366ff"));
    std::string sprites;
    // Even without padding a 256 page holds at most 12 x 12 = 144 tiles of 20 pixels, so 150 need
    // a second page whatever padding the recipe uses.
    for (int i = 0; i < 150; ++i)
        sprites += std::string(i ? "," : "") + R"({"name":"tile_)" + std::to_string(i) + R"(","svg":"tile.svg","scale":1})";
    WriteFile(dir / "src/atlas.json", R"({"atlas":"tiles","page_size":256,"sprites":[)" + sprites + "]}");
    const AtlasRecipe recipe = AtlasRecipe::Read((dir / "src/atlas.json").string());
    AtlasBuilder::Build(recipe, (dir / "out").string(), 4);
    const auto index = engine::AtlasIndexData::Parse(ReadText(dir / "out/tiles.atlas.json"), "tiles.atlas.json");
    ASSERT_GE(index.pages.size(), 2u);
    std::vector<int> perPage(index.pages.size());
    for (const auto& [name, sprite] : index.sprites) {
        const auto& page = index.pages[static_cast<std::size_t>(sprite.page)];
        EXPECT_LE(sprite.x + sprite.width, page.width) << name;
        EXPECT_LE(sprite.y + sprite.height, page.height) << name;
        ++perPage[static_cast<std::size_t>(sprite.page)];
    }
    // The left-over pictures are expected on the last page of the index, so its size is the one
    // measured.
    const auto& last = index.pages.back();
    const int leftOver = perPage.back();
    ASSERT_GT(leftOver, 0);
    // Each picture is counted with padding on both sides.
    const int cell = 20 + 2 * recipe.padding;
    // Room for the pictures and a row or column of slack, not a full 256 page.
    EXPECT_LE(last.width * last.height, (leftOver + 4) * cell * cell)
        << leftOver << " pictures on a " << last.width << "x" << last.height << " page";
    for (const auto& [name, sprite] : index.sprites) {
        const RgbaImage page = RgbaImage::ReadPicture(
            (dir / "out" / index.pages[static_cast<std::size_t>(sprite.page)].file).string());
        // The middle of each tile must be the opaque tile colour, which shows that shrinking the
        // last page did not leave the index pointing at the wrong place.
        const std::uint8_t* p = page.Pixel(sprite.x + 10, sprite.y + 10);
        EXPECT_EQ(p[2], 255) << name;
        EXPECT_EQ(p[3], 255) << name;
    }
}

// Pages were PNG files written through cairo; as QOI they must put the very same pixels on
// screen. Both files of one picture, the PNG decoded as the game did (SDL_image), the QOI
// by the game's page decoder.
TEST(AtlasBuilder, AQoiPageHoldsThePixelsItsPngHeld) {
    const auto dir = ScratchFolder("qoi-page");
    RgbaImage image(29, 7);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 9), p[1] = static_cast<std::uint8_t>(200 - x * 5);
            p[2] = static_cast<std::uint8_t>(y * 30 + x);
            // Row 0 is fully clear though its colours are not zero, row 6 is opaque, and the rows
            // between vary. The cast keeps the low eight bits, so x = 28 and y = 5 give 257,
            // stored as 1.
            p[3] = static_cast<std::uint8_t>(y == 0 ? 0 : y == 6 ? 255 : x * 9 + y);  // every alpha kind
        }
    }
    image.WritePng((dir / "page.png").string());
    image.WriteQoi((dir / "page.qoi").string());
    SDL_Surface* loaded = IMG_Load((dir / "page.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The format SDL_image returns depends on the file, so the surface is brought to R, G, B, A
    // bytes before comparing. The conversion makes a new surface, and the loaded one can be freed
    // at once.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const std::string qoiPath = (dir / "page.qoi").string();
    const auto qoi = engine::QoiPicture::Decode(engine::QoiPicture::ReadFile(qoiPath), 29, 7,
                                                engine::RgbaByteLayout(), qoiPath);
    for (int y = 0; y < 7; ++y) {
        // The decoded QOI is packed with one 32-bit value per pixel, so a row is 29 elements on;
        // the surface is stepped by its pitch in bytes. All four channels must match, the colour
        // under zero alpha included.
        ASSERT_EQ(std::memcmp(static_cast<const std::uint8_t*>(png->pixels) + y * png->pitch,
                              qoi.data() + y * 29, 29 * 4),
                  0)
            << "row " << y;
    }
    SDL_FreeSurface(png);
    // The tools read it back as it was written.
    EXPECT_EQ(RgbaImage::ReadQoi(qoiPath).Bytes(),
              std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(qoi.data()),
                                        reinterpret_cast<const std::uint8_t*>(qoi.data() + qoi.size())));
}

// Each recipe has one fault, and the error has to contain words that lead to it. Reading and
// building share one try block, so it does not matter which of the two notices.
TEST(AtlasBuilder, RefusesBadRecipesNamingTheFault) {
    const auto dir = ScratchFolder("bad");
    WriteFile(dir / "a.svg", SolidSvg(10, 10, "#ff0000"));
    // At 300 pixels it is wider than the 128 page of its case at any scale from 1 up.
    WriteFile(dir / "huge.svg", SolidSvg(300, 10, "#ff0000"));
    // Cut off in the middle of an element, so the file exists but cannot be parsed.
    WriteFile(dir / "broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    struct Case {
        const char* recipe;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"atlas":"x","sprites":[{"name":"a","svg":"a.svg"},{"name":"a","svg":"a.svg"}]})", "used twice"},
        {R"({"atlas":"x","sprites":[{"name":"a","svg":"a.svg","aliases":["a"]}]})", "used twice"},
        {R"({"atlas":"x","sprites":[{"name":"a","svg":"a.svg","scale":0}]})", "scale"},
        {R"({"atlas":"x","sprites":[{"name":"a","svg":"a.svg","border":[1,2]}]})", "border"},
        {R"({"atlas":"x","sprites":[{"svg":"a.svg"}]})", "missing \"name\""},
        {R"({"atlas":"x","page_size":128,"sprites":[{"name":"h","svg":"huge.svg"}]})", "does not fit"},
        {R"({"atlas":"x","sprites":[{"name":"b","svg":"broken.svg"}]})", "broken.svg"},
        {R"({"atlas":"x","sprites":[{"name":"m","svg":"missing.svg"}]})", "missing.svg"},
    };
    for (const Case& c : cases) {
        // The same file is overwritten for each case, so a case sees nothing of the recipe before
        // it.
        WriteFile(dir / "atlas.json", c.recipe);
        try {
            AtlasBuilder::Build(AtlasRecipe::Read((dir / "atlas.json").string()), (dir / "out").string(), 2);
            // Reached only when nothing was thrown. It records a failure without leaving the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.recipe;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(AtlasIndexData, RefusesBadIndexesNamingTheEntry) {
    // A valid 64x64 page shared by most cases, so that only the part under test is wrong.
    const std::string page = R"("pages":[{"file":"p.png","width":64,"height":64}])";
    struct Case {
        std::string json;
        const char* expected;
    };
    // The numbers sit just past what is allowed: a sprite at x = 60 and 8 wide ends at 68 on a 64
    // page, page 1 is asked for where only page 0 exists, and borders of 5 and 5 need 10 of a
    // width of 8.
    const Case cases[] = {
        {"{", "bad JSON"},
        {R"({"format":"other","version":1,"name":"a",)" + page + R"(,"sprites":[]})", "not an atlas index"},
        {R"({"format":"quorbit-atlas","version":2,"name":"a",)" + page + R"(,"sprites":[]})", "version"},
        {R"({"format":"quorbit-atlas","version":1,"name":"a","pages":[{"file":"../x.png","width":4,"height":4}],"sprites":[]})",
         "not a file beside the index"},
        {R"({"format":"quorbit-atlas","version":1,"name":"a",)" + page +
             R"(,"sprites":[{"name":"s","page":0,"x":60,"y":0,"width":8,"height":8}]})",
         "sprite \"s\": the rectangle leaves its page"},
        {R"({"format":"quorbit-atlas","version":1,"name":"a",)" + page +
             R"(,"sprites":[{"name":"s","page":1,"x":0,"y":0,"width":8,"height":8}]})",
         "no such page"},
        {R"({"format":"quorbit-atlas","version":1,"name":"a",)" + page +
             R"(,"sprites":[{"name":"s","page":0,"x":0,"y":0,"width":8,"height":8,"border":[5,0,5,0]}]})",
         "border is wider"},
        {R"({"format":"quorbit-atlas","version":1,"name":"a",)" + page +
             R"(,"sprites":[{"name":"s","page":0,"x":0,"y":0,"width":8,"height":8},{"name":"s","page":0,"x":0,"y":0,"width":8,"height":8}]})",
         "named twice"},
    };
    for (const Case& c : cases) {
        try {
            // The second argument is only a label for messages here; the text is parsed from
            // memory and no such file is needed.
            engine::AtlasIndexData::Parse(c.json, "t.atlas.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const engine::Exception& e) {
            // The message must tell both what is wrong and, in the next check, which index it is
            // in.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("t.atlas.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quorbit::art

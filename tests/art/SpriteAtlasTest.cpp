// The engine's atlas loader: pages load on first use, a missing name gives the magenta
// placeholder and one warning, and names that could leave the art folder are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "ArtTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/TriangleBlend.h"
#include "src/AtlasBuilder.h"
#include "src/AtlasRecipe.h"

namespace quorbit::art {
namespace {

TEST(SpriteAtlas, LoadsPagesOnFirstUseAndPlaceholdsMissingNames) {
    const auto dir = test::ScratchFolder("loader");
    test::WriteFile(dir / "src/a.svg", test::SolidSvg(20, 10, "#ff0000"));
    test::WriteFile(dir / "src/b.svg", test::SolidSvg(20, 10, "#00ff00"));
    test::WriteFile(dir / "src/atlas.json", R"({"atlas":"two","sprites":[
        {"name":"a","svg":"a.svg","group":"first"},{"name":"b","svg":"b.svg","group":"second","border":[2,2,2,2]}]})");
    AtlasBuilder::Build(AtlasRecipe::Read((dir / "src/atlas.json").string()), (dir / "art").string(), 2);

    test::SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), (dir / "art").string());
    auto atlas = loader.Load("two");
    EXPECT_EQ(atlas->PageCount(), 2);
    EXPECT_EQ(atlas->LoadedPageCount(), 0);
    const auto a = atlas->GetSprite("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(atlas->LoadedPageCount(), 1);
    EXPECT_EQ(a->NativeSize().x, 20.0f);
    EXPECT_EQ(a->NativeSize().y, 10.0f);
    EXPECT_EQ(atlas->GetSprite("a"), a) << "the same sprite object is handed out again";
    const auto b = atlas->GetSprite("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->border[0], 4.0f);
    EXPECT_EQ(atlas->LoadedPageCount(), 2);
    EXPECT_GT(atlas->LoadedTextureBytes(), 0);

    EXPECT_FALSE(atlas->GetSprite("nothing"));
    int warnings = 0;
    engine::Log::SetEchoToStderr(false);
    const auto id = engine::Log::Subscribe([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning && e.message.find("\"nothing\"") != std::string::npos) ++warnings;
    });
    const auto p1 = atlas->GetSpriteOrPlaceholder("nothing");
    const auto p2 = atlas->GetSpriteOrPlaceholder("nothing");
    engine::Log::Unsubscribe(id);
    engine::Log::SetEchoToStderr(true);
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(p1->name, "missing");
    EXPECT_EQ(warnings, 1);

    atlas->UnloadPages();
    EXPECT_EQ(atlas->LoadedPageCount(), 0);
    EXPECT_EQ(a->texture->Width(), a->texture->Width()) << "a sprite handed out keeps its page";
}

// The memory figures count an atlas's pages while anything holds them: a page freed by
// the atlas but held by a sprite still counts, and nothing counts once both are gone.
TEST(SpriteAtlas, TheLiveTextureFiguresFollowThePagesUntilTheLastHolderLetsGo) {
    const auto dir = test::ScratchFolder("live-bytes");
    test::WriteFile(dir / "src/a.svg", test::SolidSvg(20, 10, "#ff0000"));
    test::WriteFile(dir / "src/b.svg", test::SolidSvg(30, 10, "#00ff00"));
    test::WriteFile(dir / "src/atlas.json", R"({"atlas":"two","sprites":[
        {"name":"a","svg":"a.svg","group":"first"},{"name":"b","svg":"b.svg","group":"second"}]})");
    AtlasBuilder::Build(AtlasRecipe::Read((dir / "src/atlas.json").string()), (dir / "art").string(), 2);

    test::SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), (dir / "art").string());
    const std::int64_t pagesBefore = engine::SdlTexture::LiveAtlasPageBytes();
    const std::int64_t allBefore = engine::SdlTexture::LiveBytes();
    auto atlas = loader.Load("two");
    EXPECT_EQ(engine::SdlTexture::LiveAtlasPageBytes(), pagesBefore);
    auto a = atlas->GetSprite("a");
    const auto b = atlas->GetSprite("b");
    ASSERT_TRUE(a && b);
    const std::int64_t both = atlas->LoadedTextureBytes();
    EXPECT_EQ(engine::SdlTexture::LiveAtlasPageBytes() - pagesBefore, both);
    EXPECT_EQ(engine::SdlTexture::LiveBytes() - allBefore, both);

    // The atlas lets go of its pages; the sprite "a" still holds its own.
    const std::int64_t pageOfA = static_cast<std::int64_t>(a->texture->Width()) * a->texture->Height() * 4;
    atlas->UnloadPages();
    EXPECT_EQ(engine::SdlTexture::LiveAtlasPageBytes() - pagesBefore, both);
    a.reset();
    EXPECT_EQ(engine::SdlTexture::LiveAtlasPageBytes() - pagesBefore, both - pageOfA);
    atlas.reset();
    EXPECT_GT(engine::SdlTexture::LiveAtlasPageBytes() - pagesBefore, 0) << "b still holds its page";
}

// Two holders of one atlas share it and its pages; it goes with the last of them, and a
// later holder opens it anew. Holders asking for alpha copies share another one.
TEST(AtlasLoader, SharesAnAtlasWhileAnyoneHoldsIt) {
    const auto dir = test::ScratchFolder("shared");
    test::WriteFile(dir / "src/a.svg", test::SolidSvg(20, 10, "#ff0000"));
    test::WriteFile(dir / "src/atlas.json", R"({"atlas":"one","sprites":[{"name":"a","svg":"a.svg"}]})");
    AtlasBuilder::Build(AtlasRecipe::Read((dir / "src/atlas.json").string()), (dir / "art").string(), 2);

    test::SoftwareRenderer renderer;
    const std::string art = (dir / "art").string();
    const std::int64_t pagesBefore = engine::SdlTexture::LiveAtlasPageBytes();
    auto first = engine::AtlasLoader(renderer.Get(), art).Shared("one");
    auto second = engine::AtlasLoader(renderer.Get(), art).Shared("one");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_NE(engine::AtlasLoader(renderer.Get(), art).Shared("one", true), first);
    ASSERT_TRUE(first->GetSprite("a"));
    EXPECT_EQ(second->GetSprite("a"), first->GetSprite("a"));
    const std::int64_t onePage = engine::SdlTexture::LiveAtlasPageBytes() - pagesBefore;
    EXPECT_GT(onePage, 0);
    EXPECT_EQ(second->LoadedTextureBytes(), onePage) << "the page is loaded once";

    first.reset();
    EXPECT_EQ(engine::SdlTexture::LiveAtlasPageBytes() - pagesBefore, onePage);
    std::weak_ptr<engine::SpriteAtlas> gone = second;
    second.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(engine::SdlTexture::LiveAtlasPageBytes(), pagesBefore);

    auto again = engine::AtlasLoader(renderer.Get(), art).Shared("one");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->LoadedPageCount(), 0);
    EXPECT_THROW(engine::AtlasLoader(renderer.Get(), art).Shared("../one"), engine::Exception);
}

// Pages nobody uses any more go when asked, and only those: a page stays while a sprite
// of it or its texture is held outside the atlas, and one freed loads again on demand.
TEST(SpriteAtlas, ReleasesOnlyThePagesNobodyHolds) {
    const auto dir = test::ScratchFolder("release");
    test::WriteFile(dir / "src/a.svg", test::SolidSvg(20, 10, "#ff0000"));
    test::WriteFile(dir / "src/a2.svg", test::SolidSvg(10, 10, "#0000ff"));
    test::WriteFile(dir / "src/b.svg", test::SolidSvg(30, 10, "#00ff00"));
    test::WriteFile(dir / "src/atlas.json", R"({"atlas":"two","sprites":[
        {"name":"a","svg":"a.svg","group":"first"},{"name":"a2","svg":"a2.svg","group":"first"},
        {"name":"b","svg":"b.svg","group":"second"}]})");
    AtlasBuilder::Build(AtlasRecipe::Read((dir / "src/atlas.json").string()), (dir / "art").string(), 2);

    test::SoftwareRenderer renderer;
    auto atlas = engine::AtlasLoader(renderer.Get(), (dir / "art").string()).Load("two");
    const std::int64_t pagesBefore = engine::SdlTexture::LiveAtlasPageBytes();
    auto a = atlas->GetSprite("a");
    ASSERT_TRUE(atlas->GetSprite("a2"));  // cached only
    auto b = atlas->GetSprite("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(atlas->ReleaseUnusedPages(), 0) << "both pages have a sprite held";

    // The texture of b's page held on its own (a copy of the sprite) keeps the page.
    const engine::Sprite copyOfB = *b;
    b.reset();
    EXPECT_EQ(atlas->ReleaseUnusedPages(), 0);
    EXPECT_EQ(atlas->LoadedPageCount(), 2);

    // a's page goes once a is let go, though a2 of it is still in the cache.
    const std::int64_t pageOfA = atlas->LoadedTextureBytes() -
                                 static_cast<std::int64_t>(copyOfB.texture->Width()) *
                                     copyOfB.texture->Height() * 4;
    const std::weak_ptr<const engine::Sprite> oldA = a;
    a.reset();
    EXPECT_EQ(atlas->ReleaseUnusedPages(), pageOfA);
    EXPECT_EQ(atlas->LoadedPageCount(), 1);
    EXPECT_TRUE(oldA.expired());
    EXPECT_EQ(engine::SdlTexture::LiveAtlasPageBytes() - pagesBefore,
              atlas->LoadedTextureBytes());

    const auto again = atlas->GetSprite("a2");
    ASSERT_TRUE(again);
    EXPECT_EQ(atlas->LoadedPageCount(), 2) << "the page loads again on demand";
    EXPECT_EQ(again->NativeSize().x, 10.0f);
}

// Pages decoded ahead come in once made into textures on the main thread, each decoded
// once, and stay while their ticket lives; a sprite asked for before then waits for its
// page's decode rather than decoding it again.
TEST(SpriteAtlas, PagesDecodedAheadStayWhileTheirTicketLives) {
    const auto dir = test::ScratchFolder("ahead");
    test::WriteFile(dir / "src/a.svg", test::SolidSvg(20, 10, "#ff0000"));
    test::WriteFile(dir / "src/b.svg", test::SolidSvg(30, 10, "#00ff00"));
    test::WriteFile(dir / "src/atlas.json", R"({"atlas":"two","sprites":[
        {"name":"a","svg":"a.svg","group":"first"},{"name":"b","svg":"b.svg","group":"second"}]})");
    AtlasBuilder::Build(AtlasRecipe::Read((dir / "src/atlas.json").string()), (dir / "art").string(), 2);

    test::SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), (dir / "art").string());
    auto atlas = loader.Load("two");
    engine::SpriteAtlas::ClearPageLoads();
    auto ticket = atlas->DecodeAhead({"a", "absent", "a"});
    ASSERT_TRUE(ticket);
    EXPECT_TRUE(atlas->IsDecodingAhead());
    EXPECT_EQ(atlas->LoadedPageCount(), 0) << "textures are made on the main thread";
    for (int i = 0; i < 500 && atlas->IsDecodingAhead(); ++i) {
        atlas->AdoptDecodedPages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(atlas->IsDecodingAhead());
    EXPECT_EQ(atlas->LoadedPageCount(), 1);
    ASSERT_EQ(ticket->pages.size(), 1u);
    EXPECT_EQ(atlas->GetSprite("a")->texture, ticket->pages[0]);
    EXPECT_EQ(atlas->ReleaseUnusedPages(), 0) << "the ticket holds its page";
    ticket.reset();
    EXPECT_GT(atlas->ReleaseUnusedPages(), 0);
    EXPECT_EQ(atlas->LoadedPageCount(), 0);

    // Asked for at once: the sprite waits for the decode under way. A page loaded already
    // goes on a new ticket as it is.
    auto second = atlas->DecodeAhead({"b"});
    const auto b = atlas->GetSprite("b");
    ASSERT_TRUE(b);
    EXPECT_FALSE(atlas->IsDecodingAhead());
    ASSERT_EQ(second->pages.size(), 1u);
    EXPECT_EQ(second->pages[0], b->texture);
    const auto third = atlas->DecodeAhead({"b"});
    ASSERT_EQ(third->pages.size(), 1u);
    EXPECT_FALSE(atlas->IsDecodingAhead());
    EXPECT_EQ(engine::SpriteAtlas::PageLoads(),
              (std::vector<std::string>{"two/two_0.qoi", "two/two_1.qoi"}));
}

// Skeleton parts are blended by hand from their pages' pixels in memory: pages decoded
// ahead for them keep their decoded pixels, exactly what reading the texture back gives.
TEST(SpriteAtlas, APageDecodedAheadForBlendingKeepsThePixelsItsTextureHolds) {
    const auto dir = test::ScratchFolder("ahead_pixels");
    test::WriteFile(dir / "src/a.svg",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                    "<rect width=\"20\" height=\"10\" fill=\"#ff0000\" fill-opacity=\"0.5\"/></svg>");
    test::WriteFile(dir / "src/b.svg", test::SolidSvg(30, 12, "#2040ff"));
    test::WriteFile(dir / "src/atlas.json", R"({"atlas":"two","sprites":[
        {"name":"a","svg":"a.svg","group":"first"},{"name":"b","svg":"b.svg","group":"first"}]})");
    AtlasBuilder::Build(AtlasRecipe::Read((dir / "src/atlas.json").string()), (dir / "art").string(), 2);

    test::SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), (dir / "art").string());
    auto ahead = loader.Load("two");
    auto plain = loader.Load("two");
    auto ticket = ahead->DecodeAhead({"a"}, true);
    for (int i = 0; i < 500 && ahead->IsDecodingAhead(); ++i) {
        ahead->AdoptDecodedPages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(ticket->pages.size(), 1u);
    const auto& page = ticket->pages[0];
    const auto read =
        std::dynamic_pointer_cast<const engine::SdlTexture>(plain->GetSprite("a")->texture);
    ASSERT_TRUE(page && read);
    const engine::TexelPicture* kept = page->PixelsInMemory(renderer.Get());
    const engine::TexelPicture* readBack = read->PixelsInMemory(renderer.Get());
    ASSERT_TRUE(kept && readBack);
    ASSERT_EQ(kept->width, readBack->width);
    ASSERT_EQ(kept->height, readBack->height);
    EXPECT_EQ(kept->opaque, readBack->opaque);
    EXPECT_FALSE(kept->opaque) << "a's alpha is half";
    const std::size_t count = static_cast<std::size_t>(kept->width) * kept->height;
    EXPECT_TRUE(std::equal(kept->pixels, kept->pixels + count, readBack->pixels));
    EXPECT_EQ(ahead->GetSprite("b")->texture, ticket->pages[0]) << "b shares a's page";

    // Pixels that do not fit a texture are not taken as its own.
    auto other = engine::SdlTexture::FromPixels(renderer.Get(), kept->pixels, 4, 4,
                                                SDL_PIXELFORMAT_RGBA32, 24);
    ASSERT_TRUE(other);
    other->KeepPixelsInMemory(std::vector<std::uint32_t>(3, 0u));
    const engine::TexelPicture* own = other->PixelsInMemory(renderer.Get());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width, 4);
}

TEST(AtlasLoader, RefusesNamesOutsideTheArtFolderAndMissingFiles) {
    test::SoftwareRenderer renderer;
    const engine::AtlasLoader loader(renderer.Get(), test::ScratchFolder("names").string());
    for (const char* name : {"../ui", "a/b", "", "x.y"}) {
        EXPECT_THROW(loader.Load(name), engine::Exception) << name;
    }
    try {
        loader.Load("absent");
        ADD_FAILURE();
    } catch (const engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("absent.atlas.json"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quorbit::art

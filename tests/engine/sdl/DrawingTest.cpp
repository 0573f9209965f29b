// Drawing through the real SDL software renderer: rotations, group alpha, masks with
// padding, and rich-text links, read back pixel by pixel.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTextEngine.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        context = std::make_unique<SdlDrawContext>(renderer, 960.0f);
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        Runtime::Reset();
        TextEngine::Install(nullptr);
        text.reset();
        context.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
    // Texts are laid out and drawn with the system's Japanese font.
    void UseTheJapaneseFont() {
        std::string error;
        const std::string font = FontLocator::FindJapaneseFont(&error);
        ASSERT_FALSE(font.empty()) << error;
        text = SdlTextEngine::Create(renderer, font, &error);
        ASSERT_NE(text, nullptr) << error;
        TextEngine::Install(text.get());
    }
    Object* Rect(Object* parent, Vec2 center, Vec2 size, Color color) {
        Object* o = Object::Create("Rect", parent);
        o->Transform().SetSizeDelta(size);
        o->Transform().SetWorldPosition(center);
        o->AddComponent<Image>()->SetColor(color);
        return o;
    }
    void Draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        UiTree::DrawAll(*context);
        SDL_RenderFlush(renderer);
    }
    // The pixel at a world point (y up).
    SDL_Color At(float x, float y) const {
        const int px = static_cast<int>(x);
        const int py = 960 - 1 - static_cast<int>(y);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + py * surface->pitch;
        const std::uint8_t* p = row + px * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDrawContext> context;
    std::unique_ptr<SdlTextEngine> text;
    Scene* scene = nullptr;
    Object* canvas = nullptr;
};

TEST_F(DrawingTest, ARotationTurnsCounterClockwiseWithYUp) {
    // A bar 200 wide and 20 high, turned by 90 degrees, stands upright; an arrow-like
    // marker at its right end moves to the top.
    Object* bar = Rect(canvas, {270, 480}, {200, 20}, Color(1, 0, 0));
    Object* tip = Object::Create("Tip", bar);
    tip->Transform().SetSizeDelta({20, 20});
    tip->Transform().SetAnchoredPosition({90, 0});
    tip->AddComponent<Image>()->SetColor(Color(0, 1, 0));
    bar->Transform().SetLocalRotation(90);
    Draw();
    EXPECT_EQ(At(270, 530).r, 255);
    EXPECT_EQ(At(340, 480).r, 0) << "nothing stays where the bar lay";
    EXPECT_EQ(At(270, 570).g, 255) << "the right end is now at the top";
    EXPECT_EQ(At(270, 390).g, 0);
}

// Rectangles that share an edge at fractional positions (the parts of a sliced frame
// while a popup scales) meet without a gap and without a doubled row of translucent
// pixels, for any offset of the shared edge within a pixel.
TEST_F(DrawingTest, RectanglesSharingAFractionalEdgeLeaveNoSeam) {
    for (const float edge : {100.2f, 100.45f, 100.55f, 100.7f, 100.95f}) {
        SCOPED_TRACE(edge);
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        const float left = 80.6f, right = 121.3f;
        const Color half(1, 1, 1, 0.5f);
        Rect(canvas, {(left + edge) / 2, 300}, {edge - left, 40}, half);
        Rect(canvas, {(edge + right) / 2, 300}, {right - edge, 40}, half);
        Draw();
        for (float x = 82; x < 120; x += 1) {
            EXPECT_NEAR(At(x + 0.5f, 300).r, 128, 2) << "at x " << x;
        }
    }
}

TEST_F(DrawingTest, GroupAlphaMultipliesDownTheTree) {
    Object* outer = Object::Create("Outer", canvas);
    outer->Transform().StretchToParent();
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Object* inner = Object::Create("Inner", outer);
    inner->Transform().StretchToParent();
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Rect(inner, {100, 100}, {50, 50}, Color(1, 1, 1));
    Draw();
    EXPECT_NEAR(At(100, 100).r, 64, 2);
}

TEST_F(DrawingTest, AMaskWithPaddingClipsItsChildren) {
    Object* viewport = Rect(canvas, {270, 480}, {200, 200}, Color(0, 0, 1));
    viewport->AddComponent<RectMask>()->SetPadding(20, 0, 20, 0);
    Rect(viewport, {270, 480}, {400, 100}, Color(1, 1, 0));
    Draw();
    EXPECT_EQ(At(270, 480).r, 255);
    EXPECT_EQ(At(195, 480).r, 255) << "inside the padded rectangle";
    EXPECT_EQ(At(180, 480).r, 0) << "in the left padding: clipped";
    EXPECT_EQ(At(180, 480).b, 255) << "the viewport itself is not clipped";
    EXPECT_EQ(At(400, 480).r, 0) << "outside the mask";
}

// A soft edge fades the content linearly over half its width inside each edge of the
// padded rectangle, across quads and rotated triangles alike, and leaves the rest whole.
TEST_F(DrawingTest, ASoftEdgeFadesTheContentLinearlyInsideTheEdgesOfItsAxis) {
    struct Case {
        float rotation;  // of the content: 0 draws quads, 90 triangles
    };
    for (const Case c : {Case{0}, Case{90}}) {
        SCOPED_TRACE(c.rotation);
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        // The mask spans y 280..680 (padding 0), soft over 200 vertically: the fade runs
        // over 100 inside the top and the bottom edge, x stays hard.
        Object* mask = Object::Create("Mask", canvas);
        mask->Transform().SetSizeDelta({300, 400});
        mask->Transform().SetWorldPosition({270, 480});
        auto* rectMask = mask->AddComponent<RectMask>();
        rectMask->SetSoftness({0, 200});
        Object* content = Rect(mask, {270, 480}, {600, 600}, Color(1, 1, 1));
        content->Transform().SetLocalRotation(c.rotation);
        Draw();
        EXPECT_NEAR(At(270, 480).r, 255, 1) << "the middle is whole";
        EXPECT_NEAR(At(270, 578.5f).r, 255, 2) << "where the top band begins";
        EXPECT_NEAR(At(270, 630.5f).r, 128, 4) << "half way through the top band";
        EXPECT_NEAR(At(270, 330.5f).r, 128, 4) << "half way through the bottom band";
        EXPECT_NEAR(At(270, 290.5f).r, 26, 4);
        EXPECT_EQ(At(270, 700).r, 0) << "beyond the edge";
        EXPECT_NEAR(At(125, 480).r, 255, 1) << "x has no soft edge";
        EXPECT_EQ(At(115, 480).r, 0) << "but still clips hard";
        // Padding moves the rectangle, and the bands with it: -100 puts the whole fade
        // outside, so the mask's own area is whole.
        rectMask->SetPadding(0, -100, 0, -100);
        Draw();
        EXPECT_NEAR(At(270, 675).r, 255, 2);
        EXPECT_NEAR(At(270, 730.5f).r, 128, 4);
    }
}

// A picture wholly inside the mask's unfaded middle is drawn as it is without a soft
// edge: one picture, not cut into triangles.
TEST_F(DrawingTest, APictureInsideTheUnfadedMiddleOfASoftEdgeIsDrawnAsWithoutIt) {
    Object* mask = Object::Create("Mask", canvas);
    mask->Transform().SetSizeDelta({400, 800});
    mask->Transform().SetWorldPosition({270, 480});
    auto* rectMask = mask->AddComponent<RectMask>();
    // Inside: x 90..450 and y 180..780 are faded by nothing.
    Object* content = Rect(mask, {270, 480}, {301, 517}, Color(0.8f, 0.4f, 0.2f, 0.75f));
    content->Transform().SetLocalRotation(0);
    auto pixels = [&] {
        Draw();
        std::vector<std::uint8_t> seen;
        for (float y = 200; y < 760; y += 7) {
            for (float x = 100; x < 440; x += 7) {
                const auto p = At(x, y);
                seen.insert(seen.end(), {p.r, p.g, p.b});
            }
        }
        return seen;
    };
    rectMask->SetSoftness({0, 0});
    const auto hard = pixels();
    rectMask->SetSoftness({80, 200});
    EXPECT_EQ(pixels(), hard);
    // Reaching into a band (y 130..830), it is faded there.
    content->Transform().SetSizeDelta({301, 700});
    Draw();
    const int faded = At(270, 140).r;
    rectMask->SetSoftness({0, 0});
    Draw();
    EXPECT_LT(faded, At(270, 140).r - 40) << "the band";
}

TEST_F(DrawingTest, ASpaceTagAdvancesByItsEmsWithoutACharacter) {
    ASSERT_NO_FATAL_FAILURE(UseTheJapaneseFont());
    TextStyle style;
    style.align = TextAlign::MiddleLeft;
    style.wrap = false;
    style.fontSize = 40;
    auto exclamationLeft = [&](const std::string& markup) {
        Object* o = Object::Create("Label", canvas);
        o->Transform().SetSizeDelta({400, 60});
        auto* label = o->AddComponent<Text>();
        label->SetStyle(style);
        label->SetText(markup);
        const TextLayout& layout = label->Layout();
        EXPECT_EQ(layout.characterCount, 3) << markup;
        for (const auto& g : layout.glyphs) {
            if (g.characterIndex == 2)
                return g.corners[0].x;
        }
        return -1.0f;
    };
    const float plain = exclamationLeft("24!");
    EXPECT_NEAR(exclamationLeft("24<space=0.2em>!") - plain, 8, 0.01f);
    EXPECT_NEAR(exclamationLeft("24<space=10>!") - plain, 10, 0.01f);
    EXPECT_NEAR(exclamationLeft("24<space=-0.5em>!") - plain, -20, 0.01f);
}

TEST_F(DrawingTest, ALinkIsFoundUnderItsCharacters) {
    ASSERT_NO_FATAL_FAILURE(UseTheJapaneseFont());
    Object* o = Object::Create("Label", canvas);
    o->Transform().SetSizeDelta({400, 60});
    o->Transform().SetWorldPosition({270, 480});
    auto* label = o->AddComponent<Text>();
    TextStyle style;
    style.align = TextAlign::MiddleLeft;
    style.wrap = false;
    label->SetStyle(style);
    label->SetText("<link=go>GO</link> elsewhere");
    const TextLayout& layout = label->Layout();
    ASSERT_FALSE(layout.glyphs.empty());
    auto centreOf = [&](int characterIndex) {
        for (const auto& g : layout.glyphs) {
            if (g.characterIndex != characterIndex)
                continue;
            const Vec2 c = (g.corners[0] + g.corners[2]) * 0.5f;
            return o->Transform().WorldMatrix().Apply(c + o->Transform().GetRect().Min());
        }
        return Vec2{-1, -1};
    };
    EXPECT_EQ(label->FindLinkAt(centreOf(0)), "go");
    EXPECT_EQ(label->FindLinkAt(centreOf(1)), "go");
    EXPECT_EQ(label->FindLinkAt(centreOf(4)), "");
}

// A picture without a transparent pixel is known as opaque when its texture is made, and
// drawn with it: copied at full opacity (from a tinted copy when it is tinted), blended
// when faded or as triangles. Every way gives the pixels the same texture gives when it
// is not taken as opaque.
// A label laid out again after each change (a counting header, a page of a detail)
// reuses its lists: each layout is the same as a fresh one of the same text, whatever the
// text before it left in the engine's lines, and a text no longer than the longest so far
// keeps the room it had.
TEST_F(DrawingTest, ALabelLaidOutAgainIsTheSameAsAFreshLayoutAndKeepsItsRoom) {
    ASSERT_NO_FATAL_FAILURE(UseTheJapaneseFont());
    Object* o = Object::Create("Label", canvas);
    o->Transform().SetSizeDelta({180, 300});
    auto* label = o->AddComponent<Text>();
    TextStyle style;
    style.align = TextAlign::UpperLeft;
    style.fontSize = 24;
    label->SetStyle(style);
    const char* texts[] = {
        "a long line that wraps over several lines of the narrow box",
        "12,345",
        "<color=#ff0000>red</color> and\nnext <link=x>link</link>",
        "\u304a\u3057\u3089\u305b\u3002\u65b0\u3057\u3044\u304a\u77e5\u3089\u305b\u304c"
        "\u3042\u308a\u307e\u3059\u3002",
        "12,346",
        "",
        "a long line that wraps over several lines of the narrow box",
    };
    const GlyphQuad* room = nullptr;
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        label->SetText(t);
        const TextLayout& again = label->Layout();
        const TextLayout fresh = text->Layout(t, style, {180, 300});
        ASSERT_EQ(again.glyphs.size(), fresh.glyphs.size());
        for (std::size_t i = 0; i < fresh.glyphs.size(); ++i) {
            EXPECT_EQ(again.glyphs[i].page, fresh.glyphs[i].page);
            EXPECT_EQ(again.glyphs[i].characterIndex, fresh.glyphs[i].characterIndex);
            EXPECT_EQ(again.glyphs[i].corners, fresh.glyphs[i].corners) << "glyph " << i;
            EXPECT_EQ(again.glyphs[i].color, fresh.glyphs[i].color);
        }
        EXPECT_EQ(again.preferredSize, fresh.preferredSize);
        EXPECT_EQ(again.characterCount, fresh.characterCount);
        ASSERT_EQ(again.links.size(), fresh.links.size());
        for (std::size_t i = 0; i < fresh.links.size(); ++i) {
            EXPECT_EQ(again.links[i].id, fresh.links[i].id);
            EXPECT_EQ(again.links[i].firstCharacter, fresh.links[i].firstCharacter);
            EXPECT_EQ(again.links[i].lastCharacter, fresh.links[i].lastCharacter);
        }
        if (!room)
            room = again.glyphs.data();
        EXPECT_EQ(again.glyphs.data(), room) << "the first text was the longest";
    }
}

// A label that counts lays in its digits at its size (after its auto-size) when the count
// starts: the numbers it then shows make no glyph.
TEST_F(DrawingTest, ALabelsDigitsLaidInAheadMakeNoGlyphWhileItCounts) {
    ASSERT_NO_FATAL_FAILURE(UseTheJapaneseFont());
    struct Case {
        const char* name;
        float fontSize;
        bool autoSize;
        Vec2 box;
    };
    const Case cases[] = {
        {"fixed size", 24, false, {160, 40}},
        {"another size", 31, false, {200, 50}},
        {"shrunk to fit its box", 40, true, {60, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Object::Create("Count", canvas);
        o->Transform().SetSizeDelta(c.box);
        auto* label = o->AddComponent<Text>();
        TextStyle style;
        style.fontSize = c.fontSize;
        style.autoSize = c.autoSize;
        style.minFontSize = 8;
        style.wrap = false;
        label->SetStyle(style);
        label->SetText("1200");
        label->Layout();
        label->LayInGlyphs("0123456789");
        const std::size_t glyphs = text->GlyphCount();
        for (int value = 1200; value >= 1100; value -= 7) {
            label->SetText(std::to_string(value));
            EXPECT_GT(label->Layout().glyphs.size(), 0u);
        }
        EXPECT_EQ(text->GlyphCount(), glyphs) << "shown at size " << label->Layout().fontSize;
    }
}

// Glyphs go straight from their own pictures onto the page, and one face serves every
// size: the page holds every glyph's pixels exactly as a face opened at its size gives them
// (sizes taken in turn and again), and is transparent everywhere else.
TEST_F(DrawingTest, AGlyphPageHoldsEachGlyphExactlyAndIsClearElsewhere) {
    std::string error;
    const std::string font = FontLocator::FindJapaneseFont(&error);
    ASSERT_FALSE(font.empty()) << error;
    text = SdlTextEngine::Create(renderer, font, &error);
    ASSERT_NE(text, nullptr) << error;
    const std::u32string characters = U"\u65E5\u672C\u8A9EAbg!";
    TextStyle style;
    style.align = TextAlign::UpperLeft;
    style.wrap = false;
    std::vector<std::pair<int, TextLayout>> layouts;
    for (const int size : {30, 18, 44, 30}) {
        style.fontSize = static_cast<float>(size);
        layouts.emplace_back(size, text->Layout("\u65E5\u672C\u8A9EAbg!", style, {500, 100}));
        ASSERT_EQ(layouts.back().second.glyphs.size(), characters.size()) << size;
    }
    const auto* page = dynamic_cast<const SdlTexture*>(layouts[0].second.glyphs[0].page);
    ASSERT_NE(page, nullptr);
    // The page's top-left 540x960 copied as it is (no blending) onto the cleared target.
    SDL_SetRenderDrawColor(renderer, 90, 90, 90, 90);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(page->Get(), SDL_BLENDMODE_NONE);
    const SDL_Rect area{0, 0, 540, 960};
    SDL_RenderCopy(renderer, page->Get(), &area, &area);
    SDL_SetTextureBlendMode(page->Get(), SDL_BLENDMODE_BLEND);
    SDL_RenderFlush(renderer);
    const auto pageAt = [&](int x, int y) {
        const auto* p =
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    std::vector<bool> covered(540 * 960, false);
    for (const auto& [size, layout] : layouts) {
        SCOPED_TRACE(size);
        TTF_Font* reference = TTF_OpenFont(font.c_str(), size);
        ASSERT_NE(reference, nullptr);
        TTF_SetFontHinting(reference, TTF_HINTING_LIGHT);
        for (const GlyphQuad& g : layout.glyphs) {
            SCOPED_TRACE(g.characterIndex);
            ASSERT_EQ(g.page, page);
            SDL_Surface* rendered = TTF_RenderGlyph32_Blended(
                reference, characters[static_cast<std::size_t>(g.characterIndex)],
                {255, 255, 255, 255});
            ASSERT_NE(rendered, nullptr);
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(rendered);
            ASSERT_EQ(rgba->w, static_cast<int>(g.uvPixels.width));
            ASSERT_EQ(rgba->h, static_cast<int>(g.uvPixels.height));
            int differing = 0;
            for (int y = 0; y < rgba->h; ++y) {
                for (int x = 0; x < rgba->w; ++x) {
                    const int px = static_cast<int>(g.uvPixels.x) + x;
                    const int py = static_cast<int>(g.uvPixels.y) + y;
                    const auto* want =
                        static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
                    const auto got = pageAt(px, py);
                    differing += !std::equal(got.begin(), got.end(), want);
                    covered[static_cast<std::size_t>(py * 540 + px)] = true;
                }
            }
            SDL_FreeSurface(rgba);
            EXPECT_EQ(differing, 0);
        }
        TTF_CloseFont(reference);
    }
    int stray = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (!covered[static_cast<std::size_t>(y * 540 + x)] &&
                pageAt(x, y) != std::array<std::uint8_t, 4>{})
                ++stray;
    EXPECT_EQ(stray, 0) << "pixels of the page outside every glyph";
}

// The font looked for on a thread while the game starts: the texts are the same as with
// a font given at once, and a search that finds nothing usable is reported, not drawn.
TEST_F(DrawingTest, AFontLookedForOnAThreadLaysOutTheSameAndAFailedSearchIsReported) {
    std::string error;
    const std::string font = FontLocator::FindJapaneseFont(&error);
    ASSERT_FALSE(font.empty()) << error;
    const std::string notAFont = ::testing::TempDir() + "/not-a-font.ttf";
    {
        FILE* f = std::fopen(notAFont.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("plain words, no outlines", f);
        std::fclose(f);
    }
    TextStyle style;
    style.align = TextAlign::UpperLeft;
    style.fontSize = 26;
    const char* sample = "\u3042\u308a\u307e\u3059 and words that wrap in the box";
    auto given = SdlTextEngine::Create(renderer, font, &error);
    ASSERT_NE(given, nullptr) << error;
    const TextLayout expected = given->Layout(sample, style, {200, 300});
    ASSERT_FALSE(expected.glyphs.empty());
    struct Case {
        const char* name;
        std::string path;
        std::string reason;         // the search's own reason for finding nothing
        const char* expectedError;  // empty: the font serves
    };
    const Case cases[] = {
        {"found", font, "", ""},
        {"nothing found", "", "no font here", "no font here"},
        {"not a font", notAFont, "", "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto searching = SdlTextEngine::CreateSearching(renderer, [c](std::string* why) {
            SDL_Delay(20);  // the layout below comes first and waits
            if (c.path.empty() && why)
                *why = c.reason;
            return c.path;
        });
        ASSERT_NE(searching, nullptr);
        const TextLayout laidOut = searching->Layout(sample, style, {200, 300});
        std::string why;
        const bool usable = searching->WaitForFont(&why);
        EXPECT_EQ(usable, std::string(c.expectedError).empty());
        EXPECT_NE(why.find(c.expectedError), std::string::npos) << why;
        if (!usable) {
            EXPECT_TRUE(laidOut.glyphs.empty());
            continue;
        }
        ASSERT_EQ(laidOut.glyphs.size(), expected.glyphs.size());
        for (std::size_t i = 0; i < expected.glyphs.size(); ++i) {
            EXPECT_EQ(laidOut.glyphs[i].corners, expected.glyphs[i].corners) << "glyph " << i;
            EXPECT_EQ(laidOut.glyphs[i].uvPixels.width, expected.glyphs[i].uvPixels.width);
            EXPECT_EQ(laidOut.glyphs[i].uvPixels.height, expected.glyphs[i].uvPixels.height);
        }
        EXPECT_EQ(laidOut.preferredSize, expected.preferredSize);
    }
    std::remove(notAFont.c_str());
}

TEST_F(DrawingTest, AnOpaquePictureDrawsTheSamePixelsAsWhenItIsBlended) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint8_t*>(picture->pixels);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = px + y * picture->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = static_cast<std::uint8_t>((x * y) & 255);
            p[3] = 255;
        }
    auto opaque = SdlTexture::FromSurface(renderer, picture);
    auto blended = SdlTexture::FromSurface(renderer, picture);
    ASSERT_TRUE(opaque && blended);
    EXPECT_TRUE(opaque->IsOpaque());
    blended->SetOpaque(false);
    px[5 * picture->pitch + 7 * 4 + 3] = 254;
    EXPECT_FALSE(SdlTexture::FromSurface(renderer, picture)->IsOpaque()) << "one pixel less";
    std::vector<std::uint32_t> pixels(64 * 32, 0xFF102030u);
    EXPECT_TRUE(SdlTexture::FromPixels(renderer, pixels.data(), 64, 32,
                                       SDL_PIXELFORMAT_ARGB8888, 24)
                    ->IsOpaque());
    pixels[100] = 0x80102030u;
    EXPECT_FALSE(SdlTexture::FromPixels(renderer, pixels.data(), 64, 32,
                                        SDL_PIXELFORMAT_ARGB8888, 24)
                     ->IsOpaque());
    SDL_FreeSurface(picture);

    const auto drawWith = [&](const SdlTexture* texture, int way) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 90, 40, 200, 255);
        SDL_RenderClear(renderer);
        const engine::Rect uv{0, 0, 64, 32};
        const std::array<Vec2, 4> quad{Vec2{10, 10}, Vec2{10, 74}, Vec2{138, 74}, Vec2{138, 10}};
        switch (way) {
            case 0:  // as it is
                context->DrawQuad(texture, uv, quad, Color(1, 1, 1, 1));
                break;
            case 1:  // tinted and scaled
                context->DrawQuad(texture, uv, quad, Color(0.8f, 0.5f, 1, 1));
                break;
            case 2:  // faded after a full-opacity draw
                context->DrawQuad(texture, uv, quad, Color(1, 1, 1, 1));
                context->DrawQuad(texture, uv, quad, Color(1, 0.7f, 0.2f, 0.4f));
                break;
            case 3: {  // triangles with translucent corners after a full-opacity draw
                context->DrawQuad(texture, uv, quad, Color(1, 1, 1, 1));
                const Color c(1, 1, 1, 0.5f);
                const Vertex v[4] = {{{20, 20}, c, {0, 1}},
                                     {{20, 60}, c, {0, 0}},
                                     {{100, 70}, c, {1, 0}},
                                     {{110, 20}, c, {1, 1}}};
                const int idx[6] = {0, 1, 2, 0, 2, 3};
                context->DrawGeometry(texture, v, idx);
                break;
            }
        }
        SDL_RenderFlush(renderer);
        const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
        return std::vector<std::uint8_t>(bytes, bytes + surface->pitch * surface->h);
    };
    // The second tinted draw is made from the tinted copy.
    context->SetTintedCopies(true);
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        const std::vector<std::uint8_t> expected = drawWith(blended.get(), way);
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(drawWith(opaque.get(), way) == expected) << "frame " << frame;
    }
}

}  // namespace
}  // namespace engine

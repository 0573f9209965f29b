/*
 * Checks how marked-up text turns into a list of visible characters, each with its own colour,
 * size scale, link index and space before it. The tests also pin down what is not markup: unknown
 * or malformed tags stay readable, escaped values come out as written, and bad UTF-8 bytes turn
 * into replacement characters.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Keeps just the code points, so a tag that wrongly stayed in the text shows up in a plain string
// comparison.
std::u32string Visible(const RichTextResult& r) {
    std::u32string s;
    for (const auto& c : r.characters) s.push_back(c.codepoint);
    return s;
}

TEST(RichTextTest, TagsSetColourSizeAndLinkAndAreHidden) {
    const auto r = RichText::Parse("a<color=#FF0000>b<size=75%>c</size></color><link=x>d</link>");
    EXPECT_EQ(Visible(r), U"abcd");
    EXPECT_EQ(r.characters[0].color, Color::White());
    EXPECT_EQ(r.characters[1].color, Color(1, 0, 0));
    EXPECT_FLOAT_EQ(r.characters[2].sizeScale, 0.75f);
    // The size tag is nested in the colour tag, so c must keep the outer red along with its own
    // scale.
    EXPECT_EQ(r.characters[2].color, Color(1, 0, 0));
    EXPECT_EQ(r.characters[3].linkIndex, 0);
    ASSERT_EQ(r.links.size(), 1u);
    EXPECT_EQ(r.links[0], "x");
}

TEST(RichTextTest, ASpaceTagIsAnAdvanceBeforeTheNextCharacter) {
    struct Case {
        const char* markup;
        const char32_t* visible;
        float em, units;  // before the last character
    };
    // Em and plain units are kept apart, and neighbouring tags add up: 1 + 0.5 gives 1.5 em. A
    // missing or unreadable value leaves the whole tag visible and adds no space.
    const Case cases[] = {
        {"24<space=0.2em>!", U"24!", 0.2f, 0},
        {"24<space=3>!", U"24!", 0, 3},
        {"24<space=3px>!", U"24!", 0, 3},
        {"2<space=1em><space=0.5em>!", U"2!", 1.5f, 0},
        {"24<space=wide>!", U"24<space=wide>!", 0, 0},
        {"24<space=>!", U"24<space=>!", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto r = RichText::Parse(c.markup);
        EXPECT_EQ(Visible(r), c.visible);
        EXPECT_FLOAT_EQ(r.characters.back().spaceBeforeEm, c.em);
        EXPECT_FLOAT_EQ(r.characters.back().spaceBeforeUnits, c.units);
        EXPECT_FLOAT_EQ(r.characters.front().spaceBeforeEm, 0);
    }
    // With false as the second argument, even a valid tag stays as text.
    EXPECT_EQ(Visible(RichText::Parse("<space=1em>", false)), U"<space=1em>");
}

TEST(RichTextTest, ShortColourFormAndAlphaAreAccepted) {
    const auto r = RichText::Parse("<#5BCB3D>5</color><color=#00FF0080>g</color>");
    EXPECT_EQ(Visible(r), U"5g");
    EXPECT_EQ(r.characters[0].color, Color::FromBytes(0x5B, 0xCB, 0x3D));
    // The last two digits are alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(r.characters[1].color.a, 128 / 255.0f, 1e-6);
}

TEST(RichTextTest, UnknownTagsAndBrokenMarkupStayVisible) {
    EXPECT_EQ(Visible(RichText::Parse("<unknown>x")), U"<unknown>x");
    EXPECT_EQ(Visible(RichText::Parse("a < b > c")), U"a < b > c");
    // G is not a hex digit, so the tag isn't taken as a colour and stays in the text.
    EXPECT_EQ(Visible(RichText::Parse("<color=#GG0000>x")), U"<color=#GG0000>x");
    EXPECT_EQ(Visible(RichText::Parse("1 <2")), U"1 <2");
}

TEST(RichTextTest, EscapedValuesShowExactlyAsWritten) {
    for (const char* value : {"<color=red>pet</color>", "</noparse><b>", "${message}", "plain"}) {
        // The brackets sit outside the escaped part, so text lost or left over at either edge
        // breaks the comparison.
        const std::string markup = "[" + RichText::Escape(value) + "]";
        const auto r = RichText::Parse(markup);
        EXPECT_EQ(Visible(r), U"[" + RichText::DecodeUtf8(value) + U"]") << value;
        // Matching text is not enough: the colour must not have changed either.
        for (const auto& c : r.characters) EXPECT_EQ(c.color, Color::White());
    }
}

TEST(RichTextTest, InvalidUtf8BecomesReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(RichText::DecodeUtf8("a\xff" "b"), U"a\uFFFDb");
    // Two bytes of an unfinished three-byte sequence give one replacement each; the next line adds
    // the third byte and gets a single character.
    EXPECT_EQ(RichText::DecodeUtf8("\xe3\x81"), U"\uFFFD\uFFFD");
    EXPECT_EQ(RichText::DecodeUtf8("\xe3\x81\x82"), U"\u3042");
}

}  // namespace
}  // namespace engine

// Parses the rich-text markup of labels into characters with their colour, size and
// link. Known tags: <color=#RRGGBB[AA]>, <color=name>, the short form <#RRGGBB[AA]>,
// </color>, <size=75%>, <size=N>, </size>, <link=id>, </link>, <noparse>...</noparse>,
// <space=Nem> and <space=N> (an advance of N times the font size or N units before the
// next character; no character of its own).
// Anything else that looks like a tag is shown as it is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct RichCharacter {
    char32_t codepoint;
    Color color;       // multiplied with the label colour
    float sizeScale;   // relative size (1 = the label's size)
    float absoluteSize;  // > 0 when a <size=N> tag fixed the size
    int linkIndex;     // index into links, -1 outside a link
    float spaceBeforeEm = 0;     // extra advance before the character, in font sizes
    float spaceBeforeUnits = 0;  // and in layout units
};

struct RichTextResult {
    std::vector<RichCharacter> characters;
    std::vector<std::string> links;
};

class RichText {
public:
    // Parses markup; with richText false every character is literal.
    static RichTextResult Parse(std::string_view text, bool richText = true);
    // The same into a result whose lists keep their room (a label laid out again).
    static void ParseInto(std::string_view text, bool richText, RichTextResult& result);
    // Makes a value safe to insert into markup: it will be shown exactly as written.
    static std::string Escape(std::string_view value);
    // Parses "#RRGGBB", "#RRGGBBAA", "#RGB" or a colour name (red, green, blue, white,
    // black, yellow, cyan, magenta, grey/gray, clear, orange, purple).
    static std::optional<Color> ParseColor(std::string_view text);
    // Decodes UTF-8; invalid bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
    static void DecodeUtf8Into(std::string_view text, std::u32string& out);
};

}  // namespace engine

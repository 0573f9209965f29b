// Lays out text into glyph quads. The SDL layer installs the real engine (SDL2_ttf with
// a glyph atlas); without one, text lays out to nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Draw.h"

namespace engine {

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
    float fontSize = 28;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    // Shrinks the font (down to minFontSize) until the text fits the box.
    bool autoSize = false;
    float minFontSize = 12;

    bool operator==(const TextStyle&) const = default;
};

struct GlyphQuad {
    const Texture* page = nullptr;
    Rect uvPixels;
    // Corners relative to the text box's bottom-left: bottom-left, top-left, top-right,
    // bottom-right.
    std::array<Vec2, 4> corners;
    Color color = Color::White();
    int characterIndex = 0;  // index of the visible character (tags not counted)
};

struct TextLink {
    std::string id;
    int firstCharacter = 0;
    int lastCharacter = 0;  // inclusive
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<TextLink> links;
    Vec2 preferredSize;
    int characterCount = 0;
    float fontSize = 0;  // the size used (after auto-size)
};

class TextEngine {
public:
    virtual ~TextEngine() = default;
    virtual TextLayout Layout(std::string_view text, const TextStyle& style, Vec2 boxSize) = 0;
    // The same into a layout whose lists keep their room: a label laid out again on each
    // change (a counting header) reuses them.
    virtual void LayoutInto(std::string_view text, const TextStyle& style, Vec2 boxSize,
                            TextLayout& out) {
        out = Layout(text, style, boxSize);
    }

    // Makes the glyphs of `characters` (UTF-8) at a font size before a text first shows
    // them: a count that runs then makes no glyph, and allocates nothing, frame by frame.
    virtual void LayInGlyphs(std::string_view characters, float fontSize) {
        (void)characters;
        (void)fontSize;
    }

    static TextEngine* Current() { return _current; }
    static void Install(TextEngine* engine) { _current = engine; }

private:
    static inline TextEngine* _current = nullptr;
};

}  // namespace engine

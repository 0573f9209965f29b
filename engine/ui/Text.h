// A text label. Layout is cached and redone only when the text, the style or the box
// size changes. Per-character offsets and a visible-character limit let widgets make
// characters hop or type out one by one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextEngine.h"

namespace engine {

class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    // Setting the text a label already shows changes (and allocates) nothing.
    void SetText(std::string_view text);
    void SetText(const char* text) { SetText(std::string_view(text)); }
    void SetText(const std::string& text) { SetText(std::string_view(text)); }
    void SetText(std::string&& text);

    const TextStyle& Style() const { return _style; }
    void SetStyle(const TextStyle& style);
    void SetFontSize(float size);
    void SetAlign(TextAlign align);

    // Characters beyond this count are not drawn (-1 draws all).
    void SetMaxVisibleCharacters(int count) { _maxVisible = count; }
    int MaxVisibleCharacters() const { return _maxVisible; }
    // Offset added to one visible character (by character index).
    void SetCharacterOffset(int characterIndex, Vec2 offset);
    void ClearCharacterOffsets() { _offsets.clear(); }
    Vec2 CharacterOffset(int characterIndex) const {
        return characterIndex >= 0 && static_cast<std::size_t>(characterIndex) < _offsets.size()
                   ? _offsets[static_cast<std::size_t>(characterIndex)]
                   : Vec2{0, 0};
    }

    // Makes the glyphs of `characters` at the size this text is laid out in (an auto-sized
    // one: at each size down to the one it fits in now), before it shows them: a label that
    // counts lays in its digits.
    void LayInGlyphs(std::string_view characters);
    // Keeps room for a text of up to `characters` glyphs, so that showing one allocates
    // nothing.
    void KeepRoomFor(std::size_t characters);

    const TextLayout& Layout();
    // The id of the link whose characters lie under a world point; empty when none.
    std::string FindLinkAt(Vec2 worldPoint);
    Vec2 PreferredSize() { return Layout().preferredSize; }
    int CharacterCount() { return Layout().characterCount; }

    void Draw(DrawContext& context, float groupAlpha) override;

    std::string TypeName() const override { return "engine::Text"; }

private:
    std::string _text;
    TextStyle _style;
    TextLayout _layout;
    bool _dirty = true;
    Vec2 _layoutBox{-1, -1};
    int _maxVisible = -1;
    std::vector<Vec2> _offsets;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace engine

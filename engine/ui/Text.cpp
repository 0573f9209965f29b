/*
 * Keeps a label's text and style, lays them out when needed and draws the resulting glyphs. The
 * setters only mark the layout as stale, and Layout rebuilds it on the next request. Drawing, link
 * lookup and glyph preparation all go through Layout, so several changes in a row cost one layout.
 * Character offsets and the visible-character limit are applied while drawing and leave the layout
 * untouched.
 */
#include "engine/ui/Text.h"

#include "engine/core/Object.h"

namespace engine {

void Text::SetText(std::string_view text) {
    // Setting the same text again, as a caller may do every frame, keeps the finished layout.
    if (text == _text)
        return;
    _text.assign(text);
    _dirty = true;
}

void Text::SetText(std::string&& text) {
    if (text == _text)
        return;
    _text = std::move(text);
    _dirty = true;
}

void Text::SetStyle(const TextStyle& style) {
    if (style == _style) return;
    _style = style;
    _dirty = true;
}

// Goes through SetStyle, so an unchanged size does not trigger a new layout.
void Text::SetFontSize(float size) {
    TextStyle s = _style;
    s.fontSize = size;
    SetStyle(s);
}

void Text::SetAlign(TextAlign align) {
    TextStyle s = _style;
    s.align = align;
    SetStyle(s);
}

// Grows the list up to the given index and ignores negative ones. The layout is not marked stale,
// because Draw adds the offset to the glyph's corners in local space, before the world transform.
void Text::SetCharacterOffset(int characterIndex, Vec2 offset) {
    if (characterIndex < 0) return;
    if (static_cast<std::size_t>(characterIndex) >= _offsets.size()) {
        _offsets.resize(static_cast<std::size_t>(characterIndex) + 1);
    }
    _offsets[static_cast<std::size_t>(characterIndex)] = offset;
}

// The returned reference is to a member that a later call may refill. Only the size of the box is
// compared, so moving the label keeps its layout.
const TextLayout& Text::Layout() {
    const Rect r = Transform().GetRect();
    const Vec2 box{r.width, r.height};
    if (_dirty || box != _layoutBox) {
        _layoutBox = box;
        _dirty = false;
        if (TextEngine* engine = TextEngine::Current()) {
            engine->LayoutInto(_text, _style, box, _layout);
        } else {
            // The lists are emptied in place rather than replaced, and the zero font size tells
            // LayInGlyphs that there is no fitted size.
            _layout.glyphs.clear();
            _layout.links.clear();
            _layout.preferredSize = {};
            _layout.characterCount = 0;
            _layout.fontSize = 0;
        }
    }
    return _layout;
}

void Text::LayInGlyphs(std::string_view characters) {
    TextEngine* engine = TextEngine::Current();
    if (!engine)
        return;
    if (!_style.autoSize || Layout().fontSize <= 0)
        return engine->LayInGlyphs(characters, _style.fontSize);
    // An auto-sized text is laid out at each size from its own down to one that fits: the
    // glyphs of every size tried are made.
    for (float size = _style.fontSize; size >= Layout().fontSize; size -= 1)
        engine->LayInGlyphs(characters, size);
}

// Draw uses four vertices and six indices per glyph, so room for 100 characters means 400 and 600.
void Text::KeepRoomFor(std::size_t characters) {
    _layout.glyphs.reserve(characters);
    _vertices.reserve(characters * 4);
    _indices.reserve(characters * 6);
}

std::string Text::FindLinkAt(Vec2 worldPoint) {
    const TextLayout& layout = Layout();
    if (layout.links.empty()) return {};
    const Rect r = Transform().GetRect();
    // Glyph corners are measured from the rectangle's own corner, so its position is subtracted
    // here, just as Draw adds it.
    const Vec2 p = Transform().WorldToLocal(worldPoint) - Vec2{r.x, r.y};
    for (const TextLink& link : layout.links) {
        for (const GlyphQuad& g : layout.glyphs) {
            // Both ends of a link's range are inclusive. Only glyph boxes are tested, so a point
            // between two glyphs finds no link.
            if (g.characterIndex < link.firstCharacter || g.characterIndex > link.lastCharacter) {
                continue;
            }
            const Vec2 lo = g.corners[0], hi = g.corners[2];
            if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return link.id;
        }
    }
    return {};
}

void Text::Draw(DrawContext& context, float groupAlpha) {
    const TextLayout& layout = Layout();
    if (layout.glyphs.empty()) return;
    Color base = DrawColor();
    base.a *= groupAlpha;
    if (base.a <= 0) return;
    const Affine2 m = Transform().WorldMatrix();
    const Rect r = Transform().GetRect();
    const Vec2 origin{r.x, r.y};

    // One geometry call per glyph page, in glyph order within each page.
    std::size_t start = 0;
    // Each round handles one run of neighbouring glyphs on the same page. The glyph at `start`
    // matches its own page, so the run is never empty and the loop moves on.
    while (start < layout.glyphs.size()) {
        const Texture* page = layout.glyphs[start].page;
        _vertices.clear();
        _indices.clear();
        std::size_t i = start;
        for (; i < layout.glyphs.size() && layout.glyphs[i].page == page; ++i) {
            const GlyphQuad& g = layout.glyphs[i];
            // A negative limit shows everything. The limit counts characters of the full layout,
            // so text revealed step by step does not shift as it grows.
            if (_maxVisible >= 0 && g.characterIndex >= _maxVisible) continue;
            Vec2 offset{0, 0};
            // A negative index turns into a huge number in the cast and so gets no offset.
            if (static_cast<std::size_t>(g.characterIndex) < _offsets.size()) {
                offset = _offsets[static_cast<std::size_t>(g.characterIndex)];
            }
            const Color c = base * g.color;
            const float tw = page ? static_cast<float>(page->Width()) : 1;
            const float th = page ? static_cast<float>(page->Height()) : 1;
            const float u0 = g.uvPixels.x / tw, u1 = g.uvPixels.XMax() / tw;
            const float v0 = g.uvPixels.y / th, v1 = g.uvPixels.YMax() / th;
            const int base_index = static_cast<int>(_vertices.size());
            const Vec2 uvs[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
            for (int k = 0; k < 4; ++k) {
                _vertices.push_back({m.Apply(origin + g.corners[static_cast<std::size_t>(k)] + offset),
                                     c, uvs[k]});
            }
            for (int idx : {0, 1, 2, 0, 2, 3}) _indices.push_back(base_index + idx);
        }
        // A run hidden entirely by the visible limit makes no draw call.
        if (!_vertices.empty()) context.DrawGeometry(page, _vertices, _indices);
        start = i;
    }
}

}  // namespace engine

#include "engine/sdl/SdlTextEngine.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/ui/RichText.h"

namespace engine {
namespace {

constexpr int kPageSize = 1024;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters between which a line may break without a space.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// Closing punctuation never starts a line.
bool NoBreakBefore(char32_t c) {
    static const char32_t kList[] = {U'、', U'。', U'，', U'．', U'」', U'』', U'）', U')', U'！',
                                     U'？', U'!',  U'?',  U',',  U'.',  U'ー', U'ぁ', U'ぃ', U'ぅ',
                                     U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ァ', U'ィ', U'ゥ',
                                     U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'…', U'〜', U'・'};
    return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

}  // namespace

std::unique_ptr<SdlTextEngine> SdlTextEngine::Create(SDL_Renderer* renderer,
                                                     const std::string& fontPath,
                                                     std::string* error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (error) *error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlTextEngine> engine(new SdlTextEngine(renderer, fontPath));
    if (!engine->OpenFirstFont(error))
        return nullptr;
    return engine;
}

std::unique_ptr<SdlTextEngine> SdlTextEngine::CreateSearching(SDL_Renderer* renderer,
                                                              FontSearch search) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        const std::string why = std::string("SDL_ttf could not start: ") + TTF_GetError();
        search = [why](std::string* error) {
            if (error)
                *error = why;
            return std::string();
        };
    }
    std::unique_ptr<SdlTextEngine> engine(new SdlTextEngine(renderer, std::string()));
    engine->_searching = true;
    SdlTextEngine* raw = engine.get();
    // The thread also opens the font and loads its first glyphs (OpenFont), so that the
    // auto-hinter's study of the font is off the main thread too.
    engine->_search = std::thread([raw, search = std::move(search)] {
        raw->_path = search(&raw->_fontError);
        if (!raw->_path.empty())
            raw->OpenFont();
        // SDL keeps an error text per thread; a thread SDL did not start frees it here.
        SDL_TLSCleanup();
    });
    return engine;
}

SdlTextEngine::SdlTextEngine(SDL_Renderer* renderer, std::string path)
    : _renderer(renderer), _path(std::move(path)) {
    SDL_RendererInfo info{};
    _texturesStartClear =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool SdlTextEngine::OpenFont() {
    _font = TTF_OpenFont(_path.c_str(), kFirstSize);
    if (!_font) {
        _fontError = "font " + _path + " cannot be opened: " + TTF_GetError();
        return false;
    }
    TTF_SetFontHinting(_font, TTF_HINTING_LIGHT);
    _fontSize = kFirstSize;
    // FreeType's auto-hinter studies the font once per script, on the script's first glyph:
    // a Japanese and a Latin one (about 0.6 ms) are loaded here, so that the first texts'
    // glyphs do not pay for it.
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(_font, U'\u3042', &minx, &maxx, &miny, &maxy, &advance);
    TTF_GlyphMetrics32(_font, U'a', &minx, &maxx, &miny, &maxy, &advance);
    return true;
}

bool SdlTextEngine::OpenFirstFont(std::string* error) {
    const bool ok = !_path.empty() && OpenFont();
    if (!ok && error)
        *error = _fontError;
    return ok;
}

bool SdlTextEngine::WaitForFont(std::string* error) {
    if (_searching) {
        _search.join();
        _searching = false;
        _fontUsable = _font != nullptr;
    }
    if (!_fontUsable && error)
        *error = _fontError;
    return _fontUsable;
}

SdlTextEngine::~SdlTextEngine() {
    if (_search.joinable())
        _search.join();
    if (_font)
        TTF_CloseFont(_font);
}

TTF_Font* SdlTextEngine::FontAt(int pixels) {
    // The first text laid out while the font is still looked for waits for it.
    if (_searching && !WaitForFont(nullptr))
        return nullptr;
    if (!_font)
        return nullptr;
    pixels = std::clamp(pixels, 4, 256);
    // One face serves every size (its glyphs are the same as a face opened at that size's):
    // a face of its own per size cost its opening and the auto-hinter's study again.
    if (pixels != _fontSize) {
        if (TTF_SetFontSize(_font, pixels) != 0)
            return nullptr;
        _fontSize = pixels;
    }
    return _font;
}

SdlTextEngine::Metrics SdlTextEngine::MetricsAt(int pixels) {
    TTF_Font* font = FontAt(pixels);
    if (!font) return {static_cast<float>(pixels), static_cast<float>(pixels)};
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(TTF_FontLineSkip(font))};
}

const SdlTextEngine::Glyph& SdlTextEngine::GlyphFor(char32_t cp, int pixels) {
    const std::uint64_t key = (static_cast<std::uint64_t>(pixels) << 32) | cp;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    Glyph glyph;
    TTF_Font* font = FontAt(pixels);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (font && TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        glyph.advance = static_cast<float>(advance);
    }
    const bool visible = font && !IsSpace(cp) && cp != U'\n' && maxx > minx;
    if (visible) {
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
        if (rendered) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(rendered);
            if (rgba) {
                const int w = rgba->w, h = rgba->h;
                if (_pages.empty() || _pages.back().x + w + 1 > kPageSize) {
                    if (!_pages.empty()) {
                        Page& p = _pages.back();
                        p.x = 0;
                        p.y += p.rowHeight + 1;
                        p.rowHeight = 0;
                    }
                }
                if (_pages.empty() || _pages.back().y + h + 1 > kPageSize) {
                    Page page;
                    SDL_Texture* tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                                         SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
                    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                    // A software renderer's texture starts transparent (SDL clears the
                    // surface it makes); a GPU texture starts undefined and is cleared here.
                    if (!_texturesStartClear) {
                        const std::vector<std::uint32_t> clear(
                            static_cast<std::size_t>(kPageSize) * kPageSize, 0u);
                        SDL_UpdateTexture(tex, nullptr, clear.data(), kPageSize * 4);
                    }
                    page.texture = std::make_shared<SdlTexture>(tex, kPageSize, kPageSize);
                    // The software renderer's draw context blends texts from the page's
                    // pixels in memory, kept as the page grows.
                    if (_texturesStartClear)
                        page.texture->MirrorPixels(std::vector<std::uint32_t>(
                            static_cast<std::size_t>(kPageSize) * kPageSize, 0u));
                    if (!_texturesStartClear) {
                        // On a GPU the page keeps a white block in its corner, whose middle
                        // texel the draw context tints to draw fills, so that the fills
                        // between texts join the texts' draws. (The software renderer draws
                        // fills apart anyway: its pages stay as they were.)
                        const std::vector<std::uint32_t> white(9, 0xFFFFFFFFu);
                        const SDL_Rect corner{0, 0, 3, 3};
                        SDL_UpdateTexture(tex, &corner, white.data(), 3 * 4);
                        page.texture->SetWhiteTexel(1, 1);
                        page.x = 4;
                        page.rowHeight = 3;
                    }
                    _pages.push_back(std::move(page));
                }
                Page& page = _pages.back();
                // The glyph goes straight from its own picture into its place on the page.
                const SDL_Rect dst{page.x, page.y, w, h};
                page.texture->UpdatePixels(dst, rgba->pixels, rgba->pitch);
                SDL_FreeSurface(rgba);
                // Only the glyph's place changed: texts drawn from the page's other glyphs
                // are not drawn again for it.
                page.texture->NoteContentChangedWithin(
                    {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(w),
                     static_cast<float>(h)});
                glyph.page = static_cast<int>(_pages.size()) - 1;
                glyph.uv = {static_cast<float>(dst.x), static_cast<float>(dst.y),
                            static_cast<float>(w), static_cast<float>(h)};
                glyph.width = static_cast<float>(w);
                glyph.height = static_cast<float>(h);
                page.x += w + 1;
                page.rowHeight = std::max(page.rowHeight, h);
            }
        }
    }
    return _glyphs.emplace(key, glyph).first->second;
}

void SdlTextEngine::LayInGlyphs(std::string_view characters, float fontSize) {
    RichText::DecodeUtf8Into(characters, _layIn);
    // Sized as LayoutAt sizes a text's characters.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize)));
    for (const char32_t cp : _layIn)
        GlyphFor(cp, pixels);
}

TextLayout SdlTextEngine::Layout(std::string_view text, const TextStyle& style, Vec2 box) {
    TextLayout layout;
    LayoutInto(text, style, box, layout);
    return layout;
}

void SdlTextEngine::LayoutInto(std::string_view text, const TextStyle& style, Vec2 box,
                               TextLayout& layout) {
    if (!style.autoSize)
        return LayoutAt(text, style, box, style.fontSize, layout);
    for (float size = style.fontSize; size >= style.minFontSize; size -= 1) {
        LayoutAt(text, style, box, size, layout);
        const bool fitsHeight = layout.preferredSize.y <= box.y + 0.5f;
        const bool fitsWidth = style.wrap || layout.preferredSize.x <= box.x + 0.5f;
        if (fitsHeight && fitsWidth)
            return;
    }
    if (style.minFontSize > style.fontSize) {
        layout.glyphs.clear();
        layout.links.clear();
        layout.preferredSize = {};
        layout.characterCount = 0;
        layout.fontSize = 0;
    }
}

SdlTextEngine::LineInfo& SdlTextEngine::NewLine() {
    if (_lineCount == _lines.size())
        _lines.emplace_back();
    LineInfo& line = _lines[_lineCount++];
    line.chars.clear();
    line.width = line.ascent = line.lineSkip = 0;
    return line;
}

void SdlTextEngine::LayoutAt(std::string_view text, const TextStyle& style, Vec2 box,
                             float fontSize, TextLayout& layout) {
    layout.glyphs.clear();
    layout.links.clear();
    layout.fontSize = fontSize;
    RichText::ParseInto(text, style.richText, _rich);
    const RichTextResult& rich = _rich;
    layout.characterCount = static_cast<int>(rich.characters.size());
    for (std::size_t i = 0; i < rich.links.size(); ++i) {
        TextLink link{rich.links[i], -1, -1};
        for (std::size_t k = 0; k < rich.characters.size(); ++k) {
            if (rich.characters[k].linkIndex != static_cast<int>(i)) continue;
            if (link.firstCharacter < 0) link.firstCharacter = static_cast<int>(k);
            link.lastCharacter = static_cast<int>(k);
        }
        layout.links.push_back(std::move(link));
    }

    _lineCount = 0;
    NewLine();
    int lastBreak = -1;  // index in the current line after which it may break
    const float maxWidth = style.wrap ? box.x : 1e9f;

    auto finishMetrics = [&](LineInfo& line) {
        line.width = 0;
        line.ascent = 0;
        line.lineSkip = 0;
        for (const auto& c : line.chars) {
            line.width += c.advance;
            const Metrics m = MetricsAt(c.pixels);
            line.ascent = std::max(line.ascent, m.ascent);
            line.lineSkip = std::max(line.lineSkip, m.lineSkip);
        }
        if (line.chars.empty()) {
            const Metrics m = MetricsAt(static_cast<int>(std::lround(fontSize)));
            line.ascent = m.ascent;
            line.lineSkip = m.lineSkip;
        }
        // Trailing spaces do not count towards alignment.
        for (auto it = line.chars.rbegin(); it != line.chars.rend() && IsSpace(it->cp); ++it) {
            line.width -= it->advance;
        }
    };

    float width = 0;
    for (std::size_t i = 0; i < rich.characters.size(); ++i) {
        const RichCharacter& rc = rich.characters[i];
        if (rc.codepoint == U'\n') {
            NewLine();
            width = 0;
            lastBreak = -1;
            continue;
        }
        const float size = rc.absoluteSize > 0 ? rc.absoluteSize : fontSize * rc.sizeScale;
        const int pixels = std::max(1, static_cast<int>(std::lround(size)));
        const Glyph& g = GlyphFor(rc.codepoint, pixels);
        LineInfo* line = &_lines[_lineCount - 1];
        // A break opportunity before this character.
        if (!line->chars.empty() && !NoBreakBefore(rc.codepoint)) {
            const char32_t prev = line->chars.back().cp;
            if (IsSpace(prev) || IsCjk(rc.codepoint) || IsCjk(prev)) {
                lastBreak = static_cast<int>(line->chars.size());
            }
        }
        if (!IsSpace(rc.codepoint) && width + g.advance > maxWidth && !line->chars.empty()) {
            const std::size_t current = _lineCount - 1;
            LineInfo& next = NewLine();  // may move the lines: the current one is found again
            std::vector<PlacedChar>& chars = _lines[current].chars;
            if (lastBreak > 0) {
                next.chars.assign(chars.begin() + lastBreak, chars.end());
                chars.erase(chars.begin() + lastBreak, chars.end());
            }
            // Leading spaces of a wrapped line are dropped.
            const auto kept = std::find_if(next.chars.begin(), next.chars.end(),
                                           [](const PlacedChar& c) { return !IsSpace(c.cp); });
            next.chars.erase(next.chars.begin(), kept);
            line = &next;
            width = 0;
            for (const auto& c : line->chars) width += c.advance;
            lastBreak = -1;
        }
        const float lead = rc.spaceBeforeEm * size + rc.spaceBeforeUnits;
        line->chars.push_back(
            {rc.codepoint, pixels, rc.color, static_cast<int>(i), g.advance + lead, lead});
        width += g.advance + lead;
    }

    float totalHeight = 0;
    float maxLineWidth = 0;
    const auto lines = std::span<LineInfo>(_lines.data(), _lineCount);
    for (auto& line : lines) {
        finishMetrics(line);
        totalHeight += line.lineSkip * style.lineSpacing;
        maxLineWidth = std::max(maxLineWidth, line.width);
    }
    layout.preferredSize = {maxLineWidth, totalHeight};

    const int column = static_cast<int>(style.align) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(style.align) / 3;     // 0 upper, 1 middle, 2 lower
    float top = box.y;
    if (row == 1) top = box.y - (box.y - totalHeight) * 0.5f;
    if (row == 2) top = totalHeight;
    top = std::round(top);

    for (const auto& line : lines) {
        float x = 0;
        if (column == 1) x = (box.x - line.width) * 0.5f;
        if (column == 2) x = box.x - line.width;
        x = std::round(x);
        const float baseline = top - line.ascent;
        for (const auto& c : line.chars) {
            const Glyph& g = GlyphFor(c.cp, c.pixels);
            x += c.lead;
            if (g.page >= 0) {
                const float glyphTop = baseline + MetricsAt(c.pixels).ascent;
                GlyphQuad q;
                q.page = _pages[static_cast<std::size_t>(g.page)].texture.get();
                q.uvPixels = g.uv;
                q.corners = {Vec2{x, glyphTop - g.height}, Vec2{x, glyphTop},
                             Vec2{x + g.width, glyphTop}, Vec2{x + g.width, glyphTop - g.height}};
                q.color = c.color;
                q.characterIndex = c.index;
                layout.glyphs.push_back(q);
            }
            x += c.advance - c.lead;
        }
        top -= line.lineSkip * style.lineSpacing;
    }
    // Group glyphs by page so that a label draws with one call per page. Most labels sit
    // on one page, and the sort's buffer is then not needed.
    const auto byPage = [](const GlyphQuad& a, const GlyphQuad& b) { return a.page < b.page; };
    if (!std::is_sorted(layout.glyphs.begin(), layout.glyphs.end(), byPage))
        std::stable_sort(layout.glyphs.begin(), layout.glyphs.end(), byPage);
}

}  // namespace engine

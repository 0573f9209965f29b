// Text layout and glyphs with SDL2_ttf. Glyphs are rendered once per pixel size into
// atlas pages; a label draws as one geometry call per page. Lines wrap at spaces and
// between Japanese characters, never before closing punctuation.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/sdl/SdlTexture.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextEngine.h"

namespace engine {

class SdlTextEngine final : public TextEngine {
public:
    // Opens the font; nullptr with a reason on failure.
    static std::unique_ptr<SdlTextEngine> Create(SDL_Renderer* renderer, const std::string& fontPath,
                                                 std::string* error);
    // Looks for the font on a thread of its own while the caller goes on starting (finding
    // a font reads the system's font configuration, which takes milliseconds); the first
    // text laid out, or WaitForFont, waits for the search. The search runs alone: nothing
    // else may use fontconfig meanwhile. It returns the font's path, or "" with a reason.
    using FontSearch = std::function<std::string(std::string* error)>;
    static std::unique_ptr<SdlTextEngine> CreateSearching(SDL_Renderer* renderer,
                                                          FontSearch search);
    ~SdlTextEngine() override;

    // Waits for the search (if one runs) and opens the font; false with the reason when
    // there is no font to draw with.
    bool WaitForFont(std::string* error);

    TextLayout Layout(std::string_view text, const TextStyle& style, Vec2 boxSize) override;
    void LayoutInto(std::string_view text, const TextStyle& style, Vec2 boxSize,
                    TextLayout& out) override;

    void LayInGlyphs(std::string_view characters, float fontSize) override;

    std::size_t GlyphCount() const { return _glyphs.size(); }
    std::size_t PageCount() const { return _pages.size(); }

private:
    struct Glyph {
        int page = -1;
        Rect uv;
        float width = 0;
        float height = 0;
        float advance = 0;
    };
    struct Page {
        std::shared_ptr<SdlTexture> texture;
        int x = 0, y = 0, rowHeight = 0;
    };
    struct Metrics {
        float ascent;
        float lineSkip;
    };
    struct PlacedChar {
        char32_t cp;
        int pixels;
        Color color;
        int index;
        float advance;   // the glyph's advance plus its lead
        float lead = 0;  // space before the glyph (a <space> tag)
    };
    struct LineInfo {
        std::vector<PlacedChar> chars;
        float width = 0;
        float ascent = 0;
        float lineSkip = 0;
    };

    static constexpr int kFirstSize = 28;

    SdlTextEngine(SDL_Renderer* renderer, std::string path);
    // Opens the font at the first size and readies its hinting; false with _fontError.
    bool OpenFont();
    bool OpenFirstFont(std::string* error);
    // The font at a pixel size (nullptr without one); valid until the next call.
    TTF_Font* FontAt(int pixels);
    Metrics MetricsAt(int pixels);
    const Glyph& GlyphFor(char32_t cp, int pixels);
    void LayoutAt(std::string_view text, const TextStyle& style, Vec2 box, float fontSize,
                  TextLayout& layout);
    // A new empty line at the end of _lines, reusing the room of an earlier layout's.
    LineInfo& NewLine();

    SDL_Renderer* _renderer;
    std::string _path;
    // The font's search, while it runs (it writes _path and _fontError).
    std::thread _search;
    bool _searching = false;
    bool _fontUsable = true;
    std::string _fontError;
    TTF_Font* _font = nullptr;
    int _fontSize = 0;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::vector<Page> _pages;
    // Whether a new texture of the renderer is transparent without an upload.
    bool _texturesStartClear = false;
    // Scratch of the layouts, kept between them so that laying out allocates nothing.
    RichTextResult _rich;
    std::u32string _layIn;
    std::vector<LineInfo> _lines;
    std::size_t _lineCount = 0;
};

}  // namespace engine

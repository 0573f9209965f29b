// One atlas of the art build: its sprites by name, with page textures loaded on first
// use, so that a family spread over many pages (monster parts, backgrounds) costs only
// the pages a screen shows. A name the atlas lacks can be drawn as a magenta
// placeholder that is logged once, never a crash.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/sdl/AtlasIndexData.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/ui/BoxBlur.h"
#include "engine/ui/Draw.h"
#include "engine/ui/QoiPicture.h"

namespace engine {

class SpriteAtlas {
public:
    SpriteAtlas(SDL_Renderer* renderer, std::string folder, AtlasIndexData index, bool keepAlpha);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;
    // An atlas whose index and page pictures are bytes in memory (a downloaded bundle):
    // `pages` maps each page's file name to its QOI bytes; `origin` names it in messages.
    // Throws engine::Exception for a bad index or a page it lacks.
    static std::unique_ptr<SpriteAtlas> FromMemory(SDL_Renderer* renderer,
                                                   const std::string& indexJson,
                                                   std::map<std::string, std::string> pages,
                                                   const std::string& origin);

    const std::string& Name() const { return _index.name; }
    bool IsPersistent() const { return _index.persistent; }
    bool Contains(const std::string& spriteName) const {
        return _index.sprites.count(spriteName) != 0;
    }
    std::vector<std::string> SpriteNames() const;
    int PageCount() const { return static_cast<int>(_index.pages.size()); }

    // The sprite, loading its page when needed; null when the atlas has no such name.
    // Throws engine::Exception naming the file when a page cannot be loaded.
    std::shared_ptr<const Sprite> GetSprite(const std::string& spriteName);
    // As GetSprite, but a missing name gives the magenta placeholder and a warning in
    // the log, once per name.
    std::shared_ptr<const Sprite> GetSpriteOrPlaceholder(const std::string& spriteName);

    // The sprite's pixels, read from its page file (the renderer keeps no copy); absent
    // when the atlas has no such name. Throws engine::Exception naming the file when the
    // page cannot be read.
    std::optional<RgbaImage> ReadSpriteRgba(const std::string& spriteName) const;
    // A sprite of its own texture made from pixels, cut and scaled like `like` (its border
    // and pixels per unit), named `name`.
    std::shared_ptr<const Sprite> MakeSprite(const std::string& name, const RgbaImage& image,
                                             const Sprite& like) const;

    // Sprites made from this atlas's own (a colour change of one, with a texture of its
    // own), kept under their maker's key for as long as the atlas lives: they go with the
    // screen that opened it.
    std::shared_ptr<const Sprite> FindMade(const std::string& key) const;
    void KeepMade(const std::string& key, std::shared_ptr<const Sprite> sprite);
    // Made sprites kept by every atlas alive, and forgetting them all (before the renderer
    // goes).
    static std::size_t MadeCount();
    static void ForgetAllMade();

    void LoadAllPages();
    // Frees the page textures; sprites already handed out keep their own page alive.
    void UnloadPages();
    // Pages wanted soon (the icons of a list about to open), decoded ahead on threads of
    // their own so that the frame that first shows them does not pay for it; the main
    // thread makes their textures once they are decoded (AdoptDecodedPages, or the first
    // GetSprite of one, which waits for its decode). The ticket holds those pages, once
    // made, for as long as it lives, so that ReleaseUnusedPages leaves them.
    struct PagesAhead {
        std::vector<std::shared_ptr<SdlTexture>> pages;
    };
    // Names the atlas lacks are skipped; pages already loaded go on the ticket at once. The
    // sprites named are made with their page.
    // keepPixels: the pages' decoded pixels stay with their textures as their copy in
    // memory (for pages the software renderer will blend by hand, skeleton parts: it
    // would otherwise read each back on first use).
    std::shared_ptr<PagesAhead> DecodeAhead(const std::vector<std::string>& spriteNames,
                                            bool keepPixels = false);
    // Makes the textures of the pages decoded ahead whose pixels are ready (main thread,
    // once a frame); gives how many were made. Throws as GetSprite for a page that could
    // not be decoded.
    int AdoptDecodedPages();
    bool IsDecodingAhead() const { return !_decoding.empty(); }

    // Frees the pages nobody uses any more: no sprite of the page is held outside this
    // atlas, nor the page's texture itself. A later GetSprite loads the page again. Gives
    // the bytes freed.
    std::int64_t ReleaseUnusedPages();
    int LoadedPageCount() const;
    // RGBA bytes of the pages loaded now, as the renderer holds them.
    std::int64_t LoadedTextureBytes() const;

    // Every page load of the run, in order, as "atlas/file" (what a screen's first frame
    // cost in pictures); cleared by tests.
    static const std::vector<std::string>& PageLoads();
    static void ClearPageLoads();

private:
    const std::shared_ptr<SdlTexture>& Page(int page);
    std::string PagePath(int page) const;
    // The page's pixels decoded in `layout`; throws engine::Exception naming the file.
    std::vector<std::uint32_t> DecodePage(int page, const PixelLayout& layout) const;
    void ChoosePageFormat();
    // Notes on a page just made the middles of its sliced sprites that are one opaque
    // colour (SdlTexture::NoteSolidPart), and the sprites that are opaque throughout
    // (SdlTexture::NoteOpaquePart).
    void NoteSolidParts(int page, SdlTexture& texture, const std::vector<std::uint32_t>& pixels,
                          const PixelLayout& layout) const;

    SDL_Renderer* _renderer;
    std::string _folder;
    AtlasIndexData _index;
    bool _keepAlpha;
    Uint32 _pageFormat = 0;  // the renderer's texture format for pages, chosen on first use
    PixelLayout _pageLayout;
    std::vector<std::shared_ptr<SdlTexture>> _pages;
    std::map<std::string, std::shared_ptr<const Sprite>> _sprites;
    std::shared_ptr<const Sprite> _placeholder;
    std::set<std::string> _reportedMissing;
    std::map<std::string, std::shared_ptr<const Sprite>> _made;
    // The page pictures of an atlas made from memory, by file name.
    std::map<std::string, std::string> _pageBytes;
    // Pages being decoded ahead, and the tickets waiting for them. Declared last, so that
    // an atlas going away waits for its decodes before anything they read is gone.
    struct Decoding {
        int page = 0;
        std::future<std::vector<std::uint32_t>> pixels;
        std::vector<std::weak_ptr<PagesAhead>> tickets;
        std::vector<std::string> names;  // the sprites asked for, made with the page
        bool keepPixels = false;
    };
    std::vector<Decoding> _decoding;
};

}  // namespace engine

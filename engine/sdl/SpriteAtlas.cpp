/*
 * Turns an atlas index and its page pictures into SDL textures and the sprites cut from them.
 * GetSprite answers from the sprite cache or asks Page for the texture; Page takes the pixels from
 * a decode that DecodeAhead started, or decodes them on the spot, then fills the page's slot.
 * Worker threads run DecodePage alone; the slots, the caches and the list of decodes have no lock
 * and belong to the thread that owns the renderer. Releasing a page empties its slot and drops its
 * cached sprites together, so the next request loads it again. The page load log and the set of
 * atlases with made sprites are shared by all atlases.
 */
#include "engine/sdl/SpriteAtlas.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::vector<std::string>& PageLoadLog() {
    static std::vector<std::string> log;
    return log;
}

// The atlases alive that keep made sprites.
std::set<SpriteAtlas*>& Makers() {
    // The pointers own nothing. An atlas enters in KeepMade and must leave before it dies, or
    // MadeCount and ForgetAllMade would walk into a destroyed atlas.
    static std::set<SpriteAtlas*> makers;
    return makers;
}

}  // namespace

// The reference is to the live log, so later page loads show up in it and ClearPageLoads empties
// it under whoever holds it.
const std::vector<std::string>& SpriteAtlas::PageLoads() { return PageLoadLog(); }
void SpriteAtlas::ClearPageLoads() { PageLoadLog().clear(); }

// Loads nothing: each page starts as an empty slot. The slots are counted from _index, not from
// the parameter, which has been moved from by then; this relies on _index being declared before
// _pages.
SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, std::string folder, AtlasIndexData index, bool keepAlpha)
    : _renderer(renderer),
      _folder(std::move(folder)),
      _index(std::move(index)),
      _keepAlpha(keepAlpha),
      _pages(_index.pages.size()) {}

// Erasing an atlas that kept no made sprite does nothing. The members go after this body,
// _decoding first, and its futures block until their threads have finished.
SpriteAtlas::~SpriteAtlas() { Makers().erase(this); }

std::shared_ptr<const Sprite> SpriteAtlas::FindMade(const std::string& key) const {
    const auto it = _made.find(key);
    return it == _made.end() ? nullptr : it->second;
}

void SpriteAtlas::KeepMade(const std::string& key, std::shared_ptr<const Sprite> sprite) {
    // A second sprite under the same key replaces the first; whoever still holds the old one keeps
    // it alive.
    _made[key] = std::move(sprite);
    Makers().insert(this);
}

std::size_t SpriteAtlas::MadeCount() {
    std::size_t count = 0;
    for (const SpriteAtlas* atlas : Makers()) count += atlas->_made.size();
    return count;
}

// Drops the atlases' own references; a made sprite held elsewhere lives on. An atlas registers
// again with its next KeepMade, so emptying the set loses nothing.
void SpriteAtlas::ForgetAllMade() {
    for (SpriteAtlas* atlas : Makers()) atlas->_made.clear();
    Makers().clear();
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::FromMemory(SDL_Renderer* renderer,
                                                     const std::string& indexJson,
                                                     std::map<std::string, std::string> pages,
                                                     const std::string& origin) {
    AtlasIndexData index = AtlasIndexData::Parse(indexJson, origin);
    // Checked up front because DecodePage falls back to reading a file when a page has no bytes in
    // memory, and here the folder is just the origin's name. Extra entries in the map are
    // accepted.
    for (const auto& page : index.pages) {
        if (!pages.count(page.file))
            throw Exception(origin + ": no page " + page.file);
    }
    // The origin stands in for the folder, so PagePath gives "origin/file" in messages. The index
    // is moved from here, which is why the loop over its pages comes first.
    auto atlas = std::make_unique<SpriteAtlas>(renderer, origin, std::move(index), false);
    atlas->_pageBytes = std::move(pages);
    return atlas;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    names.reserve(_index.sprites.size());
    for (const auto& [name, entry] : _index.sprites) names.push_back(name);
    return names;
}

// The page number is not checked: it must lie within the index's pages.
std::string SpriteAtlas::PagePath(int page) const {
    return (std::filesystem::path(_folder) / _index.pages[static_cast<std::size_t>(page)].file)
        .string();
}

// Runs on worker threads as well as on the caller's, several at once perhaps, so it must stay free
// of writes to members and of SDL renderer calls.
std::vector<std::uint32_t> SpriteAtlas::DecodePage(int page, const PixelLayout& layout) const {
    const AtlasIndexData::Page& info = _index.pages[static_cast<std::size_t>(page)];
    const std::string path = PagePath(page);
    try {
        if (const auto inMemory = _pageBytes.find(info.file); inMemory != _pageBytes.end())
            return QoiPicture::Decode(inMemory->second, info.width, info.height, layout, path);
        return QoiPicture::Decode(QoiPicture::ReadFile(path), info.width, info.height, layout,
                                  path);
    } catch (const Exception& e) {
        // Adds the atlas's name to the decoder's message. On a worker thread the exception is
        // stored in the future and comes out of get() in Page.
        throw Exception("atlas " + _index.name + ": page " + e.what());
    }
}

// Pages are made in the format SDL itself picks for an RGBA picture on this renderer (what
// SDL_CreateTextureFromSurface gives), so that drawing them blends exactly as before, and
// decoded straight into it.
void SpriteAtlas::ChoosePageFormat() {
    if (_pageFormat != 0) return;
    // The fallback is set before anything can fail, so each early return below leaves a format and
    // a layout that match. It also makes the format nonzero, so the probe is tried once, whether
    // or not it succeeds.
    _pageFormat = SDL_PIXELFORMAT_RGBA32;
    _pageLayout = RgbaByteLayout();
    SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!probe) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, probe);
    // The texture has its own copy of the pixel, so the surface can go before the texture is
    // looked at.
    SDL_FreeSurface(probe);
    if (!texture) return;
    // If the query fails this stays 0, which describes no 32-bit pixel, and the check below keeps
    // the fallback.
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    SDL_DestroyTexture(texture);
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    // A mask of zero must be turned away here: the shift loop below would never end on it.
    if (SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) != SDL_TRUE || bpp != 32 ||
        r == 0 || g == 0 || b == 0 || a == 0) {
        return;
    }
    // Counts the zero bits below the mask: 0x00FF0000 gives 16. For SDL_PIXELFORMAT_ARGB8888 the
    // four shifts are 16, 8, 0 and 24.
    const auto shift = [](Uint32 mask) {
        int n = 0;
        while ((mask & 1u) == 0) {
            mask >>= 1;
            ++n;
        }
        return n;
    };
    _pageFormat = format;
    _pageLayout = PixelLayout{shift(r), shift(g), shift(b), shift(a)};
}

// The reference stays valid because _pages is never resized, but UnloadPages and
// ReleaseUnusedPages can empty the slot behind it.
const std::shared_ptr<SdlTexture>& SpriteAtlas::Page(int page) {
    auto& slot = _pages[static_cast<std::size_t>(page)];
    // Also ends the recursion: the GetSprite calls further down come back here for the same page,
    // whose slot is filled by then.
    if (slot) return slot;
    const AtlasIndexData::Page& info = _index.pages[static_cast<std::size_t>(page)];
    ChoosePageFormat();
    std::vector<std::weak_ptr<PagesAhead>> tickets;
    std::vector<std::string> names;
    bool keepPixels = false;
    std::vector<std::uint32_t> pixels;
    const auto ahead = std::find_if(_decoding.begin(), _decoding.end(),
                                    [page](const Decoding& d) { return d.page == page; });
    if (ahead != _decoding.end()) {
        // Decoded ahead: its pixels, once the decode is done (a failed one throws here).
        Decoding decoding = std::move(*ahead);
        // Taken off the list before get() can throw, so a failed decode is reported once and the
        // next use of the page decodes it afresh. The entry is moved out first because erasing
        // invalidates the iterator.
        _decoding.erase(ahead);
        tickets = std::move(decoding.tickets);
        names = std::move(decoding.names);
        keepPixels = decoding.keepPixels;
        pixels = decoding.pixels.get();
    } else {
        pixels = DecodePage(page, _pageLayout);
    }
    slot = SdlTexture::FromPixels(_renderer, pixels.data(), info.width, info.height, _pageFormat,
                                  _pageLayout.alpha, _keepAlpha);
    // The slot is still empty here, so a later call tries the page again.
    if (!slot) {
        throw Exception("atlas " + _index.name + ": page " + PagePath(page) +
                        ": cannot make its texture: " + SDL_GetError());
    }
    slot->MarkAtlasPage(_index.name + "/" + info.file);
    // Must come before the pixels are moved into the texture below.
    NoteSolidParts(page, *slot, pixels, _pageLayout);
    PageLoadLog().push_back(_index.name + "/" + info.file);
    // Only the software renderer blends from a page's pixels in memory.
    SDL_RendererInfo renderer{};
    if (keepPixels && SDL_GetRendererInfo(_renderer, &renderer) == 0 &&
        (renderer.flags & SDL_RENDERER_SOFTWARE) != 0)
        slot->KeepPixelsInMemory(std::move(pixels));
    // A ticket whose owner has dropped it no longer locks and is passed over; the page is made all
    // the same.
    for (const auto& waiting : tickets) {
        if (const auto ticket = waiting.lock())
            ticket->pages.push_back(slot);
    }
    // The sprites asked for ahead are made with their page, so that their first showing
    // makes nothing.
    for (const std::string& name : names)
        GetSprite(name);
    return slot;
}

void SpriteAtlas::NoteSolidParts(int page, SdlTexture& texture,
                                 const std::vector<std::uint32_t>& pixels,
                                 const PixelLayout& layout) const {
    const AtlasIndexData::Page& info = _index.pages[static_cast<std::size_t>(page)];
    // The lookups below index by width and height without checking, so they need exactly that many
    // pixels.
    if (pixels.size() != static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height))
        return;
    const std::uint32_t alpha = 0xFFu << layout.alpha;
    const auto opaqueAt = [&](int x, int y) {
        return (pixels[static_cast<std::size_t>(y) * info.width + x] & alpha) == alpha;
    };
    // The two tests are independent: a sliced sprite that is opaque throughout and has a middle of
    // one colour gets both notes.
    for (const auto& [name, e] : _index.sprites) {
        // A sprite opaque throughout; most have a clear corner, and are passed at once.
        if (e.page == page && e.width > 0 && e.height > 0 && e.x >= 0 && e.y >= 0 &&
            e.x + e.width <= info.width && e.y + e.height <= info.height &&
            opaqueAt(e.x, e.y) && opaqueAt(e.x + e.width - 1, e.y) &&
            opaqueAt(e.x, e.y + e.height - 1) && opaqueAt(e.x + e.width - 1, e.y + e.height - 1)) {
            bool opaque = true;
            for (int y = e.y; y < e.y + e.height && opaque; ++y) {
                const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * info.width;
                opaque = std::all_of(row + e.x, row + e.x + e.width,
                                     [alpha](std::uint32_t p) { return (p & alpha) == alpha; });
            }
            if (opaque)
                texture.NoteOpaquePart({e.x, e.y, e.width, e.height});
        }
        // Sliced sprites of this page, with borders of whole pixels.
        if (e.page != page ||
            std::all_of(e.border.begin(), e.border.end(), [](float b) { return b <= 0; }) ||
            std::any_of(e.border.begin(), e.border.end(),
                        [](float b) { return b != std::floor(b); }))
            continue;
        // The middle, in page pixels (rows from the top): inside the left and right borders,
        // below the top one and above the bottom one, as a sliced image draws it.
        const int x0 = e.x + static_cast<int>(e.border[0]);
        // Borders are ordered left, bottom, right, top. A sprite at x 10, 40 wide, with borders 8
        // left and 6 right has its middle from 18 up to, not including, 44. At y 20, 30 high, with
        // 5 at the top and 7 at the bottom, it runs from 25 up to 43.
        const int x1 = e.x + e.width - static_cast<int>(e.border[2]);
        const int y0 = e.y + static_cast<int>(e.border[3]);
        const int y1 = e.y + e.height - static_cast<int>(e.border[1]);
        // Skips a middle that the borders leave empty and one reaching off the page, where the
        // reads below would leave the pixel array.
        if (x0 < 0 || y0 < 0 || x1 > info.width || y1 > info.height || x1 <= x0 || y1 <= y0)
            continue;
        // The first pixel stands for the whole middle: the others are compared with it alpha
        // included, so testing its alpha once covers them all.
        const std::uint32_t first = pixels[static_cast<std::size_t>(y0) * info.width + x0];
        if (((first >> layout.alpha) & 0xFFu) != 0xFFu)
            continue;
        bool solid = true;
        for (int y = y0; y < y1 && solid; ++y) {
            const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * info.width;
            solid = std::all_of(row + x0, row + x1, [first](std::uint32_t p) { return p == first; });
        }
        // The casts keep the low byte after each shift: 0xFF336699 with red at 16 gives 0xFF33,
        // cut to 0x33.
        if (solid)
            texture.NoteSolidPart({x0, y0, x1 - x0, y1 - y0},
                                  {static_cast<std::uint8_t>(first >> layout.red),
                                   static_cast<std::uint8_t>(first >> layout.green),
                                   static_cast<std::uint8_t>(first >> layout.blue)});
    }
}

// Sorts the wanted pages into three cases: already loaded (on the ticket at once), already being
// decoded (the request joins that decode), and neither (a new decode starts). The list holds
// tickets weakly, so the caller must keep the returned one for it to hold any page.
std::shared_ptr<SpriteAtlas::PagesAhead> SpriteAtlas::DecodeAhead(
    const std::vector<std::string>& spriteNames, bool keepPixels) {
    auto ticket = std::make_shared<PagesAhead>();
    // Each page once, in the order first named: names on pages 2, 2 and 0 give 2, 0.
    std::vector<int> pages;
    for (const std::string& name : spriteNames) {
        const auto it = _index.sprites.find(name);
        if (it != _index.sprites.end() &&
            std::find(pages.begin(), pages.end(), it->second.page) == pages.end())
            pages.push_back(it->second.page);
    }
    // The names of one page, whose sprites are made with it.
    const auto namesOf = [&](int page) {
        std::vector<std::string> names;
        for (const std::string& name : spriteNames) {
            const auto it = _index.sprites.find(name);
            if (it != _index.sprites.end() && it->second.page == page)
                names.push_back(name);
        }
        return names;
    };
    for (const int page : pages) {
        if (const auto& slot = _pages[static_cast<std::size_t>(page)]) {
            ticket->pages.push_back(slot);
            for (const std::string& name : namesOf(page))
                GetSprite(name);
            continue;
        }
        const auto ahead = std::find_if(_decoding.begin(), _decoding.end(),
                                        [page](const Decoding& d) { return d.page == page; });
        if (ahead != _decoding.end()) {
            ahead->tickets.push_back(ticket);
            for (std::string& name : namesOf(page))
                ahead->names.push_back(std::move(name));
            // One request wanting the pixels kept is enough; a later one without it does not undo
            // that.
            ahead->keepPixels = ahead->keepPixels || keepPixels;
            continue;
        }
        // The layout is the renderer's, chosen here on the main thread; the decode reads
        // only the index, the folder and the bytes in memory, which never change.
        ChoosePageFormat();
        Decoding decoding;
        decoding.page = page;
        decoding.tickets.push_back(ticket);
        decoding.names = namesOf(page);
        decoding.keepPixels = keepPixels;
        try {
            // The async policy is needed: a deferred task would never report ready to
            // AdoptDecodedPages. The layout is copied into the task, while `this` is a plain
            // pointer, kept valid by the atlas's destruction waiting on the future.
            decoding.pixels = std::async(std::launch::async, [this, page, layout = _pageLayout] {
                return DecodePage(page, layout);
            });
        } catch (const std::system_error&) {
            // The ticket goes without this page, since the entry that would have passed it on is
            // dropped here.
            continue;  // no thread to be had: the page loads when first used, as without
        }
        _decoding.push_back(std::move(decoding));
    }
    return ticket;
}

int SpriteAtlas::AdoptDecodedPages() {
    int made = 0;
    // The index advances only past unfinished decodes, because Page erases the entry and the next
    // one slides into its place. This relies on a listed page having an empty slot: DecodeAhead
    // lists unloaded pages only, and Page removes the entry before filling the slot. Otherwise
    // Page would return early and the loop would never end.
    for (std::size_t i = 0; i < _decoding.size();) {
        // A wait of zero seconds just asks, so a frame is not held up by a decode still running.
        if (_decoding[i].pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        // If this throws, the failed page is already off the list and the remaining ones wait for
        // the next call.
        Page(_decoding[i].page);  // takes it off the list
        ++made;
    }
    return made;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) {
    if (const auto cached = _sprites.find(spriteName); cached != _sprites.end()) return cached->second;
    const auto it = _index.sprites.find(spriteName);
    if (it == _index.sprites.end()) return nullptr;
    const AtlasIndexData::SpriteEntry& e = it->second;
    // May add to _sprites itself, hence the second lookup below; without it the caller would get a
    // second object for the name, different from the cached one.
    const std::shared_ptr<SdlTexture>& page = Page(e.page);
    // A page decoded ahead makes the sprites asked for with it, this one among them.
    if (const auto made = _sprites.find(spriteName); made != _sprites.end()) return made->second;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = spriteName;
    // The sprite shares ownership of the page's texture, which is how it outlives UnloadPages.
    sprite->texture = page;
    sprite->rect = Rect{static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.width),
                        static_cast<float>(e.height)};
    sprite->border = e.border;
    sprite->pixelsPerUnit = e.pixelsPerUnit;
    _sprites.emplace(spriteName, sprite);
    return sprite;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSpriteOrPlaceholder(const std::string& spriteName) {
    if (auto sprite = GetSprite(spriteName)) return sprite;
    // insert reports true the first time a name is seen, which limits the warning to one per name.
    if (_reportedMissing.insert(spriteName).second) {
        Log::Warning("atlas " + _index.name + " has no sprite \"" + spriteName + "\"; drawing the placeholder");
    }
    // One placeholder serves all missing names of this atlas, so its name is "missing" and not the
    // one asked for. UnloadPages leaves it in place.
    if (!_placeholder) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) throw Exception(std::string("cannot make the placeholder sprite: ") + SDL_GetError());
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 0, 255, 255));
        auto texture = SdlTexture::FromSurface(_renderer, surface);
        SDL_FreeSurface(surface);
        if (!texture) throw Exception(std::string("cannot make the placeholder sprite: ") + SDL_GetError());
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "missing";
        sprite->texture = texture;
        sprite->rect = Rect{0, 0, 8, 8};
        sprite->pixelsPerUnit = 8.0f / 64.0f;  // 64 x 64 units: big enough to be seen
        _placeholder = sprite;
    }
    return _placeholder;
}

std::optional<RgbaImage> SpriteAtlas::ReadSpriteRgba(const std::string& spriteName) const {
    const auto it = _index.sprites.find(spriteName);
    if (it == _index.sprites.end())
        return std::nullopt;
    const AtlasIndexData::SpriteEntry& e = it->second;
    const AtlasIndexData::Page& info = _index.pages[static_cast<std::size_t>(e.page)];
    // Decodes the whole page on each call, even when its texture is loaded, so reading many
    // sprites of one page this way is costly. The fixed RGBA layout lets the rows be copied out as
    // bytes.
    const std::vector<std::uint32_t> page = DecodePage(e.page, RgbaByteLayout());
    // Guards the row copies below, which do no checking. A sprite of zero size passes and gives an
    // empty image.
    if (e.x < 0 || e.y < 0 || e.width < 0 || e.height < 0 || e.x + e.width > info.width ||
        e.y + e.height > info.height) {
        throw Exception("atlas " + _index.name + ": sprite \"" + spriteName + "\" lies outside " +
                        PagePath(e.page));
    }
    RgbaImage image;
    image.width = e.width;
    image.height = e.height;
    image.pixels.resize(static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4);
    for (int y = 0; y < e.height; ++y) {
        // Rows are found in page pixels: on a page 100 wide, row 1 of a sprite at (10, 20) starts
        // at 21 * 100 + 10 = 2110.
        const std::uint32_t* row =
            page.data() + static_cast<std::size_t>(e.y + y) * static_cast<std::size_t>(info.width) +
            static_cast<std::size_t>(e.x);
        std::memcpy(image.pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width) * 4,
                    row, static_cast<std::size_t>(e.width) * 4);
    }
    return image;
}

std::shared_ptr<const Sprite> SpriteAtlas::MakeSprite(const std::string& name,
                                                      const RgbaImage& image,
                                                      const Sprite& like) const {
    // SDL is handed a bare pointer and would read past the end of a pixel array too short for the
    // stated size.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        throw Exception("sprite " + name + ": the pixels do not fill " +
                        std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    // The surface borrows the image's pixels without copying them, so it must be freed before the
    // image goes; freeing it leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw Exception("sprite " + name + ": " + SDL_GetError());
    auto texture = SdlTexture::FromSurface(_renderer, surface, _keepAlpha);
    SDL_FreeSurface(surface);
    if (!texture)
        throw Exception("sprite " + name + ": " + SDL_GetError());
    // The result is not cached here: a caller wanting it again passes it to KeepMade.
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = std::move(texture);
    sprite->rect = Rect{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
    sprite->border = like.border;
    sprite->pixelsPerUnit = like.pixelsPerUnit;
    return sprite;
}

void SpriteAtlas::LoadAllPages() {
    // Pages already loaded return at once. The first page that fails throws, leaving those after
    // it untried.
    for (int p = 0; p < PageCount(); ++p) Page(p);
}

void SpriteAtlas::UnloadPages() {
    // The cached sprites must go too: they would keep the old textures alive, and GetSprite would
    // go on handing them out while the page was loaded a second time.
    _sprites.clear();
    for (auto& page : _pages) page.reset();
}

std::int64_t SpriteAtlas::ReleaseUnusedPages() {
    std::int64_t freed = 0;
    for (auto& page : _pages) {
        if (!page)
            continue;
        // The page is held by this atlas, by each of its sprites in the cache, and by
        // whoever else holds one of them or the texture.
        long cached = 0;
        bool held = false;
        for (const auto& [name, sprite] : _sprites) {
            if (sprite->texture != page)
                continue;
            ++cached;
            held = held || sprite.use_count() > 1;
        }
        // With three cached sprites the atlas accounts for 1 + 3 = 4 references to the texture; a
        // fifth is someone else's, such as a ticket of DecodeAhead. A sprite held outside adds no
        // reference to the texture, so it is caught by its own count above.
        if (held || page.use_count() > 1 + cached)
            continue;
        // Done while the slot is still set, since the sprites are matched by its texture; the size
        // below is read before the reset for the same reason.
        std::erase_if(_sprites, [&](const auto& entry) { return entry.second->texture == page; });
        freed += static_cast<std::int64_t>(page->Width()) * page->Height() * 4;
        page.reset();
    }
    return freed;
}

int SpriteAtlas::LoadedPageCount() const {
    int n = 0;
    for (const auto& page : _pages) n += page ? 1 : 0;
    return n;
}

// Counts the filled slots at four bytes a pixel, so a 1024x1024 page adds 4,194,304. The
// placeholder, made sprites and unloaded pages kept alive by their sprites are left out.
std::int64_t SpriteAtlas::LoadedTextureBytes() const {
    std::int64_t bytes = 0;
    for (const auto& page : _pages) {
        if (page) bytes += static_cast<std::int64_t>(page->Width()) * page->Height() * 4;
    }
    return bytes;
}

}  // namespace engine

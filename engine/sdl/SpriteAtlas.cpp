#include "engine/sdl/SpriteAtlas.h"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::vector<std::string>& PageLoadLog() {
    static std::vector<std::string> log;
    return log;
}

}  // namespace

const std::vector<std::string>& SpriteAtlas::PageLoads() { return PageLoadLog(); }
void SpriteAtlas::ClearPageLoads() { PageLoadLog().clear(); }

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, std::string folder, AtlasIndexData index, bool keepAlpha)
    : _renderer(renderer),
      _folder(std::move(folder)),
      _index(std::move(index)),
      _keepAlpha(keepAlpha),
      _pages(_index.pages.size()) {}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    names.reserve(_index.sprites.size());
    for (const auto& [name, entry] : _index.sprites) names.push_back(name);
    return names;
}

const std::shared_ptr<SdlTexture>& SpriteAtlas::Page(int page) {
    auto& slot = _pages[static_cast<std::size_t>(page)];
    if (slot) return slot;
    const AtlasIndexData::Page& info = _index.pages[static_cast<std::size_t>(page)];
    const std::string path = (std::filesystem::path(_folder) / info.file).string();
    std::string error;
    slot = SdlTexture::LoadPng(_renderer, path, &error, _keepAlpha);
    if (!slot) throw Exception("atlas " + _index.name + ": page " + error);
    if (slot->Width() != info.width || slot->Height() != info.height) {
        slot.reset();
        throw Exception("atlas " + _index.name + ": " + path + " is not the " + std::to_string(info.width) + "x" +
                        std::to_string(info.height) + " page its index names");
    }
    PageLoadLog().push_back(_index.name + "/" + info.file);
    return slot;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) {
    if (const auto cached = _sprites.find(spriteName); cached != _sprites.end()) return cached->second;
    const auto it = _index.sprites.find(spriteName);
    if (it == _index.sprites.end()) return nullptr;
    const AtlasIndexData::SpriteEntry& e = it->second;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = spriteName;
    sprite->texture = Page(e.page);
    sprite->rect = Rect{static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.width),
                        static_cast<float>(e.height)};
    sprite->border = e.border;
    sprite->pixelsPerUnit = e.pixelsPerUnit;
    _sprites.emplace(spriteName, sprite);
    return sprite;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSpriteOrPlaceholder(const std::string& spriteName) {
    if (auto sprite = GetSprite(spriteName)) return sprite;
    if (_reportedMissing.insert(spriteName).second) {
        Log::Warning("atlas " + _index.name + " has no sprite \"" + spriteName + "\"; drawing the placeholder");
    }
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
    const std::string path = (std::filesystem::path(_folder) / info.file).string();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        throw Exception("atlas " + _index.name + ": page " + path + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        throw Exception("atlas " + _index.name + ": page " + path + ": " + SDL_GetError());
    if (e.x < 0 || e.y < 0 || e.width < 0 || e.height < 0 || e.x + e.width > rgba->w ||
        e.y + e.height > rgba->h) {
        SDL_FreeSurface(rgba);
        throw Exception("atlas " + _index.name + ": sprite \"" + spriteName + "\" lies outside " +
                        path);
    }
    RgbaImage image;
    image.width = e.width;
    image.height = e.height;
    image.pixels.resize(static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < e.height; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + (e.y + y) * rgba->pitch + e.x * 4;
        std::memcpy(image.pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width) * 4,
                    row, static_cast<std::size_t>(e.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::shared_ptr<const Sprite> SpriteAtlas::MakeSprite(const std::string& name,
                                                      const RgbaImage& image,
                                                      const Sprite& like) const {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        throw Exception("sprite " + name + ": the pixels do not fill " +
                        std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw Exception("sprite " + name + ": " + SDL_GetError());
    auto texture = SdlTexture::FromSurface(_renderer, surface, _keepAlpha);
    SDL_FreeSurface(surface);
    if (!texture)
        throw Exception("sprite " + name + ": " + SDL_GetError());
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = std::move(texture);
    sprite->rect = Rect{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
    sprite->border = like.border;
    sprite->pixelsPerUnit = like.pixelsPerUnit;
    return sprite;
}

void SpriteAtlas::LoadAllPages() {
    for (int p = 0; p < PageCount(); ++p) Page(p);
}

void SpriteAtlas::UnloadPages() {
    _sprites.clear();
    for (auto& page : _pages) page.reset();
}

int SpriteAtlas::LoadedPageCount() const {
    int n = 0;
    for (const auto& page : _pages) n += page ? 1 : 0;
    return n;
}

std::int64_t SpriteAtlas::LoadedTextureBytes() const {
    std::int64_t bytes = 0;
    for (const auto& page : _pages) {
        if (page) bytes += static_cast<std::int64_t>(page->Width()) * page->Height() * 4;
    }
    return bytes;
}

}  // namespace engine

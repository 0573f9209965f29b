/*
 * Loads an atlas index from JSON into page and sprite lists plus a name lookup. Pages are read
 * first, because each sprite's page number is checked against that list. Any failure throws, so a
 * caller gets a whole index or none. Find then answers by name through the map that Read filled.
 */
#include "AtlasIndex.h"

#include <filesystem>
#include <stdexcept>

#include "JsonFile.h"

namespace quorbit::art {

AtlasIndex AtlasIndex::Read(const std::string& path) {
    const rapidjson::Document doc = JsonFile::Read(path);
    if (JsonFile::String(doc, "format", path) != "quorbit-atlas") {
        throw std::runtime_error(path + ": not an atlas index");
    }
    AtlasIndex index;
    index.name = JsonFile::String(doc, "name", path);
    index.folder = std::filesystem::path(path).parent_path().string();
    index.persistent = JsonFile::BoolOr(doc, "persistent", false, path);
    for (const auto& p : JsonFile::Member(doc, "pages", path).GetArray()) {
        index.pages.push_back({JsonFile::String(p, "file", path), JsonFile::IntOr(p, "width", 0, path),
                               JsonFile::IntOr(p, "height", 0, path), JsonFile::StringOr(p, "group", "", path)});
    }
    for (const auto& s : JsonFile::Member(doc, "sprites", path).GetArray()) {
        Sprite sprite;
        sprite.name = JsonFile::String(s, "name", path);
        // From here on errors name the sprite, so its name has to be read first.
        const std::string where = path + ": sprite \"" + sprite.name + "\"";
        sprite.page = JsonFile::IntOr(s, "page", 0, where);
        sprite.x = JsonFile::IntOr(s, "x", 0, where);
        sprite.y = JsonFile::IntOr(s, "y", 0, where);
        sprite.width = JsonFile::IntOr(s, "width", 0, where);
        sprite.height = JsonFile::IntOr(s, "height", 0, where);
        sprite.pixelsPerUnit = JsonFile::NumberOr(s, "pixels_per_unit", 1, where);
        const auto border = JsonFile::Numbers(s, "border", 4, {0, 0, 0, 0}, where);
        // The cast drops fractions: a border of 3.9 becomes 3.
        for (int k = 0; k < 4; ++k) sprite.border[static_cast<std::size_t>(k)] = static_cast<int>(border[static_cast<std::size_t>(k)]);
        const auto pivot = JsonFile::Numbers(s, "pivot", 2, {0.5, 0.5}, where);
        sprite.pivot = {pivot[0], pivot[1]};
        // With two pages, 0 and 1 pass while -1 and 2 throw.
        if (sprite.page < 0 || sprite.page >= static_cast<int>(index.pages.size())) {
            throw std::runtime_error(where + ": no page " + std::to_string(sprite.page));
        }
        // Taken before the push, the size is the position this sprite is about to get. If a name
        // occurs twice, the later sprite wins the lookup.
        index.byName[sprite.name] = index.sprites.size();
        index.sprites.push_back(std::move(sprite));
    }
    return index;
}

// The pointer leads into the sprites vector, so it lasts only while that vector is unchanged; an
// unknown name gives null.
const AtlasIndex::Sprite* AtlasIndex::Find(const std::string& spriteName) const {
    const auto it = byName.find(spriteName);
    return it == byName.end() ? nullptr : &sprites[it->second];
}

}  // namespace quorbit::art

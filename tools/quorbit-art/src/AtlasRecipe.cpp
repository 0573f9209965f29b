/*
 * Reads an atlas recipe from JSON and checks it while filling in defaults. Atlas-wide settings
 * come first, since the default scale and the recipe's folder feed into each sprite. Sprites are
 * then read in file order, and one set of names spans them all, so names and aliases cannot clash.
 * The first error throws and no partial recipe is returned.
 */
#include "AtlasRecipe.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "JsonFile.h"

namespace quorbit::art {

AtlasRecipe AtlasRecipe::Read(const std::string& path) {
    const rapidjson::Document doc = JsonFile::Read(path);
    AtlasRecipe recipe;
    recipe.name = JsonFile::String(doc, "atlas", path);
    recipe.persistent = JsonFile::BoolOr(doc, "persistent", false, path);
    recipe.pageSize = JsonFile::IntOr(doc, "page_size", 2048, path);
    recipe.padding = JsonFile::IntOr(doc, "padding", 2, path);
    // Used by sprites that give no scale of their own; 2 applies when the atlas gives none either.
    const double defaultScale = JsonFile::NumberOr(doc, "scale", 2, path);
    // Both limits are allowed, and the size need not be a power of two.
    if (recipe.pageSize < 64 || recipe.pageSize > 8192) {
        throw std::runtime_error(path + ": page_size must be 64..8192");
    }
    if (recipe.padding < 0 || recipe.padding > 16) throw std::runtime_error(path + ": padding must be 0..16");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const rapidjson::Value& sprites = JsonFile::Member(doc, "sprites", path);
    if (!sprites.IsArray()) throw std::runtime_error(path + ": \"sprites\" must be a list");
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < sprites.Size(); ++i) {
        const rapidjson::Value& s = sprites[i];
        // Until the name is known, errors can only give the sprite's position, counted from 0.
        const std::string where = path + ": sprite " + std::to_string(i);
        SpriteRecipe sprite;
        sprite.name = JsonFile::String(s, "name", where);
        const std::string here = path + ": sprite \"" + sprite.name + "\"";
        const std::filesystem::path svg = JsonFile::String(s, "svg", here);
        // A relative path starts at the recipe, not at the working directory: "icons/a.svg" in
        // "art/ui.json" becomes "art/icons/a.svg".
        sprite.svgPath = (svg.is_absolute() ? svg : folder / svg).string();
        sprite.scale = JsonFile::NumberOr(s, "scale", defaultScale, here);
        // The negated test also turns away NaN, which fails both comparisons.
        if (!(sprite.scale > 0 && sprite.scale <= 8)) throw std::runtime_error(here + ": scale must be in (0, 8]");
        const auto border = JsonFile::Numbers(s, "border", 4, {0, 0, 0, 0}, here);
        for (std::size_t k = 0; k < 4; ++k) {
            if (border[k] < 0) throw std::runtime_error(here + ": border must not be negative");
            sprite.border[k] = border[k];
        }
        const auto pivot = JsonFile::Numbers(s, "pivot", 2, {0.5, 0.5}, here);
        sprite.pivot = {pivot[0], pivot[1]};
        sprite.group = JsonFile::StringOr(s, "group", "", here);
        if (s.HasMember("aliases")) {
            if (!s["aliases"].IsArray()) throw std::runtime_error(here + ": \"aliases\" must be a list");
            for (const auto& a : s["aliases"].GetArray()) {
                if (!a.IsString()) throw std::runtime_error(here + ": aliases must be texts");
                sprite.aliases.emplace_back(a.GetString());
            }
        }
        // The sprite's own name and its aliases pass the same two checks, so an alias equal to its
        // own sprite's name is refused too.
        for (const std::string& n : [&] {
                 std::vector<std::string> all{sprite.name};
                 all.insert(all.end(), sprite.aliases.begin(), sprite.aliases.end());
                 return all;
             }()) {
            if (n.empty()) throw std::runtime_error(here + ": empty sprite name");
            if (!names.insert(n).second) throw std::runtime_error(path + ": the name \"" + n + "\" is used twice");
        }
        // The move empties the local sprite, so it has to come after the last use of its name and
        // aliases.
        recipe.sprites.push_back(std::move(sprite));
    }
    return recipe;
}

}  // namespace quorbit::art

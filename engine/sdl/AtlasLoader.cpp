/*
 * Turns an atlas name into a sprite atlas by reading and parsing its index from the art folder.
 * Shared looks among the atlases still held and falls back to Load, which opens a new one at each
 * call. The name lists come from a separate catalog, read from disk again on each request.
 * Failures surface as exceptions, so no caller gets a null atlas.
 */
#include "engine/sdl/AtlasLoader.h"

#include <rapidjson/document.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/core/Exception.h"

namespace engine {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception(path + ": cannot be read (is the art built?)");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Letters, digits, "_" and "-" only, 1 to 128 long: with no dot or slash, "../ui" fails and the
// joined path stays in the folder.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (const char c : name) {
        // The cast matters: isalnum is undefined for a negative char.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    }
    return true;
}

}  // namespace

AtlasLoader::AtlasLoader(SDL_Renderer* renderer, std::string artFolder)
    : _renderer(renderer), _folder(std::move(artFolder)) {}

std::unique_ptr<SpriteAtlas> AtlasLoader::Load(const std::string& atlasName, bool keepAlpha) const {
    if (!IsPlainName(atlasName)) throw Exception("\"" + atlasName + "\" is not an atlas name");
    const std::string path = (std::filesystem::path(_folder) / (atlasName + ".atlas.json")).string();
    AtlasIndexData index = AtlasIndexData::Parse(ReadText(path), path);
    if (index.name != atlasName) throw Exception(path + ": names the atlas \"" + index.name + "\"");
    return std::make_unique<SpriteAtlas>(_renderer, _folder, std::move(index), keepAlpha);
}

std::shared_ptr<SpriteAtlas> AtlasLoader::Shared(const std::string& atlasName, bool keepAlpha) const {
    // By renderer, folder, name and alpha copies; an entry whose atlas is gone opens again.
    using Key = std::tuple<SDL_Renderer*, std::string, std::string, bool>;
    // Weak references, so this process-wide table keeps no atlas alive.
    static std::map<Key, std::weak_ptr<SpriteAtlas>> open;
    Key key{_renderer, _folder, atlasName, keepAlpha};
    if (const auto it = open.find(key); it != open.end()) {
        if (auto atlas = it->second.lock()) return atlas;
    }
    // If this throws, the table is left as it was and a later call tries again.
    std::shared_ptr<SpriteAtlas> atlas = Load(atlasName, keepAlpha);
    open[std::move(key)] = atlas;
    return atlas;
}

std::vector<std::string> AtlasLoader::CatalogNames(bool persistentOnly) const {
    const std::string path = (std::filesystem::path(_folder) / "catalog.json").string();
    rapidjson::Document doc;
    const std::string text = ReadText(path);
    doc.Parse(text.c_str(), text.size());
    // The order matters: members may be looked up only once the root is known to be an object.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("atlases") || !doc["atlases"].IsArray()) {
        throw Exception(path + ": not an art catalog");
    }
    std::vector<std::string> names;
    for (const auto& a : doc["atlases"].GetArray()) {
        if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString()) throw Exception(path + ": bad atlas entry");
        // A missing or non-boolean flag counts as not persistent, while a bad name fails the whole
        // list.
        const bool persistent = a.HasMember("persistent") && a["persistent"].IsBool() && a["persistent"].GetBool();
        if (!persistentOnly || persistent) names.emplace_back(a["name"].GetString());
    }
    return names;
}

std::vector<std::string> AtlasLoader::AtlasNames() const { return CatalogNames(false); }
std::vector<std::string> AtlasLoader::PersistentAtlasNames() const { return CatalogNames(true); }

}  // namespace engine

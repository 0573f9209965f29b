#include "engine/sdl/AtlasLoader.h"

#include <rapidjson/document.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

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

bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (const char c : name) {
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

std::vector<std::string> AtlasLoader::CatalogNames(bool persistentOnly) const {
    const std::string path = (std::filesystem::path(_folder) / "catalog.json").string();
    rapidjson::Document doc;
    const std::string text = ReadText(path);
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("atlases") || !doc["atlases"].IsArray()) {
        throw Exception(path + ": not an art catalog");
    }
    std::vector<std::string> names;
    for (const auto& a : doc["atlases"].GetArray()) {
        if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString()) throw Exception(path + ": bad atlas entry");
        const bool persistent = a.HasMember("persistent") && a["persistent"].IsBool() && a["persistent"].GetBool();
        if (!persistentOnly || persistent) names.emplace_back(a["name"].GetString());
    }
    return names;
}

std::vector<std::string> AtlasLoader::AtlasNames() const { return CatalogNames(false); }
std::vector<std::string> AtlasLoader::PersistentAtlasNames() const { return CatalogNames(true); }

}  // namespace engine

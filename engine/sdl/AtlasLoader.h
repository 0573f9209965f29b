// Opens the atlases of the art build (<asset root>/art/<name>.atlas.json) and tells
// which of them the game keeps loaded from start-up (the "persistent" ones of
// art/catalog.json).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SpriteAtlas.h"

namespace engine {

class AtlasLoader {
public:
    AtlasLoader(SDL_Renderer* renderer, std::string artFolder);

    // Reads the index of one atlas; no page is loaded yet. Throws engine::Exception
    // naming the file when it is missing or wrong, and for a name that is not a plain
    // atlas name (no folders).
    std::unique_ptr<SpriteAtlas> Load(const std::string& atlasName, bool keepAlpha = false) const;
    // The atlas of that name from this folder as everybody holding it shares it: opened
    // (as Load) when nobody holds it, and gone with its last holder, so that two owners of
    // one atlas never load its pages twice. Owners that share must agree on keepAlpha.
    // Throws as Load.
    std::shared_ptr<SpriteAtlas> Shared(const std::string& atlasName, bool keepAlpha = false) const;

    // The atlases of the catalog, and those of them the game keeps loaded.
    std::vector<std::string> AtlasNames() const;
    std::vector<std::string> PersistentAtlasNames() const;

    const std::string& Folder() const { return _folder; }

private:
    std::vector<std::string> CatalogNames(bool persistentOnly) const;

    SDL_Renderer* _renderer;
    std::string _folder;
};

}  // namespace engine

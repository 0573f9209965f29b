/*
 * Two process-wide maps sit behind these calls: parsed skeletons, held strongly, and atlases, held
 * weakly. Data fills the first and Atlas the second. ResolverFor, HoldAtlases and DecodeAhead all
 * go through Atlas and hand back an object that owns the atlases it found, which is what keeps
 * them open between calls. The maps have no lock, so the calls belong on one thread.
 */
#include "ui/skeleton/SkeletonAssetCache.h"

#include <map>

#include "core/AssetPaths.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/skeleton/SkeletonDataException.h"

namespace quorbit {
namespace {

struct Cache {
    std::map<std::string, std::shared_ptr<const engine::SkeletonData>> skeletons;
    // The atlases live as long as a graphic's resolver holds them: their page textures
    // go with the last scene that shows one of their parts, and come back with the next.
    std::map<std::string, std::weak_ptr<engine::SpriteAtlas>> atlases;
};

Cache& Store() {
    static Cache cache;
    return cache;
}

// Names come from the code and the skeleton files; still, none may step out of the folder.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\") == std::string::npos;
}

// Gives null without a renderer and stores nothing then, so a later call with a renderer tries
// again.
std::shared_ptr<engine::SpriteAtlas> Atlas(const std::string& name) {
    auto& atlases = Store().atlases;
    if (const auto it = atlases.find(name); it != atlases.end()) {
        if (auto atlas = it->second.lock())
            return atlas;
    }
    engine::Application* app = engine::Application::Current();
    if (!app || !app->Renderer())
        return nullptr;
    engine::AtlasLoader loader(app->Renderer(), AssetPaths::Root() + "/art");
    std::shared_ptr<engine::SpriteAtlas> atlas = loader.Load(name);
    // Assigned, not emplaced: an expired entry of this name may still be in the map, and emplace
    // would leave it there, so every later call would load the atlas again.
    atlases[name] = atlas;
    return atlas;
}

}  // namespace

std::shared_ptr<const engine::SkeletonData> SkeletonAssetCache::Data(const std::string& name) {
    if (!IsPlainName(name))
        throw engine::SkeletonDataException("not a skeleton name: " + name);
    auto& skeletons = Store().skeletons;
    if (const auto it = skeletons.find(name); it != skeletons.end())
        return it->second;
    // If the load throws, the map stays as it was and the next call reads the file again.
    auto data =
        engine::SkeletonData::LoadFile(AssetPaths::Root() + "/art/skeletons/" + name + ".json");
    skeletons.emplace(name, data);
    return data;
}

engine::SkeletonGraphic::RegionResolver SkeletonAssetCache::ResolverFor(
    const engine::SkeletonData& data) {
    std::vector<std::shared_ptr<engine::SpriteAtlas>> atlases;
    for (const std::string& name : data.Atlases()) {
        if (!IsPlainName(name))
            continue;
        if (auto atlas = Atlas(name))
            atlases.push_back(std::move(atlas));
    }
    // The copied vector makes the resolver an owner of its atlases. With atlases A and B, a region
    // only B has comes from B, and one that neither has gets A's placeholder; null is left for the
    // case where no atlas opened.
    return [atlases](const std::string& region) -> std::shared_ptr<const engine::Sprite> {
        for (const auto& atlas : atlases) {
            if (auto sprite = atlas->GetSprite(region))
                return sprite;
        }
        return atlases.empty() ? nullptr : atlases.front()->GetSpriteOrPlaceholder(region);
    };
}

void SkeletonAssetCache::Setup(engine::SkeletonGraphic& graphic, const std::string& name) {
    auto data = Data(name);
    graphic.SetRegionResolver(ResolverFor(*data));
    graphic.SetSkeletonData(std::move(data));
}

std::shared_ptr<const void> SkeletonAssetCache::HoldAtlases(const std::string& name) {
    auto data = Data(name);
    auto held = std::make_shared<std::vector<std::shared_ptr<engine::SpriteAtlas>>>();
    for (const std::string& atlasName : data->Atlases()) {
        if (!IsPlainName(atlasName))
            continue;
        if (auto atlas = Atlas(atlasName)) {
            atlas->LoadAllPages();
            held->push_back(std::move(atlas));
        }
    }
    if (held->empty())
        return nullptr;
    return held;
}

std::shared_ptr<const void> SkeletonAssetCache::DecodeAhead(
    const engine::SkeletonData& data, const std::vector<std::string>& regions) {
    // Members are destroyed in reverse order, so the pages go while the atlases are still owned.
    struct Ticket {
        std::vector<std::shared_ptr<engine::SpriteAtlas>> atlases;
        std::vector<std::shared_ptr<engine::SpriteAtlas::PagesAhead>> pages;
    };
    // Unlike HoldAtlases, this gives a ticket even when no atlas could be opened.
    auto ticket = std::make_shared<Ticket>();
    for (const std::string& name : data.Atlases()) {
        if (!IsPlainName(name))
            continue;
        if (auto atlas = Atlas(name)) {
            // Parts are blended from their pages' pixels: those are kept as decoded.
            ticket->pages.push_back(atlas->DecodeAhead(regions, true));
            ticket->atlases.push_back(std::move(atlas));
        }
    }
    return ticket;
}

int SkeletonAssetCache::AdoptDecodedPages() {
    int made = 0;
    for (const auto& [name, held] : Store().atlases) {
        // The lock also keeps the atlas alive through the adoption; expired entries are passed
        // over and stay in the map.
        if (const auto atlas = held.lock(); atlas && atlas->IsDecodingAhead())
            made += atlas->AdoptDecodedPages();
    }
    return made;
}

// Drops only the cache's own references. Data and atlases held elsewhere live on, but are no
// longer found here: the next request loads a second copy, and AdoptDecodedPages no longer reaches
// the old atlas.
void SkeletonAssetCache::Clear() {
    Store().skeletons.clear();
    Store().atlases.clear();
}

}  // namespace quorbit

// Skeletons that come in downloaded bundles ("spine_chara_{id}"): the bundle's first
// skeleton file "*.skeleton.json" (by entry name), its parts drawn from the bundle's own
// atlas "<name>.atlas.json". A bundle that is absent, holds no skeleton or a broken one
// hands nothing on, and the graphic keeps what it had. Nothing in play calls them yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"

struct SDL_Renderer;

namespace quorbit {

class AssetBundleSkeletonLoader {
public:
    // "spine_chara_{id}" onto the graphic, its parts on the game's renderer.
    static void LoadCharaFromAssetBundle(engine::SkeletonGraphic& graphic, std::int32_t charaId);
    // The same on a given renderer (null: the skeleton without its pictures).
    static void LoadCharaFromAssetBundle(engine::SkeletonGraphic& graphic, std::int32_t charaId,
                                         SDL_Renderer* renderer);
    // The first skeleton of the bundle, or null (logged when it does not read).
    static std::shared_ptr<const engine::SkeletonData> GetSkeletonDataAsset(
        const std::string& bundleName);

private:
    static void LoadFromAssetBundle(engine::SkeletonGraphic& graphic, const std::string& bundleName,
                                    SDL_Renderer* renderer);
};

}  // namespace quorbit

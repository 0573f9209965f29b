/*
 * Takes a skeleton and its pictures out of a cached bundle and puts them on a SkeletonGraphic. The
 * public loaders settle the renderer and the bundle name, then LoadFromAssetBundle reads the
 * skeleton through GetSkeletonDataAsset and the atlas through BundleResolver. The two can fail
 * apart: without a skeleton the graphic is not touched, while without an atlas the skeleton is
 * still applied. Read errors are logged as warnings and do not reach the caller.
 */
#include "ui/skeleton/AssetBundleSkeletonLoader.h"

#include <map>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/SpriteAtlas.h"
#include "services/assets/AssetBundleCache.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit {
namespace {

constexpr std::string_view SkeletonSuffix = ".skeleton.json";

// The parts of a bundle's skeleton, from the bundle's own atlas; a region the atlas lacks
// draws as its placeholder. Null without a renderer or an atlas.
engine::SkeletonGraphic::RegionResolver BundleResolver(const AssetArchive& bundle,
                                                       const std::string& bundleName,
                                                       SDL_Renderer* renderer) {
    const Bytes* index = bundle.Find(bundleName + ".atlas.json");
    if (!renderer || !index)
        return nullptr;
    // Every .qoi entry is copied under its entry name, and the map is moved into the atlas along
    // with the index text.
    std::map<std::string, std::string> pages;
    for (const auto& [entry, bytes] : bundle.Entries()) {
        if (entry.ends_with(".qoi"))
            pages.emplace(entry, ToText(bytes));
    }
    std::shared_ptr<engine::SpriteAtlas> atlas;
    try {
        atlas = engine::SpriteAtlas::FromMemory(renderer, ToText(*index), std::move(pages),
                                                "bundle " + bundleName);
    } catch (const std::exception& error) {
        // A broken atlas costs only the pictures: the null result makes the caller skip the
        // resolver and go on with the skeleton.
        engine::Log::Warning("asset bundle " + bundleName + ": " + error.what());
        return nullptr;
    }
    // The lambda holds the atlas by shared pointer, so the atlas lives as long as any copy of the
    // resolver does.
    return [atlas](const std::string& region) { return atlas->GetSpriteOrPlaceholder(region); };
}

}  // namespace

void AssetBundleSkeletonLoader::LoadCharaFromAssetBundle(engine::SkeletonGraphic& graphic,
                                                         std::int32_t charaId) {
    // With no running application the renderer is null, which the overload below accepts.
    engine::Application* app = engine::Application::Current();
    LoadCharaFromAssetBundle(graphic, charaId, app ? app->Renderer() : nullptr);
}

void AssetBundleSkeletonLoader::LoadCharaFromAssetBundle(engine::SkeletonGraphic& graphic,
                                                         std::int32_t charaId,
                                                         SDL_Renderer* renderer) {
    // Character 12 is looked up as bundle "spine_chara_12".
    LoadFromAssetBundle(graphic, "spine_chara_" + std::to_string(charaId), renderer);
}

std::shared_ptr<const engine::SkeletonData> AssetBundleSkeletonLoader::GetSkeletonDataAsset(
    const std::string& bundleName) {
    const auto bundle = AssetBundleCache::Instance().Get(bundleName);
    if (!bundle)
        return nullptr;
    for (const auto& [entry, bytes] : bundle->Entries()) {
        // The first entry with the suffix decides the result: if it does not read, null is
        // returned and later skeleton entries are not tried.
        if (!entry.ends_with(SkeletonSuffix))
            continue;
        try {
            return engine::SkeletonData::Load(ToText(bytes), bundleName + "/" + entry);
        } catch (const std::exception& error) {
            engine::Log::Warning("asset bundle " + bundleName + ": " + error.what());
            return nullptr;
        }
    }
    return nullptr;
}

void AssetBundleSkeletonLoader::LoadFromAssetBundle(engine::SkeletonGraphic& graphic,
                                                    const std::string& bundleName,
                                                    SDL_Renderer* renderer) {
    // The skeleton is read before anything on the graphic changes, so a failure here leaves the
    // graphic as it was.
    auto data = GetSkeletonDataAsset(bundleName);
    if (!data)
        return;
    // The resolver goes in before the skeleton, so the new data finds its own atlas in place. When
    // no resolver comes back, the one on the graphic is left alone.
    if (auto resolver =
            BundleResolver(*AssetBundleCache::Instance().Get(bundleName), bundleName, renderer))
        graphic.SetRegionResolver(std::move(resolver));
    SkeletonExtension::ChangeSkeletonDataAsset(graphic, std::move(data));
}

}  // namespace quorbit

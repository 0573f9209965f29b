/*
 * Takes a sprite or a voice clip out of a bundle held by AssetBundleCache, by entry names built
 * from the bundle's own name. A missing bundle or entry gives null, and one that does not decode
 * gives null with a warning. The Replace methods turn a null sprite into a disabled image.
 */
#include "services/assets/AssetBundleLoaders.h"

#include <map>

#include "data/assets/AssetNames.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/SpriteAtlas.h"
#include "services/assets/AssetBundleCache.h"

namespace quorbit {

std::shared_ptr<const engine::Sprite> AssetBundleSpriteLoader::LoadSprite(
    const std::string& bundleName) {
    engine::Application* app = engine::Application::Current();
    // Without a running application the renderer is null and no sprite comes back.
    return LoadSprite(bundleName, app ? app->Renderer() : nullptr);
}

std::shared_ptr<const engine::Sprite> AssetBundleSpriteLoader::LoadSprite(
    const std::string& bundleName, SDL_Renderer* renderer) {
    const auto bundle = AssetBundleCache::Instance().Get(bundleName);
    if (!bundle)
        return nullptr;
    const Bytes* index = bundle->Find(bundleName + ".atlas.json");
    if (!renderer || !index)
        return nullptr;
    // The atlas index refers to its page images by entry name, so the pages are collected under
    // those names. Each is copied, since the cached archive is const and the atlas takes the map
    // over.
    std::map<std::string, std::string> pages;
    for (const auto& [entry, bytes] : bundle->Entries()) {
        if (entry.ends_with(".qoi"))
            pages.emplace(entry, ToText(bytes));
    }
    try {
        auto atlas = engine::SpriteAtlas::FromMemory(renderer, ToText(*index), std::move(pages),
                                                     "bundle " + bundleName);
        // The sprite keeps its page texture alive on its own.
        return atlas->GetSprite(bundleName);
    } catch (const std::exception& error) {
        engine::Log::Warning("asset bundle " + bundleName + ": " + error.what());
        return nullptr;
    }
}

void AssetBundleSpriteLoader::ReplaceSprite(engine::Image& image, const std::string& bundleName) {
    auto sprite = LoadSprite(bundleName);
    if (!sprite) {
        // The old sprite is cleared as well, so enabling the image later does not bring back the
        // previous picture.
        image.SetSprite(nullptr);
        image.SetEnabled(false);
        return;
    }
    image.SetSprite(std::move(sprite));
    // The native size comes from the sprite, so it has to be set after it.
    image.SetNativeSize();
    image.SetEnabled(true);
}

// Character 12 means the bundle "chara_full_12", with the entry "chara_full_12.atlas.json" and a
// sprite of that same name.
void AssetBundleSpriteLoader::ReplaceCharaFullSprite(engine::Image& image, std::int32_t charaId) {
    ReplaceSprite(image, "chara_full_" + std::to_string(charaId));
}

std::shared_ptr<engine::AudioClip> AssetBundleVoiceLoader::LoadVoice(
    const std::string& bundleName) {
    const auto bundle = AssetBundleCache::Instance().Get(bundleName);
    // For a bundle "x" the entry is "x.wav"; the clip is then named "x", without the extension.
    const Bytes* wav = bundle ? bundle->Find(bundleName + ".wav") : nullptr;
    if (!wav)
        return nullptr;
    std::string why;
    auto clip = engine::AudioDevice::Current().LoadClipFromMemory(ToText(*wav), bundleName, &why);
    if (!clip)
        engine::Log::Warning("asset bundle " + bundleName + ": " + why);
    return clip;
}

}  // namespace quorbit

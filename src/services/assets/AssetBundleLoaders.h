// What the game takes out of the downloaded bundles: a sprite named like its bundle (its
// one-sprite atlas), and a voice clip named like its bundle. Nothing when the bundle is
// absent or lacks the entry; readers go on without it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Draw.h"
#include "engine/ui/Image.h"

struct SDL_Renderer;

namespace quorbit {

class AssetBundleSpriteLoader {
public:
    // The sprite of the bundle's atlas "<name>.atlas.json", on the game's renderer; null
    // without a renderer too.
    static std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& bundleName);
    static std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& bundleName,
                                                            SDL_Renderer* renderer);
    // Sets the image's sprite at its native size; with nothing the image is switched off
    // (an image without a sprite would draw a white box).
    static void ReplaceSprite(engine::Image& image, const std::string& bundleName);
    static void ReplaceCharaFullSprite(engine::Image& image, std::int32_t charaId);
};

class AssetBundleVoiceLoader {
public:
    // The clip "<name>.wav" of the bundle; null when there is none.
    static std::shared_ptr<engine::AudioClip> LoadVoice(const std::string& bundleName);
};

}  // namespace quorbit

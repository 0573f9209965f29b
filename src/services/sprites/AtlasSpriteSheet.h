// A sprite sheet over one atlas of the art build (pages load when first used); the atlas
// may be shared with its other holders.
#pragma once

#include <memory>

#include "engine/sdl/SpriteAtlas.h"
#include "services/sprites/SpriteSheet.h"

namespace quorbit {

class AtlasSpriteSheet final : public SpriteSheet {
public:
    explicit AtlasSpriteSheet(std::shared_ptr<engine::SpriteAtlas> atlas)
        : _atlas(std::move(atlas)) {}
    std::shared_ptr<const engine::Sprite> Find(const std::string& spriteName) override {
        return _atlas->GetSprite(spriteName);
    }
    engine::SpriteAtlas& Atlas() const { return *_atlas; }

private:
    std::shared_ptr<engine::SpriteAtlas> _atlas;
};

}  // namespace quorbit
